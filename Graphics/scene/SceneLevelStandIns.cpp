// Stand-in for the level-scoped hooks of the scene renderer until that subsystem is built: each hook does nothing.
#include "Graphics/scene/SceneLevelServices.h"

void RefreshSceneSkinning() {}
