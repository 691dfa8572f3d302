// EntityGeometry: an entity placed in the world. It has a world matrix, a
// game model, a CollisionObject by which it collides and is found, and a
// RedSceneObject by which it is drawn; it may carry attached effects.
// Props derive from it, and every GameObject.
//
//   EntityGeometry* e = ...;                      // made by its class's CreateObject
//   e->SetMatrix(m);                              // collision centre, bounds and scene centre follow
//   e->SetInstanceProperty(0xBC85E3BEu, "1");     // registers by its collision class
//
// The class may be null (a bare object): it then has no geometry and no
// collision model.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/collision/CollisionObject.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/EntityEx.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class AttachedEffects;
class DropShadowRenderable;
class BoneMatrixTable;
class EntityGeometryClass;
class GameModel;

class EntityGeometry : public EntityEx, public CollisionObject, public RedSceneObject {
    SK_ENTITY_TYPE(EntityGeometry, EntityEx)

public:
    static constexpr uint32_t kInstRenderDistance = 0x235BAA54u;
    static constexpr uint32_t kInstGeometry = 0x47C86B4Au;
    static constexpr uint32_t kInstInScene = HashName("IsVisible");
    static constexpr uint32_t kInstCollision = 0xBC85E3BEu;

    // `sceneOwner` is handed to the scene object (null: this object).
    EntityGeometry(EntityGeometryClass* entityClass, const EntityDesc& desc, uint32_t collisionClass,
                   void* sceneOwner);
    ~EntityGeometry() override;

    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override {}
    Entity* AsEntity() override { return this; }
    const Entity* AsEntity() const override { return this; }
    GameObject* AsGameObject() override { return nullptr; }
    const GameObject* AsGameObject() const override { return nullptr; }

    virtual CollisionObject* GetCollisionObject() { return this; }
    virtual const CollisionObject* GetCollisionObject() const { return this; }
    virtual GameModel* GetGeometry() const { return geometry_; }
    virtual void SetGeometry(GameModel* geometry);
    // Enters the rest pose of the geometry's first LOD model into the table
    // by bone name (nothing without one).
    virtual void ApplyGeometryState(BoneMatrixTable& bones);
    virtual const Vector3& GetVelocity() const;
    virtual void SetVelocity(const Vector3&) {}
    // Index of the kind-0x2000 body the segment hits, -1 for none.
    virtual int32_t IntersectSegment(const Vector3& from, const Vector3& to);
    virtual void GetPartPoint(Vector3& out, const Vector3& a, const Vector3& b, int32_t part);
    virtual Vector3 GetSpin() const { return Vector3(0, 0, 0); }

    // CollisionObject part.
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    void SetPosition(const Vector3& position) override;
    void SetMatrix(const Matrix4& matrix) override;
    float GetHeight() const override;
    const Matrix4& GetMatrix() const override { return matrix_; }
    const BoneMatrixTable* GetPose() const override { return nullptr; }

    // Render flags the shadow and light steps read and set.
    static constexpr uint32_t kRenderSkipRegions = 0x80u;
    static constexpr uint32_t kRenderStencilShadow = 0x10000u;
    static constexpr uint32_t kRenderNoStencilShadow = 0x20000u;
    static constexpr uint32_t kRenderReflectionPass = 0x200000u;
    static constexpr uint32_t kRenderLightsSelected = 0x80000000u;

    // The object's shadow for this frame, from the sun (the first default
    // light that casts shadows): true with kRenderStencilShadow set when a
    // stencil volume is drawn (its extrusion and capping set); otherwise the
    // flag is cleared and, given a target (it only says that drop shadows
    // are wanted: they go to the level's renderable, DropShadows.h), a
    // "player_shadow" blob may be queued on the ground below. `ignored` is left out of the ray casts; `request`
    // holds the models per level of detail.
    bool ComputeObjectShadow(GameObject* ignored, const GameModel* request, int32_t lod, uint32_t* renderFlags,
                             DropShadowRenderable* dropShadows);
    // The stencil volume of a caster drawn with its own volume: extruded
    // from the top of the bound sphere along the sun by the larger of 50 x
    // the fraction of a 50-unit ray that way (mask 0x90, `ignored` left out)
    // and -2 x radius / the sun's y (twice the radius without a sun), at most
    // `limit` when that is positive; capped when the camera's near plane lies
    // within radius + extrusion + 1.33 x its width of the centre.
    void SetCasterShadowVolume(GameObject* ignored, float limit);
    // Makes the lights that reach the bound sphere current; sets kRenderLightsSelected.
    void SelectLights(uint32_t* renderFlags);
    // The sphere the three above measure the object by: its scene sphere,
    // unless a kind keeps the scene sphere wider than the object for culling.
    virtual BoundingSphere GetShadeSphere() const { return GetBoundingSphere(); }

    // Breaks the object into its class's debris chunks, their speeds times
    // `scale` (nothing on a multiplayer client or without chunk kinds).
    void SpawnChunks(float scale);

    // Replaces the object's attached effects by new ones of the class's
    // definition (none without one).
    void CreateAttachedEffects();
    AttachedEffects* GetAttachedEffects() const { return attached_; }
    EntityGeometryClass* GetGeometryClass() const;
    float GetSmallestExtent() const { return smallestExtent_; }
    // Product of the geometry bounds' sizes plus 0.0001.
    float GetVolume() const { return volume_; }

protected:
    // Collision centre = geometry bound centre carried by the matrix; bounds
    // and the scene object's centre and radius follow.
    void PlaceBounds();

    alignas(16) Matrix4 matrix_;
    GameModel* geometry_ = nullptr;   // not owned
    float smallestExtent_ = 0.0f;
    AttachedEffects* attached_ = nullptr;   // owned
    float volume_ = 0.0001f;
};
