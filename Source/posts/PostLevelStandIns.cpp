// Stand-in for the level-scoped hooks of objects and command posts until that subsystem is built: each hook does
// nothing, and no object is interactive yet (use distance 0).
#include "Source/posts/PostLevelServices.h"

float GetInteractiveUseDistance(const GameObject*) { return 0.0f; }
