// Stand-in for the game events' groups until the game events are built: no event, no script function.
// The object events' pair is weak: the real one (Source/objects/ObjectEvents.cpp) replaces it.
#include "Source/script/GameEventGroups.h"

void RegisterCommandPostEvents() {}
void RegisterFlagEvents() {}
__attribute__((weak)) void RegisterObjectEvents() {}
void RegisterCharacterEvents() {}
void RegisterRegionEvents() {}
void RegisterTeamEvents() {}
void RegisterTimerEvents() {}

void EmptyCommandPostEvents() {}
void EmptyFlagEvents() {}
__attribute__((weak)) void EmptyObjectEvents() {}
void EmptyCharacterEvents() {}
void EmptyRegionEvents() {}
void EmptyTeamEvents() {}
void EmptyTimerEvents() {}
