/*
 * Gives the terrain's height at a grid point, or kNoTerrainHeight without terrain.
 */
#include "Source/effects/TerrainGridHeight.h"

#include "Source/world/TerrainHeightField.h"

float GetTerrainGridHeight(int i, int j) {
    const TerrainHeightField& t = TerrainHeightField::Get();
    return t.IsPresent() ? t.GridHeight(i, j) : TerrainHeightField::kNoTerrainHeight;
}
