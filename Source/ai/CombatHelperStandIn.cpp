// Stand-in for the combat helper's target test until the combat helper is built: no target may be attacked.
#include "Source/ai/AIUtil.h"

bool CanAttack(UnitController*, GameObject*) { return false; }
