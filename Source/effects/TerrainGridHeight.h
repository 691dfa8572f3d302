// Height of one terrain grid point for the decal code: indices masked to the
// grid, (byte << block shift) + block base times the height scale; -1000
// without terrain.
#pragma once

float GetTerrainGridHeight(int i, int j);
