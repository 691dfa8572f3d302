// The level animations' bindings of named objects to their group slots.
#include "Source/collision/CollisionObject.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimationGroup.h"

namespace {
int s_unbinds = 0;
}  // namespace

void BindAnimatedObject(uint32_t objectId, CollisionObject* object, const Matrix4& matrix) {
    PAAnimationGroup::BindObject(objectId, object, matrix);
}

void UnbindAnimatedObject(CollisionObject* object) {
    if (object == nullptr) return;
    ++s_unbinds;
    PAAnimationGroup::UnbindObject(object);
}

void RebindAnimatedObject(uint32_t objectId, CollisionObject* object) { PAAnimationGroup::RebindObject(objectId, object); }

int GetUnbindAnimatedObjectCount() { return s_unbinds; }
