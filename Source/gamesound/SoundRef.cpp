// Stand-in for the sound reference until game sound is built: any non-empty name resolves to its hash.
#include "Source/gamesound/SoundRef.h"

#include "base/NameHash.h"

bool SoundRef::SetFromName(const char* name) {
    hash_ = (name != nullptr && name[0] != '\0') ? HashName(name) : 0u;
    return hash_ != 0;
}
