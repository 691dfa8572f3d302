// Stand-ins for the shared sounds of the soldier's actions until the game's sounds are built: each records
// the call and plays nothing.
#include "Source/gamesound/GameSoundServices.h"

namespace {

GameSoundServiceCalls s_calls;

}  // namespace

const GameSoundServiceCalls& GetGameSoundServiceCalls() { return s_calls; }
void ResetGameSoundServiceCalls() { s_calls = GameSoundServiceCalls(); }

void PlayNoWeaponSound(EntitySoldier*) { ++s_calls.noWeaponSounds; }
void PlayNoWeaponSoundAt(const Vector3&) { ++s_calls.noWeaponSounds; }
