// VehicleSpawn: a placed object that keeps vehicles available for the team
// that owns it (set directly or through the command post named by its
// placement): when its timer runs out and its clearance box is free it makes
// a vehicle of that team's class, names it after itself ("name", "name1",
// ...), hands it over (a flyer lands on a pad by itself; other vehicles on a
// pad are brought by the team's dropship) and destroys its vehicles again
// once they have stood abandoned for the abandon time. A named spawn is in the
// object-id table like any named object, so its first vehicle is "name1". Every spawn is in one
// global list, emptied at unload (ClearVehicleSpawns, VehicleLevelServices.h).
//
//   Entity* e = spawnClass->CreateObject(desc);                 // its task runs at priority 0, group 1
//   e->SetInstanceProperty(0x447C6DB0u, "cp1");                 // owned by the team holding cp1's host
//   e->SetInstanceProperty(0x6A183212u, "tst_hover");           // the class of a team of side 1
//
// Trackers come from the pool "VehicleSpawn::VehicleTracker", whose capacity is the sum of the spawns' maximum
// vehicles. Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityEx.h"
#include "Source/world/RedRegion.h"
#include "base/KtlHandleRef.h"
#include "base/KtlList.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class CommandPost;
class EntityClass;
class GameObject;
class MemoryPool;
class VehicleSpawnClass;
struct EntityDesc;

// Lifts a landing point by the flyer class's landing gear (approach time x sink rate / 2 + landing height); other
// classes leave it.
void RaiseForFlyer(Matrix4* m, const EntityClass* delivery);

class VehicleSpawn : public EntityEx, public Thread {
    SK_ENTITY_TYPE(VehicleSpawn, EntityEx)

    static constexpr int kTeams = 8;
    static constexpr int kMaxVehiclesLimit = 64;
    static constexpr int kMaxNameTries = 99;
    static constexpr int kNameLength = 64;
    // Instance properties.
    static constexpr uint32_t kPropSpawnDelay = 0x4E99B371u;
    static constexpr uint32_t kPropDecayTime = 0x1C098B3Cu;
    static constexpr uint32_t kPropCommandPost = 0x447C6DB0u;
    static constexpr uint32_t kPropMaxVehicles = 0x88923FF7u;
    static constexpr uint32_t kPropTeam = 0xA2FD7D0Cu;
    // The bonus of the other team that damages a new vehicle.
    static constexpr uint32_t kDamagingBonus = 0xD265E905u;

    struct VehicleTracker {
        KtlList<VehicleTracker>::Node link{this};
        KtlHandleRef<GameObject> vehicle;
        float idleSeconds = 0.0f;
    };

    // A spawn of the class at the placement; null when it cannot be had.
    static VehicleSpawn* Create(VehicleSpawnClass* cls, const EntityDesc& desc);
    static MemoryPool& GetTrackerPool();
    // The spawns of the level (tests).
    static int GetSpawnCount();
    // During the first 11 network ticks after the pre-game countdown of a network game (the spawns wait, a
    // client's vehicles go). Called every frame: it notes the tick at which the countdown was last seen running.
    static bool InNetStartWindow();

    VehicleSpawn(VehicleSpawnClass* cls, const EntityDesc& desc);
    ~VehicleSpawn() override;

    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    virtual const Matrix4& GetPlacementMatrix() const { return placement_; }
    bool Run(float dt) override;

    // State (tests).
    int32_t GetCurrentTeam() const { return currentTeam_; }
    int32_t GetMaxVehicles() const { return maxVehicles_; }
    float GetSpawnDelay() const { return spawnDelay_; }
    float GetSpawnTimer() const { return spawnTimer_; }
    float GetDecayTime() const { return decayTime_; }
    bool IsArmed() const { return armed_; }
    int GetTrackerCount() const { return trackers_.Count(); }
    EntityClass* GetVehicleClass(int32_t team) const { return team >= 0 && team < kTeams ? vehicleClass_[team] : nullptr; }
    EntityClass* GetDeliveryClass(int32_t team) const { return team >= 0 && team < kTeams ? deliveryClass_[team] : nullptr; }
    bool IsDeliveredByDropship(int32_t team) const { return team >= 0 && team < kTeams && deliveryFlag_[team] != 0; }
    // The vehicle of tracker i (null once gone).
    GameObject* GetTrackedVehicle(int i);
    float GetIdleSeconds(int i);
    const RedRegion& GetClearanceRegion() const { return clearance_; }

    // Every spawn leaves the list and stops (their memory goes with the level heaps); trackers are returned to
    // their pool when `freeTrackers` (at unload; not when the heaps are already being discarded).
    static void ClearAll(bool freeTrackers);

private:
    void SetVehicleClassProperty(uint32_t nameHash, const char* value);
    void TrySpawn(float dt);
    void CheckAbandoned(float dt, VehicleTracker* tracker);
    // The first name of the spawn's name and a number not held by an object; 0 when none up to kMaxNameTries.
    uint32_t ChooseVehicleName();
    void DropToGround(Matrix4* m) const;
    CommandPost* GetPost() const;
    void RemoveTracker(VehicleTracker* tracker);

    KtlList<VehicleSpawn>::Node link_{this};
    Matrix4 placement_;
    VehicleSpawnClass* class_;
    CommandPost* post_ = nullptr;
    uint32_t nameHash_ = 0;
    int32_t maxVehicles_ = 1;
    float spawnDelay_ = 10.0f;
    float handoverTime_ = 10.0f;
    float abandonTime_ = 20.0f;
    float decayTime_ = 10.0f;
    EntityClass* vehicleClass_[kTeams] = {};
    EntityClass* deliveryClass_[kTeams] = {};
    uint8_t deliveryFlag_[kTeams] = {};
    KtlList<VehicleTracker> trackers_;
    KtlHandleRef<GameObject> lastDelivery_;
    int32_t lastTeam_ = -1;
    int32_t currentTeam_ = -1;
    bool armed_ = false;
    float spawnTimer_ = 0.0f;
    float tickClock_ = 0.0f;
    RedRegion clearance_;
    bool reportedNames_ = false;
};
