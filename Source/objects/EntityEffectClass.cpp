/*
 * Starts an effect for each placement instead of making an object, and holds the approximate
 * vector length helpers.
 */
#include "Source/objects/EntityEffectClass.h"

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include <cmath>

#include "base/NameHash.h"

namespace {

// For 3 and 4 this gives about 4.97. ApproxLength applies it twice, so (3, 4, 0) comes to about
// 4.71.
float ApproxHypot(float a, float b) {
    a = std::fabs(a);
    b = std::fabs(b);
    return a > b ? 0.94805944f * a + 0.3926991f * b : 0.94805944f * b + 0.3926991f * a;
}

}  // namespace

bool EntityEffectClass::SetProperty(uint32_t nameHash, const char* value) {
    if (nameHash != kPropEffect || value == nullptr) return EntityClass::SetProperty(nameHash, value);
    effect = OvEffectClass::Find(HashName(value));
    return true;
}

Entity* EntityEffectClass::CreateObject(const EntityDesc& desc) {
    OvEffectObject* e = effect != nullptr ? effect->CreateInstance() : nullptr;
    if (e != nullptr) e->PlaceAtPoint(&desc.placement, false);
    // Null is the normal result here, not a sign of failure.
    return nullptr;
}

float ApproxLength(const Vector3& v) { return ApproxHypot(ApproxHypot(v.x, v.y), v.z); }

Vector3 NormalizeVectorApprox(const Vector3& v) {
    const float length = ApproxLength(v);
    // Guards the division below.
    if (length == 0.0f) return v;
    return v * (1.0f / length);
}
