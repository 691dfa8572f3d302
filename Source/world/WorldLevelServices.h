// Level-scoped hooks of the world, called by the level load and unload.
//
//   InitFlyRegionGrid(80, 80); ... DestroyLevelBoundary();
//   CreateTerrainCollision();   // mission start: the terrain and water objects
//   ReleaseTerrain();           // unload: those objects, the height field, the water data
#pragma once

#include <cstdint>

class EntityTerrain;
class FileChunk;
class EntityWater;
class RedRegion;

// Allocates the fly-region grid (once per process).
void InitFlyRegionGrid(int cellsX, int cellsZ);
void CreateLevelBoundary();
void DestroyLevelBoundary();
// Unlinks every path from the path list (RedPath.h).
void ClearPathList();
// Deletes every path of the path list (patrol paths, plain ones); entity paths, formations and branches have
// their own (DeleteAllEntityPaths, DeleteAllFormations, DeleteAllBranches).
void DeleteLevelPaths();
// Deletes the terrain and water objects and frees the height field and the water.
void ReleaseTerrain();
// The level-animation manager.
void CreatePAManager();
void DestroyPAManager();
// A listening host's client-side view: the animation groups' playing flags
// and their slots' objects and times of the second world, and back.
void SelectSecondaryPAManager();
void SelectPrimaryPAManager();
// The terrain and water surface as collision objects (made anew each call).
void CreateTerrainCollision();
void DestroyTerrainCollision();
EntityTerrain* GetTerrainObject();
EntityWater* GetWaterObject();



// The path-prop block of a "prp_" chunk: each path record and its block of spacing, flip and classes.
void ReadPathPropScope(FileChunk& scope);

