#include "Source/core/LevelBoundsServices.h"

#include "Source/world/TerrainHeightField.h"

bool GetLevelBounds(LevelBounds* bounds) {
    *bounds = LevelBounds{};
    const TerrainHeightField& t = TerrainHeightField::Get();
    if (!t.IsPresent()) return false;
    bounds->gridSize = t.GetGridSize();
    bounds->cellSize = t.GetCellSize();
    // Grid point (i, j) lies at (i * cell - xOffset, j * cell - zOffset).
    bounds->originX = -t.GetOffsetX();
    bounds->originZ = -t.GetOffsetZ();
    bounds->minHeight = t.GetMinHeight();
    bounds->maxHeight = t.GetMaxHeight();
    return true;
}
