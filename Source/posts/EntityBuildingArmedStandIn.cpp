// Stand-in for the armed buildings' turret slots until armed buildings are built: no slot holds a turret.
#include "Source/posts/EntityBuildingArmed.h"

bool GetArmedBuildingTurretSlot(GameObject*, int, ArmedBuildingTurretSlot*) { return false; }
