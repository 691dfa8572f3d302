// Stand-in for reflection regions and planes until they are built: no plane or region is registered, so the pre-pass and the gather find nothing to do, and no render target or depth surface is ever made.
#include "Graphics/scene/Reflections.h"

void RenderReflections() {}
void ResetReflectionData() {}
void ReleaseReflectionTargets() {}
bool HasReflectionDepthSurface() { return false; }
void GatherReflectionRegions(RedCamera*) {}
