// PowerupItem: the object of a power-up class ("powerupitem"), placed by a level or dropped by a dying
// soldier. Items live in the pool "PowerupItem", whose capacity the mission sets (25): a full pool makes no
// more. Until power-ups are built an item is a plain GameObject that keeps its velocity.
//
//   if (PowerupItem::PoolHasRoom()) Entity* item = powerupClass->CreateObject(desc);   // null when full
//   delete item;                                                                        // back to the pool
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"

class PowerupItem : public GameObject {
public:
    PowerupItem(GameObjectClass* cls, const EntityDesc& desc);

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static bool PoolHasRoom();
    static uint32_t GetPoolInUse();

    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override { velocity_ = v; }

private:
    Vector3 velocity_;
};

class PowerupItemClass : public GameObjectClass {
    SK_ENTITY_TYPE(PowerupItemClass, GameObjectClass)

    explicit PowerupItemClass(uint32_t labelHash) : GameObjectClass(labelHash) {}
    PowerupItemClass(PowerupItemClass* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // A PowerupItem from the pool; null when the pool is full.
    Entity* CreateObject(const EntityDesc& desc) override;
};
