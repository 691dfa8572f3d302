// Stand-in for terrain rendering until it is built: no terrain patch is read, so there is nothing to draw.
#include "Graphics/scene/TerrainRender.h"

void DrawTerrain(uint32_t) {}
