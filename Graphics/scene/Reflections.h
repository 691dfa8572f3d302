// Reflection regions and reflection planes: the pre-pass that draws the
// mirrored scene for water and reflecting regions, and the per-view gather
// of the reflection regions in sight.
//
//   RenderReflections();                  // before the far pass of a view
//   GatherReflectionRegions(&camera);     // in the near scene
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class RedCamera;

// The mirror matrix of the reflection plane whose reflection shows a point
// (an object's centre); false when none applies.
bool FindReflectionMatrix(const Vector3& centre, Matrix4* out);

void RenderReflections();
// Start-up: the reflection renderables and planes emptied, the region lists
// emptied (their members unlinked); the render target and depth surfaces
// forgotten. Release: the target deleted and the depth surface released
// (shutdown, device reset); they are made again on first use.
void ResetReflectionData();
void ReleaseReflectionTargets();
// Whether the reflection pass holds a depth surface now.
bool HasReflectionDepthSurface();
void GatherReflectionRegions(RedCamera* camera);
