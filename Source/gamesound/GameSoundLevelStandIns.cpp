// Stand-in for the level-scoped hooks of game sound until that subsystem is built: each hook does nothing.
#include "Source/gamesound/GameSoundLevelServices.h"

void ResetGameSound() {}
void ResolveSoundBuses() {}
void BeginDeferredSoundRefs() {}
void StopLevelSounds() {}
void UpdateSound(float) {}
void StopAllSounds() {}
void CreateSoundDebugDisplay() {}
void DeleteSoundDebugDisplay() {}
void SetupSoundDebugDisplay() {}
void ResetSoundEntities() {}
