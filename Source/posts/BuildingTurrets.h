// BuildingTurrets: the turret seats of an armed building kind (armed and
// armed animated): up to eight MountedTurrets made from the class's turret
// classes, linked at the head of the building's seat list, whose threads
// run only while the building is built. The class side reads the turret
// sections into eight turret classes (ReadTurretSeatProperty).
//
//   turrets_.Make(this, cls->turretClasses, &bones_);   // in the building's constructor
//   turrets_.Start();  turrets_.Stop();                  // with the building's threads
//   turrets_.Release(this);                              // in its destructor
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class GameObject;
class MountedTurret;
class MountedTurretClass;
class RedModel;

class BuildingTurrets {
public:
    static constexpr int kMaxTurrets = 8;

    // A turret for every class set (one the pool cannot give is left out).
    void Make(GameObject* owner, MountedTurretClass* const (&classes)[kMaxTurrets], BoneMatrixTable* bones);
    // Unlinks, stops and deletes every turret.
    void Release(GameObject* owner);
    void Initialize();
    // Every turret's threads, once.
    void Start();
    void Stop();
    // Destruction: every turret's HandleDeath, then its threads stop.
    void Kill();
    // Outside a network client, seats of kind 1, and of kind 4 holding themselves or nothing, take themselves again.
    void Reseat();
    // The first turret a local human player rides (seats of kind 1 and kind-4
    // seats holding themselves skipped), or null; `spectated`: the player
    // local player 0 spectates counts as local.
    MountedTurret* GetLocalRiderTurret(bool spectated = false) const;
    // False while a local rider's turret is not to be seen by the player of some turret (it looks through it).
    bool IsVisibleToRiders(bool spectated = false) const;
    // Around the model's draw: every turret's bones, then its bone matrix taken back.
    void BeginRender(BoneMatrixTable* bones);
    void EndRender();

    int32_t Count() const { return count_; }
    MountedTurret* Get(int32_t i) const { return i >= 0 && i < count_ ? turrets_[i] : nullptr; }
    // The seat that made turret i (0..7), -1 for none.
    int32_t SeatOf(int32_t i) const { return i >= 0 && i < count_ ? seats_[i] : -1; }
    bool IsRunning() const { return running_; }

private:
    MountedTurret* turrets_[kMaxTurrets] = {};
    int32_t seats_[kMaxTurrets] = {};
    int32_t count_ = 0;
    bool running_ = false;
    Matrix4 renderBones_[kMaxTurrets];
};

// One class line of an armed class: the seat word key selects the seat (its
// turret class made when it has none; `owned` marks those this class made),
// any other key while a seat is selected goes first to that seat's class.
// True when the line was taken here. `selected` is the reader's seat
// (-1: none), shared by the readers of a kind.
bool ReadTurretSeatProperty(MountedTurretClass* (&classes)[BuildingTurrets::kMaxTurrets],
                            bool (&owned)[BuildingTurrets::kMaxTurrets], uint32_t ownerLabel, RedModel* model,
                            int32_t* selected, uint32_t nameHash, const char* value);
