// Stencil shadows: the per-view shadow-caster planes, the stencil-shadow
// switch (on at program start; the reflection pass turns it off while it
// draws) and the shadow draw of one model.
//
//   SetupShadowCasterPlanes(&camera);
//   if (AreStencilShadowsEnabled()) ...
//   DrawModelStencilShadow(*model, world, boneCache, bones, near);   // RedModel::Render
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class RedCamera;
class RedModel;

void SetupShadowCasterPlanes(RedCamera* camera);
bool AreStencilShadowsEnabled();
void SetStencilShadowsEnabled(bool on);

// The model's shadow volumes for one draw: its world matrix (in the matrix
// pool), the draw's per-bone cache of world matrices (null without a bone
// table), the bone table, and whether the camera is near the model.
void DrawModelStencilShadow(const RedModel& model, const Matrix4* world, const Matrix4* const* boneCache,
                            const BoneMatrixTable* bones, bool nearCamera);
// The shadow draws asked for since the last reset (tests).
uint32_t CountStencilShadowDraws();
void ResetStencilShadowDrawCount();
