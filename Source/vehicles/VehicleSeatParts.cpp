/*
 * Gives a vehicle class private copies of the turret, passenger and aimer parts it changes, and
 * deletes just those. The caller's arrays hold the pointers while the ownership bits here say
 * which of them this class made, so each call needs the same arrays as before. Release ends the
 * cycle by deleting the marked parts and clearing the bits.
 */
#include "Source/vehicles/VehicleSeatParts.h"

#include <algorithm>
#include <new>

#include "Source/ai/AimerDesc.h"
#include "Source/objects/ControllableClass.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/VehicleClassReading.h"

MountedTurretClass* VehicleSeatParts::OwnTurret(MountedTurretClass** turrets, int32_t slot, uint32_t typeNameHash) {
    if (slot < 0 || slot >= kTurrets) return nullptr;
    if (OwnsTurret(slot)) return turrets[slot];
    auto* own = new (std::nothrow) MountedTurretClass(typeNameHash);
    if (own == nullptr) return nullptr;
    // An inherited turret class is copied before this class changes it (its parent keeps its own).
    if (const MountedTurretClass* inherited = turrets[slot]) CopyTurretClass(*inherited, own);
    turrets[slot] = own;
    // Slot 3 sets bit 0x08, which makes later calls return this copy and Release delete it.
    ownedTurrets_ |= static_cast<uint8_t>(1u << slot);
    return own;
}

void VehicleSeatParts::SetPassengers(ControllableClass** passengerClass, uint8_t* count, const char* value,
                                     int32_t maxCount) {
    // Allocated before the old one goes, so a failed allocation leaves class and count unchanged.
    // An inherited class is replaced but not deleted, since this class did not make it.
    auto* cls = new (std::nothrow) ControllableClass();
    if (cls == nullptr) return;
    if (ownsPassengerClass_) delete *passengerClass;
    *passengerClass = cls;
    ownsPassengerClass_ = true;
    int32_t n = 0;
    ReadClassInt(value, &n);
    *count = static_cast<uint8_t>(std::clamp(n, 0, maxCount));
}

bool VehicleSeatParts::SetAimerProperty(AimerDesc** descs, int32_t w, uint32_t nameHash, const char* value,
                                        const RedModel* model) {
    if (w < 0 || w >= kWeapons) return false;
    if ((ownedAimers_ & (1u << w)) != 0) return descs[w]->SetProperty(nameHash, value, model);
    // A shared or missing description: this class works on its own copy from its first aimer line on.
    auto* copy = descs[w] != nullptr ? new (std::nothrow) AimerDesc(*descs[w]) : new (std::nothrow) AimerDesc();
    if (copy == nullptr) return false;
    // A refused line drops the copy, so the description stays shared and no bit is set.
    if (!copy->SetProperty(nameHash, value, model)) {
        delete copy;
        return false;
    }
    descs[w] = copy;
    ownedAimers_ |= 1u << w;
    return true;
}

void VehicleSeatParts::Release(AimerDesc** descs, ControllableClass* passengerClass, MountedTurretClass** turrets) {
    for (int i = 0; i < kWeapons; ++i)
        if ((ownedAimers_ & (1u << i)) != 0) delete descs[i];
    if (ownsPassengerClass_) delete passengerClass;
    for (int s = 0; s < kTurrets; ++s)
        if (OwnsTurret(s)) delete turrets[s];
    ownedAimers_ = 0;
    ownsPassengerClass_ = false;
    ownedTurrets_ = 0;
}
