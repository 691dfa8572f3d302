// Stand-in for the playable sound set's properties until the sound voices are built: it takes no property.
#include "Source/gamesound/PlayableEntitySoundsClass.h"

bool PlayableEntitySoundsClass::SetProperty(uint32_t, const char*) { return false; }
