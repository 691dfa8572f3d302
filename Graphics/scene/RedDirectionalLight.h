// RedDirectionalLight: light from one direction, optionally bounded by a
// region, with its fixed-function record (type directional, diffuse and
// specular the colour) kept in step by the setters, and a projection that
// maps a world point along the light onto the plane through the origin
// across it (x and z there, offset and divided by the tile size: the
// projected texture's u and v).
//
//   RedDirectionalLight sun(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
//   sun.regionId_ = HashName("valley"); sun.region_ = FindSceneRegion(sun.regionId_);
//   const Matrix4& toTexture = sun.GetTransform();
//
// Tile, offset, texture and region are written by their owners (the level
// reader, the world's shadow-map effect), who set projectionDirty_.
#pragma once

#include "Graphics/scene/RedLight.h"
#include "platform/d3d9/D3D9.h"

class RedRegion;

class RedDirectionalLight : public RedLight {
public:
    RedDirectionalLight(const Vector3& direction, const Vector4& colour);

    // The bound region's outline; nothing when unbound.
    void DebugDraw() override;
    // Unbound: true; bound: the region is visible from the camera (margin 0).
    bool IsVisibleFrom(const RedCamera& camera) const override;
    bool AffectsSphere(const Vector3&, float) const override { return true; }
    const Matrix4& GetTransform() override;

    void SetColor(const Vector4& colour);
    // Unit vectors as given (|length² - 1| <= 0.0001), others normalised; a
    // zero or non-finite one keeps the previous direction (a warning).
    void SetDirection(const Vector3& direction);
    void UpdateProjection();

    uint32_t regionId_ = 0;
    RedRegion* region_ = nullptr;
    bool projectionDirty_ = true;
    float offsetU_ = 1.0f, offsetV_ = 1.0f;
    float tileU_ = 1.0f, tileV_ = 1.0f;
};
