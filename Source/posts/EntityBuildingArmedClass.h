// EntityBuildingArmedClass: the class of armed buildings ("armedbuilding"):
// a building class with up to eight turret seats, each described by a
// MountedTurretClass that a turret section of the class fills. Its objects
// are EntityBuildingArmed; a destroyed one regenerates after its rebuild
// time (120 s unless the class says otherwise).
//
//   cls->SetProperty(EntityBuildingArmedClass::kPropTurretSeat, "turret2");   // seat 1: the lines below are its
//   cls->SetProperty(hash, text);     // a turret key goes to the seat's class, the rest to the building
//
// A derived class shares its parent's turret classes (a seat it selects
// that the parent left empty gets a class of its own); each class deletes
// only those it made. Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/EntityBuildingClass.h"

class MountedTurretClass;

class EntityBuildingArmedClass : public EntityBuildingClass {
    SK_ENTITY_TYPE(EntityBuildingArmedClass, EntityBuildingClass)

public:
    static constexpr int kMaxTurrets = 8;
    static constexpr uint32_t kPropTurretSeat = 0xD89B1A5Cu;
    static constexpr float kDefaultRebuildTime = 120.0f;

    explicit EntityBuildingArmedClass(uint32_t labelHash);
    EntityBuildingArmedClass(EntityBuildingArmedClass* base, uint32_t typeNameHash);
    ~EntityBuildingArmedClass() override;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // An EntityBuildingArmed in the static collision list, started; null as for buildings.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    // The seat a seat word names (0..7), -1 for any other word.
    static int32_t SeatOfWord(const char* word);
    // The seat the next lines describe (-1: none), shared by every armed class reader.
    static int32_t GetSelectedSeat();

    MountedTurretClass* turretClasses[kMaxTurrets] = {};

private:
    bool ownsTurret_[kMaxTurrets] = {};
};
