// Stand-in for occlusion queries until they are built: no query or proxy shape is made, so none is drawn or released.
#include "Graphics/PC/OcclusionQueries.h"

void CreateOcclusionResources() {}
void ReleaseOcclusionResources() {}
void StartOcclusionBank(uint32_t) {}
void DrawOcclusionTests() {}
