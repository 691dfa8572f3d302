// The level-scoped hooks of the world: set-up and tear-down around a level and its frame updates.
//
//   InitFlyRegionGrid(80, 80); CreateTriggerRegionManager(); ... DestroyLevelBoundary();
#pragma once

// Allocates the fly-region grid (once per process).
void InitFlyRegionGrid(int cellsX, int cellsZ);
void CreateTriggerRegionManager();
void DestroyTriggerRegionManager();
void CreateLevelBoundary();
void DestroyLevelBoundary();
void ClearPathList();
void ClearRegionList();
void ClearRumbleRegions();
// Deletes patrol paths, formations and both entity-path lists.
void DeleteLevelPaths();
void ReleaseTerrain();
// The level-animation manager.
void CreatePAManager();
void DestroyPAManager();
// The terrain and water surface as collision objects.
void CreateTerrainCollision();

class DamageRegion {
public:
    static void StartUpdateThread();
    static void StopUpdateThread();
    static void DeleteAll();
};

class PropGenerator {
public:
    static void Reset();
    static void Release();
};

class SkyDome {
public:
    static void Reset();
    static void Setup();
    static void Clear();
    static void Release();
};
