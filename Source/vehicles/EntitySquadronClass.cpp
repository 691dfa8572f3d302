/*
 * Reads the squadron keys of a flyer class into its fields and looks formation names up by their
 * hash.
 */
#include "Source/vehicles/EntitySquadronClass.h"

#include "Source/vehicles/VehicleClassReading.h"
#include "base/NameHash.h"

bool EntitySquadronClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
    case kPropFormation:
        // An eleventh name is dropped, yet the key still counts as handled.
        if (formationCount < kMaxFormations) formations[formationCount++] = HashName(value);
        return true;
    case kPropSlotClass: slotClass = HashName(value); return true;
    case kPropBlendTime: {
        float v = blendTime;
        // A time that does not parse or is negative leaves the previous one in place.
        if (ReadClassFloats(value, &v, 1) && v >= 0.0f) blendTime = v;
        return true;
    }
    default: return false;
    }
}

bool EntitySquadronClass::HasFormation(uint32_t nameHash) const {
    for (int i = 0; i < formationCount && i < kMaxFormations; ++i)
        if (formations[i] == nameHash) return true;
    return false;
}
