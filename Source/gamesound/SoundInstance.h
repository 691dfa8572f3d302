// One owned playing sound of a game object: the handle of the sound library
// voice it started and whether it should come back when that voice ends (a
// looping definition whose voice was taken by a louder sound).
//
//   SoundInstance hum;                          // a member of its owner
//   hum.Play(ref, &position, &velocity, true);  // starts; a voice still held plays on unowned
//   hum.Update(ref, &position, &velocity);      // every frame: restarts a lost loop, moves the voice
//   hum.Stop(true);                             // detaches and stops the voice
//
// The voice keeps the values of the vectors given to Play and Update, never
// their addresses, so they may be locals; the destructor detaches and stops
// the voice. Copies start empty (a voice has one owner). Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

namespace Snd {
class Voice;
}

class SoundInstance {
public:
    enum : uint8_t { kActive = 0x01, kRestart = 0x02 };

    SoundInstance() = default;
    SoundInstance(const SoundInstance&) {}
    SoundInstance& operator=(const SoundInstance& other);
    ~SoundInstance();

    // Starts the sound as this instance's voice; the new handle for a plain
    // sound definition, else 0.
    uint16_t Play(const SoundRef& ref, const Vector3* position, const Vector3* velocity, bool queue = true);
    // Per-frame upkeep; the voice or null.
    Snd::Voice* Update(const SoundRef& ref, const Vector3* position, const Vector3* velocity);
    // Detaches the voice (stopping it when asked) and clears the flags.
    Snd::Voice* Stop(bool stopVoice = true);
    // The voice plays on unowned.
    Snd::Voice* Release();
    // The voice forgets this instance; the flags stay.
    Snd::Voice* Detach();
    Snd::Voice* GetVoice() const;
    // Sets the playing voice's pitch and marks it changed; without a voice,
    // or for a pitch that is not finite and above 0, nothing changes.
    void SetPitch(float pitch);
    // The playing voice's own level (its bus scales it), marked changed;
    // nothing without a voice or for a level that is not finite and at least 0.
    void SetGain(float gain);
    // That level (0 without a voice).
    float GetGain() const;
    static void OnVoiceEnded(Snd::Voice* voice, void* instance);

    bool IsActive() const { return (flags_ & kActive) != 0; }
    uint16_t GetHandle() const { return handle_; }
    uint8_t GetFlags() const { return flags_; }

private:
    uint16_t handle_ = 0;
    uint8_t flags_ = 0;
};
