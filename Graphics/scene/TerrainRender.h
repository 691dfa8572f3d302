// Terrain rendering: the level's terrain patches, culled per patch and drawn
// front to back in the near scene, the far pass and reflections.
//
//   DrawTerrain(0);          // pass flags of the frame (0x20000 far scene, 0x200000 reflections)
//
// Main thread only.
#pragma once

#include <cstdint>

void DrawTerrain(uint32_t passFlags);
