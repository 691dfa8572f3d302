// DustEffect: one placed dust volume, a scene object that draws its class's
// shared particles (DustEffectClass) at its own matrix: the placement's tilt
// with the up axis scaled by the class's height scale, no heading. It fades
// over the 200 units before the class's far distance and the 100 after its
// near distance; a camera-following class's volume sits at the camera.
//
//   Entity* e = dustClass->CreateObject(desc);   // enters the scene
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/objects/Entity.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class DustEffectClass;
struct EntityDesc;

class DustEffect : public RedSceneObject, public Entity {
    SK_ENTITY_TYPE(DustEffect, Entity)

    DustEffect(DustEffectClass* cls, const EntityDesc& desc);
    ~DustEffect() override;

    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return world_; }
    EntityClass* GetClass() override;
    const EntityClass* GetClass() const override;

    // The alpha a volume whose far side lies at depth `b` is drawn with; 0 or below: not drawn.
    static float DistanceAlpha(float b, float nearDistance, float farDistance);

    const Matrix4& GetWorld() const { return world_; }
    DustEffectClass* GetDustClass() const { return class_; }

    KtlList<DustEffect>::Node volumeLink{this};

private:
    Matrix4 world_;
    DustEffectClass* class_;
};
