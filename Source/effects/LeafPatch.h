// A placed leaf patch: a scene object that draws its class's shared cards at
// its own upright matrix and tint, keeps its class's number of falling leaves
// alive around itself while it is drawn, and (with leaves) a foliage
// collision object, an ellipsoid of radii R, H, R that shots pass through,
// shaking leaves loose and startling birds. Birds and fish never meet it.
//
//   Entity* e = leafPatchClass->CreateObject(desc);   // in the scene and the collision world
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/collision/CollisionObject.h"
#include "Source/effects/LeafSpawner.h"
#include "Source/objects/Entity.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class LeafPatchClass;

class LeafPatch : public RedSceneObject, public Entity, public LeafSpawner, public CollisionObject {
    SK_ENTITY_TYPE(LeafPatch, Entity)

    LeafPatch(LeafPatchClass* cls, const Matrix4& placement);
    ~LeafPatch() override;

    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    EntityClass* GetClass() override;
    const EntityClass* GetClass() const override;
    Entity* AsEntity() override { return this; }
    const Entity* AsEntity() const override { return this; }

    // Outside the scene's sorted pass the patch queues itself for it; there it draws (RenderSorted).
    void Render(int level, float alpha, uint32_t passFlags) override;
    // The class's cards at the patch, and its missing falling leaves when they were drawn.
    void RenderSorted(uint32_t passFlags);
    const Matrix4& GetTransform() const override { return world_; }
    void OnLeafExpired() override;

    // The segment's entry into the ellipsoid (1.0: none, also for a segment starting inside) with the normal there;
    // `outValue` (when given) 0.
    float IntersectSegment(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                           float* outValue) const;
    const Vector3& GetPosition() const override { return world_.Row(3); }
    const Matrix4& GetMatrix() const override { return world_; }
    float RayTest(const Vector3& origin, const Vector3& direction, float length, Vector3* normal, int32_t* bodyIndex,
                  bool shotBodiesOnly, float sweepRadius) override;
    // Origin + direction * t inside the bound sphere while the origin is on or outside it.
    bool IsHitByRay(const Vector3& origin, const Vector3& direction, float t) override;
    bool IsSolid() const override { return false; }

    // Out of the scene and the collision world (level unload).
    void Withdraw();
    void Restart();

    LeafPatchClass* GetLeafClass() const { return class_; }
    int GetLiveLeaves() const { return live_; }
    const Vector4& GetTint() const { return tint_; }
    float GetPatchValue() const { return value_; }

    KtlList<LeafPatch>::Node patchLink{this};

private:
    Matrix4 world_;
    LeafPatchClass* class_;
    uint8_t live_ = 0;
    Vector4 tint_;
    float value_ = 0.0f;
};
