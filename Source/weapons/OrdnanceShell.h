// OrdnanceShell ("shell"): a bullet under gravity that slows and sinks in
// water; its class adds the gravity (read in multiples of standard gravity).
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_grenade_shell"));
//   c->GetGravity();                 // -9.8 x the class's value
//
// The kind is a class and its object; grenades and sticky shots derive from
// them. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/NameHash.h"

class OrdnanceShellClass : public OrdnanceBulletClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceShellClass");
    static constexpr uint32_t kPropGravity = 0xD209FF45u;
    static constexpr float kStandardGravity = -9.8f;

    // A root class: lifetime 3 s, speed 35, no launch ray.
    explicit OrdnanceShellClass(uint32_t labelHash);
    OrdnanceShellClass(OrdnanceShellClass* source, uint32_t nameHash)
        : OrdnanceBulletClass(source, nameHash), gravity(source->gravity) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceShellClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBulletClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceShellClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetGravity() const override { return gravity; }

    float gravity = kStandardGravity;   // units/s²
};

class OrdnanceShell : public OrdnanceBullet {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceShell");
    // Under water the shell sinks at this speed.
    static constexpr float kSinkSpeed = 0.5f;
    static constexpr float kWaterDrag = 0.7f;

    OrdnanceShell(OrdnanceShellClass* cls, const OrdnanceDesc& desc);

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBullet::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceShell"; }
    float GetShellGravity() const { return gravity_; }

protected:
    // The ray of the bouncing kinds: along the frame's step from kRayLead
    // behind its start and 2 kRayLead longer, against `worldMask` (while the
    // shot still meets the world, else `movingMask`), past the owner; a hit
    // goes to OnHit.
    static constexpr float kRayLead = 0.1f;
    void CollideLeadingRay(uint32_t worldMask, uint32_t movingMask);

    // A bounce off a contact with `normal`: the shot is put `offset` off the
    // surface, the sliding part slowed by friction (a head-on contact has none
    // to slow) and the normal part turned back by elasticity.
    enum class BounceResult { kLeaving, kFast, kSlow };   // kLeaving: it was not moving into the surface
    BounceResult BounceOff(const Vector3& point, const Vector3& normal, float friction, float elasticity, float offset);

    // The class's model on the world's axes at the drawn position.
    void RenderUpright(uint32_t passFlags);

    float gravity_;
};
