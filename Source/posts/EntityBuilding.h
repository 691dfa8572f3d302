// EntityBuilding: a static structure of the level that takes damage, is
// destroyed and rebuilt. Built (normal model), destroyed (its destroyed
// model, or out of the scene and collision when the class has no other
// model) or unbuilt (its unbuilt model, with a hologram of the finished
// building); health brought back to the maximum rebuilds it.
//
//   Entity* e = buildingClass->CreateObject(desc);   // starts unbuilt when the class has an unbuilt model
//   building->Kill(&owner, true);                    // destroyed: its explosion goes off
//   building->SetHealth(building->GetMaxHealth(), true);   // rebuilt
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedShadowProxy.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/GameObject.h"

class BoneMatrixTable;
class EntityBuildingClass;
class EntityHologram;
class Obstacle;

class EntityBuilding : public GameObject {
public:
    static constexpr uint32_t kTypeId = HashName("EntityBuilding");
    static constexpr const char* kTypeName = "EntityBuilding";
    enum State : int32_t { kBuilt = 0, kDestroyed = 1, kUnbuilt = 2, kDying = 3 };
    // Object categories of the flag word.
    static constexpr uint32_t kCategoryBuilt = 4, kCategoryDestroyed = 5, kCategoryUnbuilt = 6;

    EntityBuilding(EntityBuildingClass* cls, const EntityDesc& desc);
    ~EntityBuilding() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObject::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 17; }
    bool IsDestroyedState() const override { return state_ == kUnbuilt; }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    Controllable* GetControllable() override;
    const Controllable* GetControllable() const override;
    void OnDestroyed() override;
    void OnRestored() override;
    void OnHealthChanged(bool notify, float delta) override;
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                    uint32_t damageFlags) override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    // The model's sphere while the scene sphere is widened for culling, else the scene sphere.
    BoundingSphere GetShadeSphere() const override;

    int32_t GetState() const { return state_; }
    // Replication: health, shield, damage flag B and the state; a client runs the destroyed and restore transitions.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    // The scene object's large-object flag: set by bounds of a radius above 10,
    // cleared when a stencil-shadow caster's sphere is widened for culling.
    bool IsLargeObject() const { return largeObject_; }
    EntityBuildingClass* GetBuildingClass() const { return class_; }
    EntityHologram* GetHologram() const { return hologram_; }
    const SoundInstance& GetAmbientSound() const { return ambient_; }
    float GetStateTime() const { return stateTime_; }
    // The AI's planner obstacle (classes with the obstacle flag), or null.
    Obstacle* GetObstacle() const { return obstacle_; }
    // The explosion of the class at its offset, owned by the last damage (also the death effect).
    void Explode();

protected:
    // A kind that derives from a registering building enters the network
    // object list again from its own constructor, under its own object kind.
    void NetReenterAsOwnKind();
    // The dying state of the animated kinds (their destruction animation plays).
    void SetState(int32_t state) { state_ = state; }
    // The ambient sound upkeep and the model drawn in the viewer's fade (posed by `bones` when given),
    // tinted by the viewer's colour for the building's team when the class asks and `tint` allows.
    void RenderModel(float alpha, uint32_t passFlags, BoneMatrixTable* bones, bool tint = true);
    // A model that casts stencil shadows widens the scene sphere, by which the
    // scene culls it, along the shadow light so that the shadow stays drawn
    // while the building is out of view: by radius / (-2 y) for a light whose
    // direction's y is below -0.5, else by the radius (the centre moves that
    // far, the radius grows by it). Its lights and shadow volume keep the
    // model's sphere (GetShadeSphere) until the bounds are placed again.
    void WidenCullingSphereAlongShadow();

private:
    // Geometry and collision of the state; bounds, scene, grid and shadow proxy follow.
    void UseModel(GameModel* model, CollisionModel* collision);
    // The shadow proxy placed anew for the current model.
    void PlaceShadowProxy();

    EntityBuildingClass* class_;
    int32_t state_ = kBuilt;
    EntityHologram* hologram_ = nullptr;
    SoundInstance ambient_;
    float stateTime_ = 0.0f;
    Obstacle* obstacle_ = nullptr;
    // Casts the model's stencil shadow while the building is out of view.
    RedShadowProxy shadowProxy_;
    // The model's sphere and the widened scene sphere it was replaced by.
    BoundingSphere shadeSphere_;
    BoundingSphere widenedSphere_;
    bool widened_ = false;
    bool largeObject_ = false;
    static constexpr float kLargeObjectRadius = 10.0f;
};
