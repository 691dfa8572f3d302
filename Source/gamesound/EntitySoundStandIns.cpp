// Stand-in for entity sounds and sound regions until they are built: no entity sound or space region exists, so
// the unload has nothing to release.
#include "Source/gamesound/EntitySound.h"

void DeleteAllEntitySounds() {}
void ReleaseSoundSpaceRegions() {}
