// The stencil-shadow volume of one caster, set up before its model draws: how
// far the volume reaches along the shadow light (to what the light's ray from
// the caster's top meets within 50 units, at least past the caster's own
// height), and whether the current camera's near plane may lie inside it (the
// volume is then drawn capped).
//
//   SetUpCasterShadowVolume(centre, radius, self, 1, 0.0f);   // extrusion and capping for the next draw
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class GameObject;

// Sets the renderer's shadow extrusion and capping for a caster bounded by
// (centre, radius): without a shadow light twice the radius; with one, the
// longer of 50 x the fraction of the light's ray from the caster's top
// (static and terrain, `ignore` left out) and -2 x radius over the light's
// downward component. A limit above 0 holds the extrusion to it. Yields the
// extrusion set.
float SetUpCasterShadowVolume(const Vector3& centre, float radius, GameObject* const* ignore, int ignoreCount,
                              float limit);
// The centre of the current camera's near plane (its position less the near distance along its view) and
// the near plane's width; false without a camera.
bool GetNearPlaneCentre(Vector3* centre, float* width);
// The current camera's near-plane centre lies within radius + extrusion + 1.33 x the near plane's width of the
// centre (the camera may be inside the volume); false without a camera.
bool IsShadowVolumeNearView(const Vector3& centre, float radius, float extrusion);
