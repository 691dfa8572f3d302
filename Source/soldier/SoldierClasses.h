// EntitySoldierClass: the root class of soldiers (label "soldier"): a
// game-object class that is also a controllable class (self-driven by
// default) and makes EntitySoldier objects.
//
//   new EntitySoldierClass(HashName("soldier"));        // a root class under its label
//   Entity* e = trooperClass->CreateObject(desc);       // a soldier
#pragma once

#include <cstdint>

#include "Source/objects/ControllableClass.h"
#include "Source/objects/StandInClassKit.h"

class EntitySoldierClass : public GameObjectClass {
    SK_ENTITY_TYPE(EntitySoldierClass, GameObjectClass)

public:
    explicit EntitySoldierClass(uint32_t labelHash);
    EntitySoldierClass(EntitySoldierClass* base, uint32_t typeNameHash);
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    ControllableClass* GetControllableClass() override { return &controllable_; }

private:
    ControllableClass controllable_;
};
