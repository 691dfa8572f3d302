// Stand-in for the attached effects until the effect subsystem is built: no property is an effect property.
#include "Source/effects/AttachedEffects.h"

#include <new>

AttachedEffects* AttachedEffects::CreateForObject(const AttachedEffectsDef* def, EntityGeometry*) {
    if (def == nullptr) return nullptr;
    return new (std::nothrow) AttachedEffects(def);
}

bool AttachedEffects::ReadProperty(AttachedEffectsDef**, uint32_t, const char*) { return false; }
