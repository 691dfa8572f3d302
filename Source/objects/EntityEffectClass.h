// EntityEffectClass: the class of placed effects ("effectprop"): it names an
// effect class, and each object a level places of it starts one instance of
// that effect at the placement. No game object is made.
//
//   cls->SetProperty(0x6E6E8D54u, "tst_smoke");   // the effect (none when unknown)
//   cls->CreateObject(desc);                      // the effect starts; always null
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityClass.h"
#include "platform/d3d9/D3DXMath.h"

class OvEffectClass;

class EntityEffectClass : public EntityClass {
    SK_ENTITY_TYPE(EntityEffectClass, EntityClass)

public:
    static constexpr uint32_t kPropEffect = 0x6E6E8D54u;

    explicit EntityEffectClass(uint32_t labelHash) : EntityClass(labelHash) {}
    EntityEffectClass(EntityEffectClass* base, uint32_t typeNameHash)
        : EntityClass(base, typeNameHash), effect(base->effect) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // Places one instance of the effect at the placement; null always.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    OvEffectClass* effect = nullptr;
};

// Alpha-max-plus-beta-min estimate of a vector's length, without a square
// root: 0.94805944 x the larger + 0.3926991 x the smaller magnitude, of x and
// y first, then of that and z.
float ApproxLength(const Vector3& v);
// `v` scaled by 1 / ApproxLength(v): about unit length; a zero vector comes back unchanged.
Vector3 NormalizeVectorApprox(const Vector3& v);
