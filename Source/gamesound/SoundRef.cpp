// Stand-in for the sound reference until game sound is built: any non-empty name resolves to its hash; a play is
// recorded, nothing sounds.
#include "Source/gamesound/SoundRef.h"

#include "base/NameHash.h"

namespace {
uint32_t s_lastPlayed = 0;
uint32_t s_playCount = 0;
}  // namespace

bool SoundRef::SetFromName(const char* name) {
    hash_ = (name != nullptr && name[0] != '\0') ? HashName(name) : 0u;
    return hash_ != 0;
}

void SoundRef::Play(const Vector3&, const Vector3&) const {
    if (hash_ == 0) return;
    s_lastPlayed = hash_;
    ++s_playCount;
}

uint32_t SoundRef::GetLastPlayed() { return s_lastPlayed; }
uint32_t SoundRef::GetPlayCount() { return s_playCount; }
