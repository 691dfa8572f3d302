// The game's start and stop of the sound engine, until the game-side sound
// (references, instances, restart) is built over it.
//
//   Snd::SetSoundStartSettings({false, 100.0f, 48000, 32});   // from the command line
//   if (!StartSound(0, true)) ...fatal...;                    // silent type 4 when asked
//   Snd::MasterBus().SetGain(0.0f, true);
//   StopSound(true);
#pragma once

#include <cstdint>

#include "sound/Bus.h"
#include "sound/Engine.h"

namespace Snd {

struct SoundStartSettings {
    bool silent = false;          // start output type 4
    float bufferLengthMs = 100.0f;
    int sampleRate = 48000;
    int voices = 32;
};

void SetSoundStartSettings(const SoundStartSettings& settings);
const SoundStartSettings& GetSoundStartSettings();
// Every buffer's volume and frequency ramps snap (after the master volume changes).
void RefreshBusGains();

}  // namespace Snd

// Starts the engine once; false when it could not start.
bool StartSound(int speakerMode, bool flag);
void StopSound(bool flag);
bool IsSoundRunning();
void ResolveDeferredSoundRefs();
