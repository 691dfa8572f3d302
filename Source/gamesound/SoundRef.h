// Stand-in for the sound system's sound reference until game sound is
// built: a sound named by the hash of its name.
//
//   SoundRef s;
//   s.SetFromName("expl_small");    // IsSet() true; an empty name clears it
#pragma once

#include <cstdint>

#include "base/NameHash.h"

class SoundRef {
public:
    // True when the name resolves (any non-empty name here).
    bool SetFromName(const char* name) {
        hash_ = (name != nullptr && name[0] != '\0') ? HashName(name) : 0u;
        return hash_ != 0;
    }
    bool IsSet() const { return hash_ != 0; }
    uint32_t GetHash() const { return hash_; }

private:
    uint32_t hash_ = 0;
};
