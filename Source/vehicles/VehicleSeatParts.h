// VehicleSeatParts: what a vehicle class (hover, flyer) owns of its seats'
// parts: the turret classes, the passenger seats' class and the aimer
// descriptions it made itself. A derived class starts owning none of its
// parent's (it shares them) and makes its own copy of one the first time it
// reads a line of it; each part has one owner, which deletes it.
//
//   MountedTurretClass* t = parts_.OwnTurret(turretClasses, slot, GetTypeNameHash());
//   parts_.SetPassengers(&passengerClass, &passengerCount, value, kMaxPassengers);
//   if (parts_.SetAimerProperty(aimerDescs, w, hash, value, model)) return true;
//   parts_.Release(aimerDescs, passengerClass, turretClasses);   // the class's destructor
//
// Main thread only.
#pragma once

#include <cstdint>

class AimerDesc;
class ControllableClass;
class MountedTurretClass;
class RedModel;

class VehicleSeatParts {
public:
    static constexpr int kWeapons = 4;
    static constexpr int kTurrets = 8;

    // This class's own turret class of the slot (a copy of an inherited one); null when none can be had.
    MountedTurretClass* OwnTurret(MountedTurretClass** turrets, int32_t slot, uint32_t typeNameHash);
    bool OwnsTurret(int32_t slot) const { return slot >= 0 && slot < kTurrets && (ownedTurrets_ >> slot & 1u) != 0; }
    // A new passenger class replaces the old; the count is clamped to 0..maxCount.
    void SetPassengers(ControllableClass** passengerClass, uint8_t* count, const char* value, int32_t maxCount);
    // An aimer line of weapon slot w on this class's own description (copied from a shared one first).
    bool SetAimerProperty(AimerDesc** descs, int32_t w, uint32_t nameHash, const char* value, const RedModel* model);
    // Deletes what this class made.
    void Release(AimerDesc** descs, ControllableClass* passengerClass, MountedTurretClass** turrets);

private:
    uint32_t ownedAimers_ = 0;   // bit i: descs[i] made by this class
    bool ownsPassengerClass_ = false;
    uint8_t ownedTurrets_ = 0;   // bit s: turrets[s] made by this class
};
