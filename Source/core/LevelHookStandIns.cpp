// Stand-in for the add-on hook of a level load until add-ons are built: no add-on is selected.
#include "Source/core/LevelHooks.h"

void SelectAddOnForMission(uint32_t) {}
