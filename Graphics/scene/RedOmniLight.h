// RedOmniLight: a point light with a range; its fixed-function record gives
// the colour at half the range (attenuation 1/d², the colour scaled by
// (range/2)²). The setters keep the record and the inverse ranges in step;
// the transform (world to the light's unit sphere) waits for GetTransform.
// Lights made with new come from the "RedOmniLight" pool (128 from
// ApplyDisplayMode) and go back to it when deleted.
//
//   RedOmniLight* lamp = new RedOmniLight(p, 12.0f, Vector4(1, 0, 0, 1));
//   lamp->SetRange(20.0f);                // the record's colour follows the range
//   delete lamp;                          // or FreeRedOmniLight(lamp)
#pragma once

#include <cstddef>
#include <new>

#include "Graphics/scene/RedLight.h"
#include "platform/d3d9/D3D9.h"

class RedOmniLight : public RedLight {
public:
    RedOmniLight(const Vector3& position, float range, const Vector4& colour);

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    // A sphere of the range at the position.
    void DebugDraw() override;
    // The sphere (position, range + 10) is not wholly outside the camera (its own far distance).
    bool IsVisibleFrom(const RedCamera& camera) const override;
    bool AffectsSphere(const Vector3&, float) const override { return true; }
    const Matrix4& GetTransform() override;

    void SetPosition(const Vector3& position);
    void SetRange(float range);
    void SetColor(const Vector4& colour);
    void UpdateTransform();

    float range_ = 0.0f;
    bool transformDirty_ = true;
};

// Returns a deleted omni light's storage to the pool (null ignored): the light is destroyed first.
void FreeRedOmniLight(RedOmniLight* light);
// Omni lights taken from the pool and not given back (tests).
uint32_t CountPooledOmniLights();
