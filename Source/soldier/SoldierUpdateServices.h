// The soldier's own services that its frame update and commands call in
// other parts of the soldier (footsteps, view, first-person model). What the soldier asks of other owners goes through their
// faces: the no-weapon sound (Source/gamesound/GameSoundServices.h), its
// class explosion (ExplosionClass, Source/weapons/WeaponClasses.h) and its
// debris (EntityGeometry::SpawnChunks).
//
//   UpdateSoldierFootsteps(soldier, dt);   // EntitySoldier::UpdateFootsteps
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

// Footsteps and landing sounds by stride (EntitySoldier::UpdateFootsteps).
void UpdateSoldierFootsteps(EntitySoldier* soldier, float dt);
// The first-person view of local player `view` rolls to one side (1) or the other (-1) (FirstPersonModels.cpp).
void RollFirstPersonView(int32_t view, int32_t side);
// The local player's first-person arms take the soldier's action.
void UpdateFirstPersonState(EntitySoldier* soldier);


// What an animated prop asks of the soldier it seizes: the soldier leaves its
// collision list for the animated one and is held (false for an object that
// is no active soldier; `switchView`: a player's view follows the hold).
bool SeizeSoldierForProp(GameObject* object, bool switchView);
// The held soldier takes the matrix and plays `animation` for dt.
void HoldSoldierForProp(GameObject* object, const Matrix4& matrix, int32_t animation, float dt);
