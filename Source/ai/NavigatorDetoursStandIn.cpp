// Stand-in for the power-up items' side of the navigators' detours until they are built: no power-up is
// ever found.
#include "Source/ai/NavigatorDetours.h"

bool FindPowerupDetour(GameObject*, Vector3*) { return false; }
