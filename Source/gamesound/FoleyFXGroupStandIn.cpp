// Stand-in for the foley group list until the foley chunk reader is built: no group is read, so none is found.
#include "Source/gamesound/FoleyFXGroup.h"

const FoleyFXGroup* FindFoleyFXGroup(uint32_t) { return nullptr; }
void DeleteAllFoleyFXGroups() {}
void DeleteAllFoleyFX() {}
