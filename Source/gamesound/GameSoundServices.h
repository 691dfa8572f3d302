// What the game's objects ask of game sound outside a level's set-up and
// frame (those are GameSoundLevelServices.h): the shared sounds of the
// soldier's own actions.
//
//   PlayNoWeaponSound(soldier);          // a weapon cycle found no other weapon
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntitySoldier;
struct Vector3;

// The ambient voices of the scenery props, one per prop slot (0 .. 1999): the sound of that name played once at
// the point (a name that is no sound plays nothing); a stop ends the slot's voice.
void PlayPropAmbientSound(int slot, uint32_t nameHash, const Vector3& at);
void StopPropAmbientSound(int slot);
// The enter sound of a prop an object moved into, played once at the object.
void PlayPropEnterSound(uint32_t nameHash, const Vector3& at, const Vector3& velocity);

// The shared sound of a weapon cycle that finds no other weapon: on a soldier, or at a point (a vehicle's).
void PlayNoWeaponSound(EntitySoldier* soldier);
void PlayNoWeaponSoundAt(const Vector3& position);

// The voice-over manager of the mission (made by CreateVoiceOverManager): whether
// it exists and is active, whether command-post voice-over is on
// ("ScriptCB_EnableCommandPostVO"), and the team whose side it speaks for.
bool HasVoiceOverManager();
bool IsVoiceOverManagerActive();
bool IsCommandPostVoiceOverEnabled();
// The hero music and hero voice-over switches ("ScriptCB_EnableHeroMusic",
// "ScriptCB_EnableHeroVO"; on at every level load).
bool IsHeroMusicEnabled();
bool IsHeroVoiceOverEnabled();
int32_t GetVoiceOverTeam();

// Calls the game-sound stand-ins recorded (tests).
struct GameSoundServiceCalls {
    uint32_t noWeaponSounds = 0;
};
const GameSoundServiceCalls& GetGameSoundServiceCalls();
void ResetGameSoundServiceCalls();

// A sound by name hash for the world's regions and boundary: played once at `at`, or without a place when null
// (a sound, a layered or a streamed one; 0 or a name that is no sound plays nothing: false).
bool PlaySoundByHash(uint32_t nameHash, const Vector3* at);
// A sound trigger region's pick, played once at `at`; a streamed sound whose stream is playing or queued is left
// alone. True when it was handed to the sound library.
bool PlayTriggerSound(uint32_t nameHash, const Vector3& at);
