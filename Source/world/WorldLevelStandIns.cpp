// Stand-in for the level-scoped hooks of the world not built yet: each hook does nothing, but the trigger-region
// manager's end forgets its regions, the level-animation manager's end empties the animation groups.
#include "Source/world/WorldLevelServices.h"

#include "Source/world/PAAnimationGroup.h"
#include "Source/world/TriggerRegionManager.h"

void InitFlyRegionGrid(int, int) {}
void CreateTriggerRegionManager() {}
void DestroyTriggerRegionManager() { TriggerRegionManager::Clear(); }
void CreateLevelBoundary() {}
void DestroyLevelBoundary() {}
void ClearRumbleRegions() {}
void CreatePAManager() { PAAnimationGroup::ClearAll(); }
void DestroyPAManager() { PAAnimationGroup::ClearAll(); }

void DamageRegion::StartUpdateThread() {}
void DamageRegion::StopUpdateThread() {}
void DamageRegion::DeleteAll() {}

// Kills nothing until the world's region kill is built (it needs the game objects' kill): the calls are counted.
namespace {
uint32_t s_regionKills = 0;
}
void KillObjectsInRegion(const RedRegion* region) {
    if (region != nullptr) ++s_regionKills;
}
uint32_t GetKillObjectsInRegionCount() { return s_regionKills; }
