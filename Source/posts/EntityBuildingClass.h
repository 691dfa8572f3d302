// EntityBuildingClass: the root class of buildings ("destructablebuilding")
// and its derived classes: the normal, destroyed and unbuilt models with
// their collision, the hologram shown while unbuilt, the explosion, the
// rebuild time and sounds, the planner-obstacle settings and the team tint.
// Its objects are EntityBuildings, registered as static collision objects;
// a class with neither a model nor a collision body makes none.
//
//   new EntityBuildingClass(HashName("destructablebuilding"));   // a root class under its label
//   cls->SetProperty(EntityGeometryClass::kPropGeometry, "tst_bunker");   // model, primitives, mesh
//   cls->SetProperty(EntityBuildingClass::kPropDestroyedGeometry, "tst_bunker_ruin");
#pragma once

#include <cfloat>

#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/GameObjectClass.h"
#include "platform/d3d9/D3DXMath.h"

class ExplosionClass;
class EntityHologramClass;
class GameModel;

class EntityBuildingClass : public GameObjectClass {
    SK_ENTITY_TYPE(EntityBuildingClass, GameObjectClass)
    static constexpr uint32_t kMeshBodyName = HashName("CollisionMesh");
    static constexpr uint32_t kDestroyedMeshBodyName = HashName("DestroyedCollisionMesh");
    static constexpr uint32_t kUnbuiltMeshBodyName = HashName("UnbuiltCollisionMesh");
    static constexpr uint32_t kPropDestroyedGeometry = 0x5DC6E917u;
    static constexpr uint32_t kPropUnbuiltGeometry = 0x97C931C5u;
    static constexpr uint32_t kPropHologram = 0x48542041u;
    static constexpr uint32_t kPropExplosion = HashName("explosion");
    static constexpr uint32_t kPropExplosionB = 0x9B30E763u;
    static constexpr uint32_t kPropExplosionOffset = 0xC5637083u;
    static constexpr uint32_t kPropRebuildTime = 0xBD94B44Eu;
    static constexpr uint32_t kPropRebuiltSound = 0x66AAB312u;
    static constexpr uint32_t kPropAmbientSound = 0xEBA16FE4u;
    static constexpr uint32_t kPropObstacle = 0xC1F062C6u;
    static constexpr uint32_t kPropObstacleFollows = 0x43DE19E2u;
    static constexpr uint32_t kPropTeamTint = 0x22F50F8Au;
    static constexpr uint32_t kPropObstacleSize = 0xF52ECED4u;

    explicit EntityBuildingClass(uint32_t labelHash);
    // A copy of `base` (its collision models start empty).
    EntityBuildingClass(EntityBuildingClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // An EntityBuilding in the static collision list; null without a model and without collision bodies.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    bool IsReplicated() const { return replicated; }

    GameModel* destroyedModel = nullptr;
    CollisionModel destroyedCollision;
    GameModel* unbuiltModel = nullptr;
    CollisionModel unbuiltCollision;
    EntityHologramClass* hologramClass = nullptr;
    ExplosionClass* explosionClass = nullptr;
    Vector3 explosionOffset;
    float rebuildTime = FLT_MAX;
    SoundRef rebuiltSound;
    SoundRef ambientSound;
    bool obstacle = false;
    bool obstacleFollowsState = false;
    bool teamTint = false;
    // The object renderers' shared switch: no building class turns it on (off: render flag 0x80).
    uint8_t renderSwitch = 0;
    float obstacleWidth = -1.0f;
    float obstacleDepth = -1.0f;
    float obstacleOffsetX = 0.0f;
    float obstacleOffsetZ = 0.0f;
    bool replicated = false;

private:
    // The level's mesh of the name as a body of `model`; true when added.
    bool AddMeshBody(CollisionModel& model, const char* name, uint32_t bodyName);
};
