// Stand-in for the level-scoped hooks of player control until that subsystem is built: each hook does nothing.
#include "Source/control/ControlLevelServices.h"

void CreateSpecialFont() {}
