// GrassPatch: one placed patch of grass, a scene object that draws its
// class's shared blade set (GrassPatchClass) at its own matrix: the
// placement's tilt and position, no heading, so every patch of a class faces
// the same way; on the terrain the ground's height and slope (GrassGround.h).
// Blades a building's surface cuts are left out of the patch (it then draws
// a renderable of its own over the rest). It is drawn in the scene's
// depth-sorted pass, far before near.
//
//   Entity* e = grassClass->CreateObject(desc);   // enters the scene
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/objects/Entity.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class GrassPatchClass;
class GrassPatchRenderable;
struct EntityDesc;

class GrassPatch : public RedSceneObject, public Entity {
    SK_ENTITY_TYPE(GrassPatch, Entity)

    GrassPatch(GrassPatchClass* cls, const EntityDesc& desc);
    ~GrassPatch() override;

    // Queued depth-sorted; drawn from the sorted pass.
    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return world_; }
    EntityClass* GetClass() override;
    const EntityClass* GetClass() const override;

    const Matrix4& GetWorld() const { return world_; }
    // The blades this patch draws.
    int GetDrawnBladeCount() const { return drawn_; }
    // The renderable of the blades this patch keeps; null when it draws the class's.
    GrassPatchRenderable* GetOwnRenderable() const { return own_; }

    KtlList<GrassPatch>::Node patchLink{this};

private:
    Matrix4 world_;
    GrassPatchClass* class_;
    GrassPatchRenderable* own_ = nullptr;   // the class's subset renderable, when blades are left out
    int drawn_ = 0;
};
