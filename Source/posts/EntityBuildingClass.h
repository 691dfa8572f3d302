// EntityBuildingClass: the root class of buildings ("destructablebuilding").
// Its objects are plain GameObjects until buildings are built, registered as
// static collision objects; its geometry property also gives the class's
// collision model the level's collision mesh of that name, as the body
// "CollisionMesh".
//
//   new EntityBuildingClass(HashName("destructablebuilding"));   // a root class under its label
//   cls->SetProperty(EntityGeometryClass::kPropGeometry, "tst_bunker");   // model, primitives, mesh
#pragma once

#include "Source/objects/GameObjectClass.h"

class EntityBuildingClass : public GameObjectClass {
    SK_ENTITY_TYPE(EntityBuildingClass, GameObjectClass)
    static constexpr uint32_t kMeshBodyName = HashName("CollisionMesh");

    explicit EntityBuildingClass(uint32_t labelHash) : GameObjectClass(labelHash) {}
    EntityBuildingClass(EntityBuildingClass* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // A GameObject in the static collision list.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
};
