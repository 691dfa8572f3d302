// Stand-in for the game events' groups until the game events are built: no event, no script function.
// The object events are real (Source/objects/ObjectEvents.cpp).
#include "Source/script/GameEventGroups.h"

void RegisterCommandPostEvents() {}
void RegisterFlagEvents() {}
void RegisterCharacterEvents() {}
void RegisterRegionEvents() {}
void RegisterTeamEvents() {}
void RegisterTimerEvents() {}

void EmptyCommandPostEvents() {}
void EmptyFlagEvents() {}
void EmptyCharacterEvents() {}
void EmptyRegionEvents() {}
void EmptyTeamEvents() {}
void EmptyTimerEvents() {}
