// Stand-in for the game setting the soldier's frame asks before the settings hold it: spawn protection lasts 2 s.
#include "Source/soldier/SoldierUpdateServices.h"

int32_t GetSpawnProtectionSeconds() { return 2; }
