/*
 * Implements the spawn class's overrides, so that deriving from a class and placing an object both
 * stay within the vehicle-spawn types, and settles the pad flag from the label hash.
 */
#include "Source/vehicles/VehicleSpawnClass.h"

#include <new>

#include "Source/vehicles/VehicleSpawn.h"
#include "base/NameHash.h"

VehicleSpawnClass::VehicleSpawnClass(uint32_t labelHash)
    : VehicleSpawnClass(labelHash, labelHash == HashName("vehiclepad")) {}

EntityClass* VehicleSpawnClass::CreateDerivedClass(uint32_t typeNameHash) {
    // The base passed here is what hands down the pad flag; the result is null when allocation
    // fails.
    return new (std::nothrow) VehicleSpawnClass(this, typeNameHash);
}

Entity* VehicleSpawnClass::CreateObject(const EntityDesc& desc) { return VehicleSpawn::Create(this, desc); }
