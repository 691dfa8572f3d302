// The sound system's sound reference: a sound named by the hash of its name.
//
//   SoundRef s;
//   s.SetFromName("expl_small");    // IsSet() true; an empty name clears it
//   s.Play(position, velocity);     // once, fire and forget (nothing for an empty reference)
#pragma once

#include <cstdint>

struct Vector3;

class SoundRef {
public:
    // True when the name resolves (any non-empty name here).
    bool SetFromName(const char* name);
    bool IsSet() const { return hash_ != 0; }
    uint32_t GetHash() const { return hash_; }
    void Play(const Vector3& position, const Vector3& velocity) const;

    // The sound played last and the number of plays (tests).
    static uint32_t GetLastPlayed();
    static uint32_t GetPlayCount();

private:
    uint32_t hash_ = 0;
};
