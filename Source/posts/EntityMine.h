// EntityMine: a pick-up item of a mine class ("mine") laid or thrown by a
// mine weapon. It flies, sticks to the first heavy object or surface it hits
// (following it while that object lives, dropping when it is deleted), beeps
// once per whole second of lifetime at a rising pitch, and blows up: when an
// enemy stands or leaves inside its trigger radius (a friend inside its
// friend radius holds it), when an enemy touches it (if the class says so),
// when it is killed, or when its lifetime runs out. Mines live in the pool
// "EntityMine" (40 by the mission); stuck ones take a record of "StickInfo".
//
//   Entity* mine = mineClass->CreateObject(desc);   // null when the pool is full
//   static_cast<EntityMine*>(mine)->SetOwner(layer);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"
#include "base/MemoryPool.h"

class EntityMineClass;
class ExplosionClass;
struct StickInfo;

class EntityMine : public EntityItem {
public:
    static constexpr uint32_t kTypeId = HashName("EntityMine");
    static constexpr const char* kTypeName = "EntityMine";
    static constexpr float kFloor = -500.0f;
    static constexpr float kSinkSpeed = 0.2f;
    static constexpr float kStickOffset = 0.01f;
    static constexpr float kOwnerPassTime = 0.5f;
    static constexpr int kGatherCapacity = 64;
    static constexpr uint32_t kGatherMask = 0x2Au;   // units, vehicles, animated objects

    EntityMine(EntityMineClass* cls, const EntityDesc& desc);
    ~EntityMine() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityItem::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 8; }
    bool TestsEveryOverlap() const override { return true; }
    // The blast of the mine's state (timeout, death or trigger), once per mine.
    void ClearMapMarkers() override;
    void OnDestroyed() override;
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    bool Run(float dt) override;

    const EntityMineClass* GetMineClass() const;
    bool IsExploded() const { return exploded_ != 0; }
    bool IsTriggered() const { return triggered_ != 0; }
    bool IsStuck() const { return stickInfo_ != nullptr; }
    // The game object it is stuck to while that lives (null loose or on a bare surface).
    GameObject* GetCarrier();
    int32_t GetLastBeepSecond() const { return lastBeepSecond_; }
    // Replication: matrix, motion, timer, trigger, owner and where it is stuck; the baseline is not used.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    // Stuck records a client could not take from the "StickInfo" pool (the mine stayed loose).
    static uint32_t GetUnstuckReadCount();

protected:
    // None while water holds it at its sinking speed.
    float GetGravityScale() const override;

private:
    void Blast(ExplosionClass* explosion);
    void Beep();
    // True when an enemy in range sets it off (a friend in range holds it).
    bool ScanForTrigger();
    void Stick(const CollisionContact& contact, CollisionObject* other);
    void PlayFirstContact(CollisionObject* other);
    void FreeStickInfo();
    bool FollowCarrier(float dt);

    uint8_t exploded_ = 0;
    int32_t lastBeepSecond_ = 0;
    StickInfo* stickInfo_ = nullptr;
    Vector3 previousPosition_{0, 0, 0};
    int32_t contactSoundPlayed_ = 0;
    uint8_t triggered_ = 0;
    uint8_t sinking_ = 0;   // a water contact this frame
};

class EntityMineClass : public EntityItemClass {
public:
    static constexpr uint32_t kTypeId = HashName("EntityMineClass");
    static constexpr const char* kTypeName = "EntityMineClass";
    static constexpr uint32_t kPropBeepSound = 0xACFE0D9Bu;
    static constexpr uint32_t kPropBeepPitchScale = 0x18953967u;
    static constexpr uint32_t kPropTriggerExplosion = 0x02BB1FE0u;
    static constexpr uint32_t kPropTriggerExplosionB = 0x6A5E371Cu;
    static constexpr uint32_t kPropTriggerExplosionC = 0x9B30E763u;
    static constexpr uint32_t kPropTimeoutExplosion = 0x2E51081Fu;
    static constexpr uint32_t kPropDeathExplosion = 0xA2723442u;
    static constexpr uint32_t kPropExplodeOnTouch = 0xBFB22E35u;
    static constexpr uint32_t kPropTriggerRadius = 0xC461D811u;
    static constexpr uint32_t kPropFriendRadius = 0xCE754894u;

    explicit EntityMineClass(uint32_t labelHash);
    EntityMineClass(EntityMineClass* base, uint32_t typeNameHash);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityItemClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A mine from the pool, registered as an item and running; null when the pool is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    SoundRef beepSound;
    float beepPitchScale = 1.0f;
    ExplosionClass* triggerExplosion = nullptr;
    ExplosionClass* timeoutExplosion = nullptr;
    ExplosionClass* deathExplosion = nullptr;
    bool explodeOnTouch = false;
    float triggerRadius = 0.0f;
    float friendRadius = 0.0f;
};
