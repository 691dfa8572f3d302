// Stand-in for the level-scoped hooks of soldiers until that subsystem is built: each hook does nothing.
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
