// The light a flying shot carries (ShotLightLocal.h).
#include <cmath>
#include <new>

#include "Source/posts/EntityLight.h"
#include "Source/weapons/ShotLightLocal.h"
#include "base/VectorMath.h"

Matrix4 ShotFacingFrame(const Vector3& direction, const Vector3& point) {
    const float l = D3DXVec3Length(&direction);
    // A length near zero or not finite would spoil the division, so such a direction becomes +Z.
    const Vector3 forward = l > 1e-6f && std::isfinite(l) ? direction * (1.0f / l) : Vector3(0.0f, 0.0f, 1.0f);
    // World up nearly parallel to the flight gives no usable sideways axis: for a shot straight
    // down, (0, -1, 0), the third axis takes its place.
    const Vector3 up = std::fabs(forward.y) > 1.0f - 1e-4f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    Matrix4 m;
    MakeFrameFromForward(&m, forward, up, point);
    return m;
}

EntityLight* MakeShotLight(uint32_t lightClass, uint32_t colour, float radius, const Vector3& direction,
                           const Vector3& position) {
    // Alpha serves as the switch for the colour: 0x00FF0000 counts as none given.
    const bool coloured = (colour >> 24) != 0;
    EntityLight* light = nullptr;
    if (lightClass != 0) {
        light = CreateLightFromClass(lightClass);
        if (light == nullptr) return nullptr;
        if (radius > 0.0f) light->SetRange(radius);
        if (coloured) light->SetColor(colour);
    } else if (radius > 0.0f && coloured) {
        light = new (std::nothrow) EntityLight();
        if (light == nullptr) return nullptr;
        light->SetColor(colour);
        light->SetRange(radius);
    } else {
        return nullptr;
    }
    // Only a cone has a facing to set; other lights keep the identity and get just the position
    // below.
    Matrix4 frame = light->IsSpotLight() ? ShotFacingFrame(direction, position) : Matrix4::Identity();
    frame.Row(3) = position;
    frame.m[3][3] = 1.0f;
    light->SetMatrix(frame);
    light->TurnOn();
    return light;
}
