// Level load and unload: the level-wide state that GameState::Load sets up
// and GameState::Unload releases (GameState.h declares Init, Shutdown, Load
// and Unload), the root classes registered by every load, and a snapshot of
// what a load holds.
//
//   GameState::Load(GameState::kLoadMission);   // mission named by SetMissionName
//   LevelResourceCounts c = GetLevelResourceCounts();   // all zero after Unload
//
// Every failure of a load is fatal (SK_FATAL: message, dialog, non-zero exit).
#pragma once

#include <cstdint>

// GetWorldExtent and SetWorldExtent are in the session face: the collision
// manager covers (-extent, 0, -extent) .. (extent, 0, extent).
#include "Source/core/MissionSession.h"
// Box of the last collision manager a mission load created.
void GetMissionCollisionBox(float minCorner[3], float maxCorner[3]);

bool AreGameSystemsStarted();
// Cleared at the start of an unload, set at the end of a load.
void SetFlyerShadowsEnabled(bool enabled);
bool AreFlyerShadowsEnabled();

// Root classes of every object kind, created under the hash of their label
// in table order; a failed allocation skips the label.
void RegisterObjectClasses();
// The region and path factories of every load, in table order.
void CreateLevelFactories();
// Empties the class lists of entities, weapons, ordnance and explosions.
void ClearLevelClassLists();

// What the current load holds.
struct LevelResourceCounts {
    uint32_t poolsHoldingMemory;   // memory pools with a reserved block
    uint32_t entityClasses;
    uint32_t weaponClasses;
    uint32_t ordnanceClasses;
    uint32_t explosionClasses;
    uint32_t regionFactories;
    uint32_t pathFactories;
    uint32_t objectIds;            // entries of the object id table
    uint32_t pooledNames;          // entries of the string pool
    uint32_t scheduledTasks;       // tasks in the five thread schedules
    uint32_t luaStateOpen;         // 1 while the Lua state is open
    uint32_t terrainBytes;         // memory of the terrain height field
    uint32_t regions;              // entries of the region list
    uint32_t terrainObjects;       // terrain and water collision objects
};
LevelResourceCounts GetLevelResourceCounts();

// How many loads and unloads ran in this process (tests).
uint32_t GetLevelLoadCount();
uint32_t GetLevelUnloadCount();
