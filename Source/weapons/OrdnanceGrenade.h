// OrdnanceGrenade ("grenade"): a shell that bounces off what it hits, rolls
// to rest and goes off (its class's expire explosion) when its lifetime has
// run out. With `fuseOnContact` the lifetime counts only from the first
// contact. Only the first object touched takes contact damage; while it lies
// live after its first contact, AI units nearby are warned of the blast.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_grenade_shell"));
//   Ordnance* g = c->CreateOrdnance(desc);   // flies, bounces, rests, explodes
//
// The kind is a class and its object; sticky shots derive from them. Main
// thread only.
#pragma once

#include <cfloat>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/OrdnanceShell.h"
#include "base/NameHash.h"

struct OrdnanceGrenadeClassData {
    float elasticity = 0.5f;
    float friction = 0.2f;
    SoundRef foliageSound;
    SoundRef bounceSound;
    uint32_t waterSplashEffect = 0;
    uint8_t fuseOnContact = 1;
    uint8_t drawUpright = 1;
};

class OrdnanceGrenadeClass : public OrdnanceShellClass, public OrdnanceGrenadeClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceGrenadeClass");
    static constexpr uint32_t kPropElasticity = 0x678DE338u;
    static constexpr uint32_t kPropFriction = 0xA51BE2BBu;
    static constexpr uint32_t kPropFoliageSound = 0xB8C524F1u;
    static constexpr uint32_t kPropBounceSound = 0xEDC6251Au;
    static constexpr uint32_t kPropWaterSplashEffect = 0xECAAA59Du;
    static constexpr uint32_t kPropFuseOnContact = 0x0D0CDE2Bu;
    static constexpr uint32_t kPropDrawUpright = 0xDB873344u;

    explicit OrdnanceGrenadeClass(uint32_t labelHash) : OrdnanceShellClass(labelHash) {}
    OrdnanceGrenadeClass(OrdnanceGrenadeClass* source, uint32_t nameHash)
        : OrdnanceShellClass(source, nameHash), OrdnanceGrenadeClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceGrenadeClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceShellClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceGrenadeClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    // The grenade's keys, then the shell's.
    bool SetGrenadeProperty(uint32_t nameHash, const char* value);
};

class OrdnanceGrenade : public OrdnanceShell {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceGrenade");
    // At this many slow bounces (or a contact it does not leave) it rests.
    static constexpr int32_t kRestBounces = 4;
    // Units, vehicles, static and animated objects, terrain, water, foliage, shields (no asteroids).
    static constexpr uint32_t kWorldMask = 0x13BAu;
    static constexpr uint32_t kMovingMask = 0x132Au;
    static constexpr float kSurfaceOffset = 0.01f;

    OrdnanceGrenade(OrdnanceGrenadeClass* cls, const OrdnanceDesc& desc);

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceShell::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceGrenade"; }
    // The longer ray of the class masks; the grenade is never finished by a hit.
    bool CollideStep() override;
    // Bounces (or, in water, stops); never reports the grenade finished.
    bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) override;
    // With `drawUpright` the model stands on the world's axes at the grenade,
    // else it is turned along the flight as a bullet's.
    void Render(int level, float alpha, uint32_t passFlags) override;

    const OrdnanceGrenadeClass* GetGrenadeClass() const {
        return static_cast<const OrdnanceGrenadeClass*>(ordnanceClass_);
    }
    int32_t GetBounceCount() const { return bounceCount_; }
    float GetFirstContactTime() const { return firstContactTime_; }
    bool IsFuseBurning() const { return lifeCounts_ != 0; }
    bool IsResting() const { return bounceCount_ >= kRestBounces; }

protected:
    // The bounce of a contact with `normal` by the class's friction and
    // elasticity, counting a slow one.
    void Bounce(const Vector3& point, const Vector3& normal);

    int32_t bounceCount_ = 0;
    float firstContactTime_ = FLT_MAX;
    float warnState_ = -1.0f;
    uint8_t touched_ = 0;   // a solid contact was made
};
