// EntityDefenseGridTurret: a fixed armed dynamic building
// ("defensegridturret", pool "EntityDefenseGridTurret") that rebuilds itself
// at full health its class's respawn time (30 s) after it was destroyed.
// It is never deleted by its own step.
//
//   Entity* e = gridClass->CreateObject(desc);   // null when the pool is full
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/posts/EntityBuildingArmedDynamic.h"

class MemoryPool;

class EntityDefenseGridTurretClass : public EntityBuildingArmedDynamicClass {
    SK_ENTITY_TYPE(EntityDefenseGridTurretClass, EntityBuildingArmedDynamicClass)

public:
    static constexpr uint32_t kPropRespawnTime = 0xBD94B44Eu;

    explicit EntityDefenseGridTurretClass(uint32_t labelHash) : EntityBuildingArmedDynamicClass(labelHash) {}
    EntityDefenseGridTurretClass(EntityDefenseGridTurretClass* base, uint32_t typeNameHash)
        : EntityBuildingArmedDynamicClass(base, typeNameHash), respawnTime(base->respawnTime) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // A turret in the static list, its threads started; null when the pool is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    float respawnTime = 30.0f;
};

class EntityDefenseGridTurret : public EntityBuildingArmedDynamic {
public:
    static constexpr uint32_t kTypeId = HashName("EntityDefenseGridTurret");
    static constexpr const char* kTypeName = "EntityDefenseGridTurret";
    static constexpr float kFloor = -500.0f;

    EntityDefenseGridTurret(EntityDefenseGridTurretClass* cls, const EntityDesc& desc)
        : EntityBuildingArmedDynamic(cls, desc), turretClass_(cls), respawnTimer_(cls->respawnTime) {}

    // Memory from the pool "EntityDefenseGridTurret": null when it is full.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || EntityBuildingArmedDynamic::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    // The respawn count-down while destroyed (rule side only); always kept.
    bool Run(float dt) override;

    float GetRespawnTimer() const { return respawnTimer_; }

private:
    EntityDefenseGridTurretClass* turretClass_;
    float respawnTimer_;
};
