// Stand-in for the soldier's reaction to its squad fighting around it until the soldier's side of it is built: the calls are counted.
#include "Source/soldier/EntitySoldier.h"

void EntitySoldier::OnSquadEngaged() { ++squadEngagedCount_; }
