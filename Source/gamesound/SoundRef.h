// The sound system's sound reference: a sound named by the hash of its name.
//
//   SoundRef s;
//   s.SetFromName("expl_small");    // IsSet() true; an empty name clears it
#pragma once

#include <cstdint>

class SoundRef {
public:
    // True when the name resolves (any non-empty name here).
    bool SetFromName(const char* name);
    bool IsSet() const { return hash_ != 0; }
    uint32_t GetHash() const { return hash_; }

private:
    uint32_t hash_ = 0;
};
