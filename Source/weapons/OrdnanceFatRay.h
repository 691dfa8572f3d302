// OrdnanceFatRay ("fatray"): a wide slow ray that hurts and pushes every
// unit, animated object and shield near its path, less each time, and ends
// only by its lifetime or its launch hit on the world.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_fat_ray"));
//   Ordnance* ray = c->CreateOrdnance(desc);   // damage and push from desc.charge
//
// The kind is a class and its object. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/NameHash.h"

struct OrdnanceFatRayClassData {
    float maxDamage = 20.0f;
    float minDamage = 10.0f;
    float damageDrop = 5.0f;
    float maxPush = 15.0f;
    float minPush = 5.0f;
    float pushDrop = 3.0f;
    float radius = 3.0f;
};

class OrdnanceFatRayClass : public OrdnanceBulletClass, public OrdnanceFatRayClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceFatRayClass");
    static constexpr uint32_t kPropMaxDamage = 0x47D0E794u;
    static constexpr uint32_t kPropMinDamage = 0xFE544F96u;
    static constexpr uint32_t kPropDamageDrop = 0xAF922A6Bu;
    static constexpr uint32_t kPropMaxPush = 0xAEE05D99u;
    static constexpr uint32_t kPropMinPush = 0x3ED11AC3u;
    static constexpr uint32_t kPropPushDrop = 0x58A7DA24u;
    static constexpr uint32_t kPropRadius = 0xA4C53EFDu;

    // A root class: lifetime 3 s, speed 35, with the launch ray.
    explicit OrdnanceFatRayClass(uint32_t labelHash);
    OrdnanceFatRayClass(OrdnanceFatRayClass* source, uint32_t nameHash)
        : OrdnanceBulletClass(source, nameHash), OrdnanceFatRayClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceFatRayClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBulletClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceFatRayClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
};

class OrdnanceFatRay : public OrdnanceBullet {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceFatRay");
    static constexpr int kGatherCapacity = 32;
    // Units, animated objects and shields.
    static constexpr uint32_t kGatherMask = 0x1022u;

    OrdnanceFatRay(OrdnanceFatRayClass* cls, const OrdnanceDesc& desc);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBullet::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceFatRay"; }
    // Hurts and pushes what lies within the radius of this step; always true.
    bool CollideStep() override;

    float GetDamageLeft() const { return damageLeft_; }
    float GetPushLeft() const { return pushLeft_; }

private:
    float damageLeft_;
    float pushLeft_;
};
