// Stand-in for reflection regions and planes until they are built: no plane or region is registered, so the pre-pass and the gather find nothing to do.
#include "Graphics/scene/Reflections.h"

void RenderReflections() {}
void GatherReflectionRegions(RedCamera*) {}
