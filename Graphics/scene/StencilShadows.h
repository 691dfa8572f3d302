// Stencil shadows: the stencil-shadow switch (on at program start; the
// game's shadow effect switches it and the reflection pass turns it off while
// it draws), the per-view shadow-caster planes and the caster test, and the
// scene's side of RedStencilShadow (its Draw, Graphics/PC/RedStencilShadow.h).
//
//   SetupShadowCasterPlanes(&camera);                        // once per view
//   int a = ClassifyShadowCaster(centre, radius, length);    // 0 skip, 1 draw, 2 draw capped
//   if (AreStencilShadowsEnabled()) model->GetStencilShadow()->Draw(world, cache, pose, near);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RedCamera;

// The switch is on, the shadow detail is 2 and the GPU has pixel shaders.
bool AreStencilShadowsEnabled();
void SetStencilShadowsEnabled(bool on);
bool GetStencilShadowSwitch();

// Up to five planes through the view pyramid's silhouette edges as seen
// along default light 1, the near-plane centre and diagonal.
void SetupShadowCasterPlanes(RedCamera* camera);
// 0: the caster's shadow (centre, radius, swept `length` along the light)
// cannot reach the view; 1: draw its volume; 2: draw it, the near plane may
// lie inside the volume.
int ClassifyShadowCaster(const Vector3& centre, float radius, float length);

struct ShadowCasterPlane {
    Vector3 normal;
    float d;
};
int GetShadowCasterPlaneCount();
const ShadowCasterPlane& GetShadowCasterPlane(int i);

// RedStencilShadow::Draw calls since the last reset (tests).
uint32_t CountStencilShadowDraws();
void ResetStencilShadowDrawCount();
