/*
 * A mirror is built from its source's collision classes and model, entered in a fixed table, given
 * the source's bounds and registered as static. Position and matrix are forwarded to the source on
 * each call, while bounds are copies that age until the next UpdateBounds. Mirrors leave the table
 * through their destructor or, when a level's heaps go, through the discard hook.
 */
#include "Source/net/NetCollisionObject.h"

#include <new>

#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/world/LevelAnimations.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr int kMaxMirrors = 512;
NetCollisionObject* s_mirrors[kMaxMirrors] = {};
int s_count = 0;

// Moves the last entry into the gap, so order is not kept and the entry now at `index` is a
// different mirror.
void Forget(int index) {
    s_mirrors[index] = s_mirrors[--s_count];
    s_mirrors[s_count] = nullptr;
}

const CollisionObject& BodyOf(const GameObject* source) { return *source; }

// Runs from the back so that the entry Forget moves into the gap has already been checked. The
// mirrors are not deleted, as their memory goes with the span.
void DropMirrorsIn(const void* begin, const void* end) {
    for (int i = s_count - 1; i >= 0; --i)
        if (LiesInSpan(s_mirrors[i], begin, end)) Forget(i);
}

}  // namespace

NetCollisionObject::NetCollisionObject(GameObject* source)
    : CollisionObject(BodyOf(source).GetCollisionClass(), BodyOf(source).GetModel(),
                      BodyOf(source).GetColliderClass(), BodyOf(source).GetCollideeClass()) {
    source_.Set(source);
    lastMatrix_ = source->GetMatrix();
}

NetCollisionObject::~NetCollisionObject() {
    UnbindAnimatedObject(this);
    Unregister();
    for (int i = 0; i < s_count; ++i)
        if (s_mirrors[i] == this) {
            Forget(i);
            break;
        }
}

GameObject* NetCollisionObject::GetSource() const { return source_.Get(); }

const Vector3& NetCollisionObject::GetPosition() const { return GetMatrix().Row(3); }

void NetCollisionObject::SetPosition(const Vector3& position) {
    if (GameObject* s = GetSource()) s->SetPosition(position);
}

void NetCollisionObject::SetMatrix(const Matrix4& matrix) {
    if (GameObject* s = GetSource()) s->SetMatrix(matrix);
}

const Matrix4& NetCollisionObject::GetMatrix() const {
    if (const GameObject* s = GetSource()) return s->GetMatrix();
    // With the source gone, the matrix from the last UpdateBounds keeps the position defined.
    return lastMatrix_;
}

bool NetCollisionObject::IsCollisionEnabled() const { return !IsNetParticipant(); }

void NetCollisionObject::UpdateBounds() {
    GameObject* s = GetSource();
    if (s == nullptr) return;
    CollisionObject& body = *s;
    // The source refreshes its own bounds first; the copies below would otherwise be a step old.
    body.UpdateBounds();
    lastMatrix_ = s->GetMatrix();
    SetCenter(body.GetBoundCenter());
    SetBoundRadius(body.GetBoundRadius());
    SetGridRadius(body.GetGridRadius());
    SetWorldBox(body.GetWorldMin(), body.GetWorldMax());
}

NetCollisionObject* CreateNetCollisionObject(GameObject* source) {
    // The static initialiser adds the hook once, on the first call.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropMirrorsIn);
    (void)s_hooked;
    if (source == nullptr) return nullptr;
    if (s_count >= kMaxMirrors) {
        SK_LOG(LOG_WARNING, "collision mirrors: %d made, %s gets none", kMaxMirrors, source->GetTypeName());
        return nullptr;
    }
    NetCollisionObject* mirror = new (std::nothrow) NetCollisionObject(source);
    if (mirror == nullptr) return nullptr;
    s_mirrors[s_count++] = mirror;
    // Bounds come before registration, so the mirror does not enter the static list without a box.
    mirror->UpdateBounds();
    mirror->RegisterAsStatic();
    RebindAnimatedObject(source->GetObjectId(), mirror);
    return mirror;
}

// The loop ends because each destructor takes its mirror out of the table and lowers s_count.
void DestroyNetCollisionObjects() {
    while (s_count > 0) delete s_mirrors[s_count - 1];
}

int GetNetCollisionObjectCount() { return s_count; }
