// Stand-in for the level animations' object bindings until the animation manager is built: no animation is read, so none targets an object; unbinding counts the calls.
#include "Source/world/LevelAnimations.h"

namespace {
int s_unbinds = 0;
}  // namespace

void UnbindAnimatedObject(CollisionObject* object) {
    if (object != nullptr) ++s_unbinds;
}

int GetUnbindAnimatedObjectCount() { return s_unbinds; }
