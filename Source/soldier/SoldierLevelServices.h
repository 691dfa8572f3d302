// The level-scoped hooks of soldiers: set-up and tear-down around a level and its frame updates.
//
//   ResetBoneChains(); ResetSkarrowPool(); BuildSoldierAnimatorPools();
#pragma once

void ResetBoneChains();
void ResetSoldierAnimationBanks();
// Prepares the soldier animator when one exists.
void PrepareSoldierAnimator();
// Mission start: each registered first-person model's level file through the reader (FirstPersonModels.h).
void LoadFirstPersonModels(bool (*readLevel)(const char* path));
void BuildSoldierAnimatorPools();
// The mission reads "ingame.lvl": the low-resolution set "humanlz" becomes the only one.
void CreateDefaultLowResSet();
void FreeLowResAnimators();
void ReleaseSoldierAnimator();
// After "ingame.lvl": the first-person arms table and one renderable per camera view; the mission's end of
// loading: the robot unit's arms; unload: the renderables go.
void SetUpFirstPersonData();
void PrepareFirstPersonRenderable();
void DestroyFirstPersonRenderable();
// Load: no first-person names, models or animation sets.
void ResetFirstPersonTable();

// Level load: the creature pose pool reserves nothing until a creature exists (SkarrowData.h).
void ResetSkarrowPool();
