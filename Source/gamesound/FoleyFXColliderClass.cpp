/*
 * Turns the collider-kind property's text into the hash that FoleyFXGroup::Select compares with a
 * set's cls.
 */
#include "Source/gamesound/FoleyFXColliderClass.h"

#include "base/NameHash.h"

bool FoleyFXColliderClass::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropColliderKind || value == nullptr) return false;
    kind_ = HashName(value);
    return true;
}
