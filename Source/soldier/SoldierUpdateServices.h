// The soldier's own services that its frame update and commands call in
// other parts of the soldier (footsteps, view, first-person model). Each
// call of the stand-ins among them is recorded in SoldierServiceCalls, which
// tests read. What the soldier asks of other owners goes through their
// faces: the no-weapon sound (Source/gamesound/GameSoundServices.h), its
// class explosion (ExplosionClass, Source/weapons/WeaponClasses.h) and its
// debris (EntityGeometry::SpawnChunks).
//
//   UpdateSoldierFootsteps(soldier, dt);   // EntitySoldier::UpdateFootsteps
//   if (GetSoldierServiceCalls().firstPersonUpdates != 0) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntitySoldier;
class GameObject;
class SoundInstance;

// Whether this machine plays game sound: always outside network games, never
// on a dedicated host, else when it presents the world.
bool IsLocalSoundAllowed();

struct SoldierServiceCalls {
    uint32_t firstPersonRolls = 0;
    int32_t lastFirstPersonRollSide = 0;
    uint32_t firstPersonUpdates = 0;
};

const SoldierServiceCalls& GetSoldierServiceCalls();
void ResetSoldierServiceCalls();

// Footsteps and landing sounds by stride (EntitySoldier::UpdateFootsteps).
void UpdateSoldierFootsteps(EntitySoldier* soldier, float dt);
// The first-person view rolls to one side (1) or the other (-1).
void RollFirstPersonView(int32_t playerIndex, int32_t side);
// The local player's first-person state and model follow the soldier.
void UpdateFirstPersonState(EntitySoldier* soldier);

// Whole seconds of spawn protection in a network game (a game setting; 2 by default).
int32_t GetSpawnProtectionSeconds();
