// EntityPortableTurret: an armed dynamic building that is thrown or dropped
// ("portableturret", pool "EntityPortableTurret"). It flies as a unit under
// gravity, bounces like an item off surfaces steeper than about 45 degrees
// and settles on a flatter one, standing on it as a vehicle-class collision
// object from the next step. It is removed when its class lifetime runs out
// (even while manned), when it is destroyed without a destroyed or unbuilt
// model, or below -500.
//
//   Entity* e = turretClass->CreateObject(desc);   // null when the pool is full
//   static_cast<EntityPortableTurret*>(e)->SetVelocity(throwVelocity);
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/posts/EntityBuildingArmedDynamic.h"

class MemoryPool;

class EntityPortableTurretClass : public EntityBuildingArmedDynamicClass {
    SK_ENTITY_TYPE(EntityPortableTurretClass, EntityBuildingArmedDynamicClass)

public:
    static constexpr uint32_t kPropBounceSound = 0xC28F0C96u;
    static constexpr uint32_t kPropBounceSoundB = 0xEDC6251Au;
    static constexpr uint32_t kPropWaterSound = 0x2297E47Du;
    static constexpr uint32_t kPropLifetime = 0x5212ABEEu;
    static constexpr uint32_t kPropGravityScale = 0xD209FF45u;
    static constexpr uint32_t kPropRestitution = 0x678DE338u;
    static constexpr uint32_t kPropFriction = 0xA51BE2BBu;

    explicit EntityPortableTurretClass(uint32_t labelHash) : EntityBuildingArmedDynamicClass(labelHash) {}
    EntityPortableTurretClass(EntityPortableTurretClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // A flying turret in the unit list, its threads started; null when the pool is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    SoundRef bounceSound;
    SoundRef foliageSound;
    SoundRef waterSound;
    float lifetime = FLT_MAX;
    float gravityScale = 1.0f;
    float restitution = 0.3f;
    float friction = 0.5f;
};

class EntityPortableTurret : public EntityBuildingArmedDynamic {
public:
    static constexpr uint32_t kTypeId = HashName("EntityPortableTurret");
    static constexpr const char* kTypeName = "EntityPortableTurret";
    static constexpr float kFloor = -500.0f;
    // The least up component of a surface it settles on (about 45 degrees).
    static constexpr float kSettleUp = 0.7f;

    EntityPortableTurret(EntityPortableTurretClass* cls, const EntityDesc& desc);

    // Memory from the pool "EntityPortableTurret": null when it is full.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || EntityBuildingArmedDynamic::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override { velocity_ = v; }
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    // Lifetime, removal, landing and the fall; the turret's own step replaces the armed building's.
    bool Run(float dt) override;

    bool IsLanded() const { return landed_ != 0; }
    float GetAge() const { return age_; }

private:
    bool ShouldGo() const;

    EntityPortableTurretClass* turretClass_;
    float age_ = 0.0f;
    Vector3 velocity_{0, 0, 0};
    uint8_t landed_ = 0;
    uint8_t settleRequested_ = 0;
};
