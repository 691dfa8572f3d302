// The sound system's playing voice: the last sound started and whether it
// plays.
//
//   SoundInstance voice;
//   voice.Play(sound, position, velocity);   // IsActive() while it plays
//   voice.Update(loop, position, velocity);  // a loop kept running, following the position
//   voice.Stop();
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

class SoundInstance {
public:
    bool IsActive() const { return active_; }
    void Play(const SoundRef& sound, const Vector3& position, const Vector3& velocity);
    // Keeps a looping sound running at the position: starts it when this voice
    // plays nothing or another sound, else only moves it.
    void Update(const SoundRef& sound, const Vector3& position, const Vector3& velocity);
    void Stop() { active_ = false; }
    void Release() { active_ = false; }
    uint32_t GetLastSound() const { return lastSound_; }
    uint32_t GetPlayCount() const { return plays_; }
    const Vector3& GetLastPosition() const { return lastPosition_; }

private:
    bool active_ = false;
    uint32_t lastSound_ = 0;
    uint32_t plays_ = 0;
    Vector3 lastPosition_;
};
