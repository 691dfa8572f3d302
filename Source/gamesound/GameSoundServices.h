// What the game's objects ask of game sound outside a level's set-up and
// frame (those are GameSoundLevelServices.h): the shared sounds of the
// soldier's own actions.
//
//   PlayNoWeaponSound(soldier);          // a weapon cycle found no other weapon
//
// Main thread only.
#pragma once

#include <cstdint>

class EntitySoldier;

// The shared sound of a weapon cycle that finds no other weapon.
void PlayNoWeaponSound(EntitySoldier* soldier);

// Calls the game-sound stand-ins recorded (tests).
struct GameSoundServiceCalls {
    uint32_t noWeaponSounds = 0;
};
const GameSoundServiceCalls& GetGameSoundServiceCalls();
void ResetGameSoundServiceCalls();
