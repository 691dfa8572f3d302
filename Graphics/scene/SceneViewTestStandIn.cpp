// Stand-in for the renderer's per-view visibility of a scene object until the scene keeps per-view results: every
// object counts as seen.
#include "Graphics/scene/SceneServices.h"

bool IsSceneObjectInCurrentView(const RedSceneObject*) { return true; }
