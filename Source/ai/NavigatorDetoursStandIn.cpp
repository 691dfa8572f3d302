// Stand-in for the power-up items' and hint nodes' side of the navigators' detours until they are built:
// no power-up and no pause hint is ever found.
#include "Source/ai/NavigatorDetours.h"

bool FindPowerupDetour(GameObject*, Vector3*) { return false; }
bool FindPauseHint(GameObject*, const Vector3&, Vector3*) { return false; }
