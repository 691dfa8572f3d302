// Stand-in for the level's sound entities until that module is built: the hook does nothing.
#include "Source/gamesound/GameSoundLevelServices.h"

void ResetSoundEntities() {}
