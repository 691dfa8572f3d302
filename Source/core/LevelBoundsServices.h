// The level's bounds as the terrain grid gives them: grid size, cell size and
// the grid's origin (its lowest x and z corner), the height range of its
// samples and the level's height setting. The network layer builds its world
// box and its position quantisation extents from them.
//
//   LevelBounds b;
//   if (GetLevelBounds(&b)) ... b.originX + (b.gridSize - 1) * b.cellSize ...
#pragma once

struct LevelBounds {
    int gridSize = 0;
    float cellSize = 0.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    // The level's own height setting (0: none).
    float heightSetting = 0.0f;
};

// False (the record zeroed) while the level has no terrain.
bool GetLevelBounds(LevelBounds* bounds);
