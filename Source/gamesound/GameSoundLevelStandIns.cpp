// Stand-in for the sound debug display and the level's sound entities until those modules are built: each hook
// does nothing.
#include "Source/gamesound/GameSoundLevelServices.h"

void CreateSoundDebugDisplay() {}
void DeleteSoundDebugDisplay() {}
void SetupSoundDebugDisplay() {}
void ResetSoundEntities() {}
