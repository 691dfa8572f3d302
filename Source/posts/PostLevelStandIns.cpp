// Stand-in for the level-scoped hooks of objects and command posts until that subsystem is built: each hook does nothing.
#include "Source/posts/PostLevelServices.h"

void ResetDoorRegistry() {}

