// The level-scoped hooks of soldiers: set-up and tear-down around a level and its frame updates.
//
//   ResetBoneChains(); ResetSkarrowPool(); BuildSoldierAnimatorPools();
#pragma once

void ResetBoneChains();
void ResetSoldierAnimationBanks();
// Prepares the soldier animator when one exists.
void PrepareSoldierAnimator();
void LoadFirstPersonModels();
void BuildSoldierAnimatorPools();
// The mission reads "ingame.lvl": the low-resolution set "humanlz" becomes the only one.
void CreateDefaultLowResSet();
void FreeLowResAnimators();
void ReleaseSoldierAnimator();
void PrepareFirstPersonRenderable();
void DestroyFirstPersonRenderable();

// Level load: the creature pose pool reserves nothing until a creature exists (SkarrowData.h).
void ResetSkarrowPool();

class FirstPersonRenderable {
public:
    static void ResetTable();
};
