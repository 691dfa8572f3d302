// Stand-in for the game events' groups until the game events are built: no event, no script function.
#include "Source/script/GameEventGroups.h"

void RegisterCommandPostEvents() {}
void RegisterFlagEvents() {}
void RegisterObjectEvents() {}
void RegisterCharacterEvents() {}
void RegisterRegionEvents() {}
void RegisterTeamEvents() {}
void RegisterTimerEvents() {}

void EmptyCommandPostEvents() {}
void EmptyFlagEvents() {}
void EmptyObjectEvents() {}
void EmptyCharacterEvents() {}
void EmptyRegionEvents() {}
void EmptyTeamEvents() {}
void EmptyTimerEvents() {}
