/*
 * Reads the disable time and leaves other keys to the sticky class; the charge lives as a sticky
 * one until the base run ends it.
 */
#include "Source/weapons/OrdnanceHaywire.h"

#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"

Ordnance* OrdnanceHaywireClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceHaywire>(this, desc); }

bool OrdnanceHaywireClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropDisableTime) return ParsePropertyFloat(value, &disableTime);
    return SetStickyProperty(nameHash, value);
}

bool OrdnanceHaywire::Run(float dt) {
    // A true keeps the charge alive; the timer below needs the base's false.
    if (OrdnanceSticky::Run(dt)) return true;
    // Gone off: the object it rides (while that exists) is disabled.
    if (GameObject* object = GetAttachedObject())
        object->SetEffectTimer(static_cast<const OrdnanceHaywireClass*>(ordnanceClass_)->disableTime);
    return false;
}
