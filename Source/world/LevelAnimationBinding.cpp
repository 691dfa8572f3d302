// The level animations' bindings of named objects to their group slots and hierarchies.
#include "Source/collision/CollisionObject.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimation.h"
#include "Source/world/PAAnimationGroup.h"
#include "Source/world/PAHierarchy.h"
#include "base/MemHeap.h"

namespace {
int s_unbinds = 0;
AnimatedObjectTeamQuery s_teamQuery = nullptr;

// The tables hold only what the level read and the level's objects.
void DropLevelTables(const void*, const void*) { ClearLevelAnimations(); }
}  // namespace

// Group slots take the matrix as the base their animations start from; hierarchies take the object
// alone. Both tables must hear of the object, since a group's Run moves the slot's object and then
// asks PAHierarchy to move the children under the same name.
void BindAnimatedObject(uint32_t objectId, CollisionObject* object, const Matrix4& matrix) {
    PAAnimationGroup::BindObject(objectId, object, matrix);
    PAHierarchy::BindObject(objectId, object);
}

void UnbindAnimatedObject(CollisionObject* object) {
    if (object == nullptr) return;
    // A null object has returned by now and is not counted.
    ++s_unbinds;
    PAAnimationGroup::UnbindObject(object);
    PAHierarchy::UnbindObject(object);
}

void RebindAnimatedObject(uint32_t objectId, CollisionObject* object) {
    PAAnimationGroup::RebindObject(objectId, object);
    PAHierarchy::RebindObject(objectId, object);
}

int GetUnbindAnimatedObjectCount() { return s_unbinds; }

void SetAnimatedObjectTeamQuery(AnimatedObjectTeamQuery query) { s_teamQuery = query; }

// Without a query the answer is 0, so the hold on teamed objects in PAAnimationGroup::Run never
// takes effect.
int32_t GetAnimatedObjectTeam(const CollisionObject& object) { return s_teamQuery != nullptr ? s_teamQuery(object) : 0; }

void ClearLevelAnimations() {
    PAAnimationGroup::ClearAll();
    PAAnimation::ClearAll();
    PAHierarchy::ClearAll();
}

void ClearLevelAnimationsWithLevel() {
    // The initialiser of a local static runs once, so repeated calls add a single hook.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropLevelTables);
    (void)s_hooked;
}
