// CommandFlyer: a flyer that carries a command post (object kind 14). Its
// post is switched on (a spawn point, active) exactly while it is landed:
// each frame, before the flyer's own run, a landing switches it on and a
// take-off off. After its first take-off AI soldiers are no longer sent to
// board it; soldiers who spawn at it while it flies are put into a free
// passenger seat (FindSpawnSeat). Otherwise its post lives as a command
// hover's does (CommandHover.h).
//
//   Entity* e = commandFlyerClass->CreateObject(desc);   // pool "CommandFlyer"
//   if (static_cast<CommandFlyer*>(e)->IsLanded()) ...
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/vehicles/EntityFlyer.h"

class CommandFlyerClass;
class CommandPost;
class MemoryPool;

class CommandFlyer : public EntityFlyer {
public:
    static constexpr uint32_t kTypeId = HashName("CommandFlyer");
    static constexpr const char* kTypeName = "CommandFlyer";

    // Null when the pool "CommandFlyer" is full.
    static CommandFlyer* Create(CommandFlyerClass* cls, const EntityDesc& desc);
    CommandFlyer(CommandFlyerClass* cls, const EntityDesc& desc);
    ~CommandFlyer() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t, void* place) noexcept { return place; }
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityFlyer::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 14; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    void SetTeam(int32_t team) override;
    void OnDestroyed() override;
    void OnRestored() override;
    bool Run(float dt) override;
    // A touchdown in the collision pass switches the post on in the same frame.
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;

    bool IsLanded() const { return GetFlightState() == kFlightLanded; }
    // The seat a soldier spawning at it takes: the first passenger seat without a player and without a rider,
    // else the last one without a player; null without one.
    Controllable* FindSpawnSeat() const;
    // It has taken off once (AI soldiers are no longer sent to board it).
    bool HasTakenOff() const { return tookOff_ != 0; }
    CommandPost* GetPost() const { return post_; }

private:
    // The post's spawning and deployed bits follow the flight state: on while landed.
    void FollowFlightState();

    CommandFlyerClass* class_;
    CommandPost* post_ = nullptr;
    uint8_t tookOff_ = 0;
};
