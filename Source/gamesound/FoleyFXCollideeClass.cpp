/*
 * Keeps the foley group as a name hash and looks it up on each call; hash 0 means no group and
 * skips the search.
 */
#include "Source/gamesound/FoleyFXCollideeClass.h"

#include "Source/gamesound/FoleyFXGroup.h"
#include "base/NameHash.h"

bool FoleyFXCollideeClass::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropGroup || value == nullptr) return false;
    group_ = HashName(value);
    return true;
}

const FoleyFXGroup* FoleyFXCollideeClass::GetGroup() const { return group_ != 0 ? FindFoleyFXGroup(group_) : nullptr; }
