// Stand-in for the HUD map's targets until the map is built: it counts the objects added and removed, nothing is shown.
#include "Source/hud/MapTargets.h"

namespace {
uint32_t s_targets = 0;
}

void MapAddTarget(GameObject* object, bool) {
    if (object != nullptr) ++s_targets;
}

void MapRemoveTarget(GameObject* object) {
    if (object != nullptr && s_targets > 0) --s_targets;
}

uint32_t GetMapTargetCount() { return s_targets; }
