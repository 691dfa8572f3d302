/*
 * Works out how far a caster's stencil shadow must reach, hands that to the renderer, and uses the
 * same length to decide on capping. The settings are global to the renderer, so the call belongs
 * just before the caster's draw.
 */
#include "Source/collision/CasterShadowVolume.h"

#include <algorithm>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/collision/CollisionQueries.h"

float SetUpCasterShadowVolume(const Vector3& centre, float radius, GameObject* const* ignore, int ignoreCount,
                              float limit) {
    float extrusion = 2.0f * radius;
    if (const RedDirectionalLight* sun = GetShadowLight()) {
        const Vector3 dir = sun->direction_;
        // Following the light until it has dropped 2 * radius takes 2 * radius / -dir.y: radius 1
        // and dir.y -0.5 give 4. A level or rising light has no such length, so 0 leaves the ray
        // to decide.
        extrusion = dir.y < 0.0f ? -2.0f * radius / dir.y : 0.0f;
        const Vector3 top = centre + Vector3(0.0f, radius, 0.0f);
        const float f = CollisionRayCast(top, dir, 50.0f, nullptr, nullptr, ignore, ignoreCount, 0x90u, false);
        extrusion = std::max(extrusion, 50.0f * f);
    }
    // The limit comes before the capping test, which needs the length really drawn.
    if (limit > 0.0f && extrusion > limit) extrusion = limit;
    SetStencilShadowExtrusion(extrusion);
    SetStencilShadowCapped(IsShadowVolumeNearView(centre, radius, extrusion));
    return extrusion;
}

bool GetNearPlaneCentre(Vector3* centre, float* width) {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return false;
    float nearDistance = 0.0f, farDistance = 0.0f, height = 0.0f;
    camera->GetViewVolume(&nearDistance, &farDistance, width, &height);
    *centre = camera->GetPosition() - camera->GetWorldMatrix().Row(2) * nearDistance;
    return true;
}

bool IsShadowVolumeNearView(const Vector3& centre, float radius, float extrusion) {
    Vector3 view;
    float width = 0.0f;
    if (!GetNearPlaneCentre(&view, &width)) return false;
    const Vector3 d = view - centre;
    const float reach = radius + extrusion + 1.33f * width;
    // Compares squares, which saves the square root; a camera exactly at the reach counts as
    // outside.
    return reach * reach > Dot(d, d);
}
