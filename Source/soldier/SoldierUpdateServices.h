// Services the soldier's frame update and commands call in other parts of the
// soldier (footsteps, recharge channels, view, first-person
// model, animator) and in the sound and effect layers (the no-weapon sound,
// debris, explosions). Each call is recorded in SoldierServiceCalls, which
// tests read.
//
//   PlayNoWeaponSound(soldier);
//   if (GetSoldierServiceCalls().noWeaponSounds != 0) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntitySoldier;
class GameObject;
class SoundInstance;

struct SoldierServiceCalls {
    uint32_t noWeaponSounds = 0;
    uint32_t footsteps = 0;
    uint32_t recharge = 0;
    uint32_t firstPersonRolls = 0;
    int32_t lastFirstPersonRollSide = 0;
    uint32_t firstPersonUpdates = 0;
    uint32_t debris = 0;
};

const SoldierServiceCalls& GetSoldierServiceCalls();
void ResetSoldierServiceCalls();

// The shared sound of a weapon cycle that finds no other weapon.
void PlayNoWeaponSound(EntitySoldier* soldier);
// Footsteps and landing sounds by stride.
void UpdateSoldierFootsteps(EntitySoldier* soldier, float dt);
// The first-person view rolls to one side (1) or the other (-1).
void RollFirstPersonView(int32_t playerIndex, int32_t side);
// The local player's first-person state and model follow the soldier.
void UpdateFirstPersonState(EntitySoldier* soldier);
// The view's two refusals of a first-person toggle.
bool ViewRefusesFirstPerson(int32_t playerIndex);
// The debris of a soldier that bursts, its speeds times `force`.
void SpawnSoldierDebris(EntitySoldier* soldier, float force);

// Whole seconds of spawn protection in a network game (a game setting; 2 by default).
int32_t GetSpawnProtectionSeconds();
