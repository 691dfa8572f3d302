// The level-scoped hooks of soldiers: set-up and tear-down around a level and its frame updates.
//
//   ResetBoneChains(); EntitySoldier::ResetPool(); BuildSoldierAnimatorPools();
#pragma once

void ResetBoneChains();
void ResetSoldierAnimationBanks();
// Prepares the soldier animator when one exists.
void PrepareSoldierAnimator();
void LoadFirstPersonModels();
void BuildSoldierAnimatorPools();
void FreeLowResAnimators();
void ReleaseSoldierAnimator();
void PrepareFirstPersonRenderable();
void DestroyFirstPersonRenderable();

class EntitySoldier {
public:
    static void ResetPool();
};

class FirstPersonRenderable {
public:
    static void ResetTable();
};
