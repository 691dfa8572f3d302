// Level hooks of the terrain and the water: their collision objects are made
// at mission start and deleted, with the height field and the water data,
// at unload.
#include "Graphics/scene/WaterData.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/EntityWater.h"
#include "Source/world/TerrainHeightField.h"
#include "Source/world/WorldLevelServices.h"

namespace {
EntityTerrain* s_terrain = nullptr;
EntityWater* s_water = nullptr;
}  // namespace

void CreateTerrainCollision() {
    DestroyTerrainCollision();
    s_terrain = new EntityTerrain;
    s_water = new EntityWater;
}

void DestroyTerrainCollision() {
    delete s_water;
    delete s_terrain;
    s_water = nullptr;
    s_terrain = nullptr;
}

EntityTerrain* GetTerrainObject() { return s_terrain; }
EntityWater* GetWaterObject() { return s_water; }

void ReleaseTerrain() {
    DestroyTerrainCollision();
    UnloadTerrainData();
    FreeWater();
}
