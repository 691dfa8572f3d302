// The sound-engine services used by the process start, the window procedure
// and the game states: start and stop, the master bus and its gain.
//
//   if (StartSound(0, true)) { Snd::Bus* master = Snd::GetMasterBus(); master->SetGain(0.0f, true); }
#pragma once

#include <cstdint>

namespace Snd {

// A sound bus: a gain with an optional fade. The master bus is the root bus.
class Bus {
public:
    void SetGain(float gain, bool cancelFade);
    // Fades to `target` over `duration` seconds from `start` (-1: the current gain).
    void FadeTo(float duration, float target, float start);
    void Update(float dt, bool flag);
    float GetGain() const { return gain_; }
    bool IsFading() const { return fading_; }

private:
    float gain_ = 1.0f;
    float fadeFrom_ = 1.0f;
    float fadeTo_ = 1.0f;
    float fadeTime_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;
};

// The named bus, null when no such bus exists (the silent engine has none).
Bus* FindBus(uint32_t nameHash);
// The root bus; null while the engine is not running.
Bus* GetMasterBus();
// Recomputes the gains of every active bus.
void RefreshBusGains();
// Applies a speaker configuration (1 mono .. 7 7.1) when it differs.
void SetSpeakerMode(int mode);
int GetSpeakerMode();
// The mode in effect when the engine first started; 0 when never started.
int GetStartSpeakerMode();

}  // namespace Snd

// Starts the engine once (silent output when the "nosound" option is set);
// false when it could not start.
bool StartSound(int speakerMode, bool flag);
void StopSound(bool flag);
bool IsSoundRunning();
void ResolveDeferredSoundRefs();
