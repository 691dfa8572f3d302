// Stand-in for the mobile unit controller until the AI's agents are built: a plain UnitController
// (it thinks once a second and plans nothing).
#include "Source/ai/UnitMobileController.h"
