// VehicleSpawnClass: the class of placed vehicle spawns, from the two root
// classes "vehiclespawn" (pad flag 0) and "vehiclepad" (pad flag 1: vehicles
// other than flyers are brought by the team's dropship). Derived classes copy
// the pad flag; CreateObject makes a VehicleSpawn.
//
//   VehicleSpawnClass pad(HashName("vehiclepad"), true);
//   Entity* spawn = pad.CreateObject(desc);   // a VehicleSpawn (VehicleSpawn.h)
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityClass.h"

class VehicleSpawnClass : public EntityClass {
    SK_ENTITY_TYPE(VehicleSpawnClass, EntityClass)

    VehicleSpawnClass(uint32_t labelHash, bool pad) : EntityClass(labelHash), pad_(pad) {}
    // The level's root classes: "vehiclepad" is a pad, any other label not.
    explicit VehicleSpawnClass(uint32_t labelHash);
    VehicleSpawnClass(VehicleSpawnClass* base, uint32_t typeNameHash)
        : EntityClass(base, typeNameHash), pad_(base != nullptr && base->pad_) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;

    bool IsPad() const { return pad_; }

private:
    bool pad_ = false;
};
