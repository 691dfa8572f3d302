// Stand-ins of the scene services until the scene subsystem is built.
#include "Graphics/scene/SceneServices.h"

// The renderer's camera debug mode: never on without the scene subsystem.
bool IsCameraDebugActive() { return false; }
