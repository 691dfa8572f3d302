// Stand-in for the level-scoped hooks of the renderer device until that subsystem is built: each hook does nothing.
#include "Graphics/PC/RenderLevelServices.h"

void TakeScreenshot() {}
