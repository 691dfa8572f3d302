// Stand-in for the voice-over switches and manager, the sound debug display and the level's sound entities until
// those modules are built: each hook does nothing.
#include "Source/gamesound/GameSoundLevelServices.h"

void SetVoiceOverSwitches(bool, bool, bool) {}
void CreateSoundDebugDisplay() {}
void DeleteSoundDebugDisplay() {}
void SetupSoundDebugDisplay() {}
void CreateVoiceOverManager() {}
void ResetSoundEntities() {}
