// Level-scoped hooks of the world, called by the level load and unload.
//
//   InitFlyRegionGrid(80, 80); CreateTriggerRegionManager(); ... DestroyLevelBoundary();
//   CreateTerrainCollision();   // mission start: the terrain and water objects
//   ReleaseTerrain();           // unload: those objects, the height field, the water data
#pragma once

#include <cstdint>

class EntityTerrain;
class FileChunk;
class EntityWater;
class RedRegion;

// Where authoritative, kills every object whose bound meets the region
// (collision classes 0x0B) with an empty damage owner.
void KillObjectsInRegion(const RedRegion* region);
uint32_t GetKillObjectsInRegionCount();

// Allocates the fly-region grid (once per process).
void InitFlyRegionGrid(int cellsX, int cellsZ);
void CreateTriggerRegionManager();
void DestroyTriggerRegionManager();
void CreateLevelBoundary();
void DestroyLevelBoundary();
// Unlinks every path from the path list (RedPath.h).
void ClearPathList();
void ClearRumbleRegions();
// Deletes every path read (patrol paths, formations, entity paths, plain ones).
void DeleteLevelPaths();
// Deletes the terrain and water objects and frees the height field and the water.
void ReleaseTerrain();
// The level-animation manager.
void CreatePAManager();
void DestroyPAManager();
// The terrain and water surface as collision objects (made anew each call).
void CreateTerrainCollision();
void DestroyTerrainCollision();
EntityTerrain* GetTerrainObject();
EntityWater* GetWaterObject();

class DamageRegion {
public:
    static void StartUpdateThread();
    static void StopUpdateThread();
    static void DeleteAll();
};


// The path-prop block of a "prp_" chunk: each path record and its block of spacing, flip and classes.
void ReadPathPropScope(FileChunk& scope);

