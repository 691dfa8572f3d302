// PowerupItem: a pick-up item of a power-up class ("powerupitem"), placed by
// a level, dropped by a dying soldier or thrown by a dispenser. A touching
// game object is given health, ammunition and energy by its object category
// and up to four timed effects; when anything was given the item plays its
// supply sound and is used up. Items live in the pool "PowerupItem" (25 by
// the mission): a full pool makes no more, nor does the pre-game countdown.
//
//   if (PowerupItem::PoolHasRoom()) Entity* item = powerupClass->CreateObject(desc);   // null when full
//   delete item;                                                                        // back to the pool
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"
#include "Source/posts/GiveHealth.h"

class PowerupItemClass;

class PowerupItem : public EntityItem {
public:
    static constexpr uint32_t kTypeId = HashName("PowerupItem");
    static constexpr const char* kTypeName = "PowerupItem";
    static constexpr float kFloor = -500.0f;

    PowerupItem(PowerupItemClass* cls, const EntityDesc& desc);
    ~PowerupItem() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static bool PoolHasRoom();
    static uint32_t GetPoolInUse();
    // The live items, oldest first (the AI's detours look for them).
    static int GetCount();
    static PowerupItem* Get(int index);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityItem::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 9; }
    bool IsTargetable() const override { return false; }
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    bool Run(float dt) override;

    const PowerupItemClass* GetPowerupClass() const;
    // Supplies `toucher` by the class: true when anything was given.
    bool Supply(GameObject* toucher);
    // Replication, in every object update; the baseline is not used.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;

private:
    SoundInstance loopVoice_;
};

class PowerupItemClass : public EntityItemClass {
public:
    static constexpr uint32_t kTypeId = HashName("PowerupItemClass");
    static constexpr const char* kTypeName = "PowerupItemClass";
    static constexpr int kCategories = 8;

    explicit PowerupItemClass(uint32_t labelHash);
    PowerupItemClass(PowerupItemClass* base, uint32_t typeNameHash);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityItemClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A PowerupItem from the pool; null when the pool is full or the pre-game countdown runs.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    float health[kCategories] = {};
    float ammo[kCategories] = {};
    float energy[kCategories] = {};
    TimedEffect effects[4];   // A, B, C, D
    SoundRef supplySound;
    SoundRef loopSound;
};

// What power-up items and stations give an object of category c: the four timed effects, health[c],
// ammo[c] and energy[c], all four always given. True when any of them gave something.
bool SupplyByCategory(GameObject* object, const float* health, const float* ammo, const float* energy,
                      const TimedEffect* effects, bool skipItemDispensers);
// The supply property keys shared with the power-up stations: the member they set, or false.
bool SetSupplyProperty(uint32_t nameHash, const char* value, float* health, float* ammo, float* energy,
                       TimedEffect* effects);
