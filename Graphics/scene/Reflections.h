// Reflection regions and reflection planes: the pre-pass that draws the
// mirrored scene for water and reflecting regions, and the per-view gather
// of the reflection regions in sight.
//
//   RenderReflections();                  // before the far pass of a view
//   GatherReflectionRegions(&camera);     // in the near scene
//
// Main thread only.
#pragma once

class RedCamera;

void RenderReflections();
void GatherReflectionRegions(RedCamera* camera);
