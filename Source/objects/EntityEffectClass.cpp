#include "Source/objects/EntityEffectClass.h"

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

bool EntityEffectClass::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropEffect || value == nullptr) return EntityClass::SetProperty(nameHash, value);
    effect = OvEffectClass::Find(HashName(value));
    return true;
}

Entity* EntityEffectClass::CreateObject(const EntityDesc& desc) {
    OvEffectObject* e = effect != nullptr ? effect->CreateInstance() : nullptr;
    if (e != nullptr) e->PlaceAtPoint(&desc.placement, false);
    return nullptr;
}

Vector3 NormalizeVectorApprox(const Vector3& v) {
    const float length = ApproxLength(v);
    if (length == 0.0f) return v;
    return v * (1.0f / length);
}
