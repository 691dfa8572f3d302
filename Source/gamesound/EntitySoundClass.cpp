/*
 * Routes a property by its key hash: either sound key stores the value's hash, distance keys go to
 * the overrides, the rest to EntityClass.
 */
#include "Source/gamesound/EntitySoundClass.h"

#include "base/NameHash.h"

bool EntitySoundClass::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash == kPropSound || nameHash == kPropSoundStream) {
        if (value == nullptr) return false;
        soundHash = HashName(value);
        return true;
    }
    if (nameHash == kPropMinDistance || nameHash == kPropMaxDistance) return SetDistanceProperty(nameHash, value);
    return EntityClass::SetProperty(nameHash, value);
}
