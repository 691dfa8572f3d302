/*
 * Places effect instances in the world and keeps those that follow something up to date. A
 * placement call records the source (an entity, a pointer to a frame or position, or both) and the
 * flags, then UpdatePlacement either starts the task, whose Run recomputes the matrix, or computes
 * it once and drops the source. ComputeWorldMatrix combines offset, placement and base for both
 * cases. Live instances are linked in one list, which the lookup and bulk destruction walk, and
 * offsets live in a shared pool.
 */
#include "Source/effects/OvEffectObject.h"

#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/InterpolationSlots.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/VectorMath.h"

const Matrix4 IdentityMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

namespace {

MemoryPool s_offsetPool("OvEffectObject::OffsetMatrix", sizeof(Matrix4));
int s_live = 0;
// Head of a doubly linked list threaded through the instances themselves; s_live must change with
// every link and unlink.
OvEffectObject* s_first = nullptr;

bool IsNoOffset(const Matrix4* local) { return local == nullptr || local == &IdentityMatrix; }

// A game object is its own collision object, other entities need geometry that has one, and the
// rest give null, which leaves an attached effect's world matrix as it was.
const CollisionObject* CollisionOf(Entity* entity) {
    if (GameObject* go = entity->AsGameObject()) return go;
    auto* geometry = dynamic_cast<EntityGeometry*>(entity);
    return geometry != nullptr ? geometry->GetCollisionObject() : nullptr;
}

// The pose a hardpoint is looked up in (a hardpoint 0 needs none).
const BoneMatrixTable* PoseOf(const CollisionObject* co, uint32_t hardpoint) {
    return hardpoint != 0 && co != nullptr ? co->GetPose() : nullptr;
}

}  // namespace

MemoryPool& OvEffectObject::GetOffsetMatrixPool() { return s_offsetPool; }

void OvEffectObject::InitMatrixPool() { s_offsetPool.SetLayout(64, sizeof(Matrix4), 0); }

// New instances go to the head of the list. The task is not started here; a following placement,
// Activate or Remove does that.
OvEffectObject::OvEffectObject(OvEffectClass* cls) : class_(cls) {
    ++s_live;
    nextLive_ = s_first;
    if (s_first != nullptr) s_first->prevLive_ = this;
    s_first = this;
}

OvEffectObject::~OvEffectObject() {
    FreeLocal();
    // An instance that left the list earlier must not be counted down a second time.
    if (!unlisted_) LeaveLiveList();
    Stop();
}

int OvEffectObject::GetLiveCount() { return s_live; }

OvEffectObject* OvEffectObject::FindLive(const void* address) {
    // Only listed instances are read, and the address is merely compared, so a dangling pointer
    // may be passed in.
    for (OvEffectObject* e = s_first; e != nullptr; e = e->nextLive_)
        if (e == address) return (e->flags_ & kRemoved) == 0 ? e : nullptr;
    return nullptr;
}

void OvEffectObject::LeaveLiveList() {
    if (prevLive_ != nullptr) prevLive_->nextLive_ = nextLive_;
    else if (s_first == this) s_first = nextLive_;
    if (nextLive_ != nullptr) nextLive_->prevLive_ = prevLive_;
    prevLive_ = nextLive_ = nullptr;
    --s_live;
    unlisted_ = true;
}

void OvEffectObject::DestroyAll() {
    // Ends only because the destructor unlinks the head. Instances that left the list are not
    // reached and survive.
    while (s_first != nullptr) {
        OvEffectObject* e = s_first;
        e->Stop();
        delete e;
    }
}

// Unlinks without running destructors or writing to the forgotten instances, but it still reads
// their links, so their memory must be readable when this is called. From A, B, C with B
// forgotten, A and C end up linked to each other.
void OvEffectObject::ForgetIn(const void* begin, const void* end) {
    for (OvEffectObject* e = s_first; e != nullptr;) {
        OvEffectObject* next = e->nextLive_;
        if (LiesInSpan(e, begin, end) || MemHeapIsLevelHeap(MemHeapOf(e))) {
            if (e->prevLive_ != nullptr) e->prevLive_->nextLive_ = next;
            else s_first = next;
            if (next != nullptr) next->prevLive_ = e->prevLive_;
            --s_live;
        }
        e = next;
    }
}

bool OvEffectObject::IsActive() const { return active_ && (flags_ & kRemoved) == 0; }

// Slot, id and pointer must all still agree. Without a handle attachment the answer is false.
bool OvEffectObject::HandleMatches() const {
    return handleObject_ != nullptr && KtlHandled::IsLive(attachedSlot_, attachedId_, handleObject_);
}

// Leaves flags_ alone. If kFollowing and kByHandle stay set, the next Run finds no matching handle
// and ends the following.
void OvEffectObject::DropAttachment() {
    attached_ = nullptr;
    handleObject_ = nullptr;
    attachedId_ = 0;
    attachedSlot_ = 0;
}

void OvEffectObject::FreeLocal() {
    if (local_ == nullptr) return;
    s_offsetPool.Free(local_);
    local_ = nullptr;
}

// Stores a bare pointer with no handle to test, so the entity must outlive the attachment.
void OvEffectObject::SetAttachedObjectUnchecked(Entity* entity) {
    DropAttachment();
    attached_ = entity;
}

// Shared start of the attach calls: clears the old placement flags but keeps kSelfUpdating and
// kRemoved, so 15 becomes 8. A handle id of 0 means there is no handle, and the entity is then
// held unchecked. The caller must set placement_ itself, since the old pointer is still there.
bool OvEffectObject::BeginAttach(Entity* entity) {
    if (entity == nullptr) return false;
    flags_ &= ~(kFollowing | kByHandle | kPositionOnly);
    GameObject* go = entity->AsGameObject();
    if (go != nullptr && go->GetHandleId() != 0) {
        DropAttachment();
        attached_ = go;
        handleObject_ = go;
        attachedId_ = go->GetHandleId();
        attachedSlot_ = go->GetHandleSlot();
        flags_ |= kByHandle;
    } else {
        SetAttachedObjectUnchecked(entity);
    }
    return true;
}

const CollisionObject* OvEffectObject::PlacementBase(Entity* entity) {
    return entity != nullptr ? CollisionOf(entity) : nullptr;
}

const Matrix4* OvEffectObject::FindHardpoint(const BoneMatrixTable* pose, uint32_t hardpoint) {
    if (hardpoint == 0) return nullptr;
    // The model skeleton's bones answer none until skeleton look-ups are built.
    return pose != nullptr ? pose->Find(hardpoint) : nullptr;
}

void OvEffectObject::AttachToObject(Entity* entity) { AttachToObjectWithOffset(entity, &IdentityMatrix); }

void OvEffectObject::AttachToObjectWithOffset(Entity* entity, const Matrix4* local) {
    if (!BeginAttach(entity)) return;
    placement_ = nullptr;
    flags_ |= kFollowing;
    UpdatePlacement(local);
}

void OvEffectObject::AttachToObjectAtPoint(Entity* entity, const Matrix4* frame) {
    if (!BeginAttach(entity)) return;
    placement_ = frame;
    flags_ |= kFollowing;
    UpdatePlacement(&IdentityMatrix);
}

void OvEffectObject::AttachToObjectHardpoint(Entity* entity, uint32_t hardpoint, const Matrix4* local) {
    if (!BeginAttach(entity)) return;
    // An unknown hardpoint gives null, and the effect then sits on the object's own frame. A found
    // matrix is kept by pointer and read again on later runs, so it must stay at its address.
    placement_ = FindHardpoint(PoseOf(CollisionOf(entity), hardpoint), hardpoint);
    flags_ |= kFollowing;
    UpdatePlacement(local);
}

void OvEffectObject::PlaceAtObjectHardpoint(Entity* entity, uint32_t hardpoint) {
    if (entity == nullptr) return;
    const CollisionObject* base = CollisionOf(entity);
    PlaceAtBase(base, FindHardpoint(PoseOf(base, hardpoint), hardpoint));
}

// Placed once: nothing followed or kept, no offset; the world matrix is the hardpoint on the base's frame.
// An idle task stops, unless the base is a game object with a handle (attached by handle until placed).
void OvEffectObject::PlaceAtBase(const CollisionObject* base, const Matrix4* hardpoint) {
    flags_ &= ~(kFollowing | kByHandle | kPositionOnly);
    // Zero here means neither self-updating nor removed. A removed instance must keep its task,
    // because Run is where the removal takes effect.
    if (flags_ == 0 && IsRunning()) {
        const GameObject* go = base != nullptr ? base->AsGameObject() : nullptr;
        if (go == nullptr || go->GetHandleId() == 0) Stop();
    }
    FreeLocal();
    DropAttachment();
    placement_ = nullptr;
    if (base == nullptr) return;
    // Matrices apply from left to right: first the hardpoint within the object, then the object in
    // the world.
    world_ = hardpoint != nullptr ? *hardpoint * base->GetMatrix() : base->GetMatrix();
    OnTransformChanged();
}

void OvEffectObject::PlaceAtPoint(const Matrix4* frame, bool follow) { PlaceAtPointWithOffset(frame, &IdentityMatrix, follow); }

void OvEffectObject::PlaceAtPointWithOffset(const Matrix4* frame, const Matrix4* local, bool follow) {
    flags_ &= ~(kFollowing | kByHandle | kPositionOnly);
    DropAttachment();
    placement_ = frame;
    if (follow) flags_ |= kFollowing;
    UpdatePlacement(local);
}

void OvEffectObject::PlaceAtPointUpright(const Vector3* position, bool follow) {
    flags_ &= ~(kFollowing | kByHandle | kPositionOnly);
    DropAttachment();
    placement_ = position;
    if (follow) flags_ |= kFollowing;
    flags_ |= kPositionOnly;
    // The axes are set before the update because a position-only placement writes just the
    // translation row.
    world_.Row(0) = Vector3(1, 0, 0);
    world_.Row(1) = Vector3(0, 1, 0);
    world_.Row(2) = Vector3(0, 0, 1);
    world_.m[0][3] = world_.m[1][3] = world_.m[2][3] = 0.0f;
    UpdatePlacement(&IdentityMatrix);
}

void OvEffectObject::PlaceAtPointFacing(const Vector3* position, const Vector3& direction, bool follow) {
    flags_ &= ~(kFollowing | kByHandle | kPositionOnly);
    DropAttachment();
    placement_ = position;
    if (follow) flags_ |= kFollowing;
    flags_ |= kPositionOnly;
    // Copied first, as the matrix it comes from is rebuilt by the next call.
    const Vector3 at = world_.Row(3);
    MakeFrameFromForward(&world_, direction, Vector3(0, 1, 0), at);
    UpdatePlacement(&IdentityMatrix);
}

// An offset block, if there is one, is kept until a later placement or the destructor frees it.
void OvEffectObject::StopFollowing() {
    flags_ &= ~(kFollowing | kByHandle | kPositionOnly);
    DropAttachment();
    placement_ = nullptr;
    if (flags_ == 0 && IsRunning()) Stop();
}

// On a following instance this lasts only until the next run recomputes the matrix.
void OvEffectObject::SetMatrix(const Matrix4& matrix) {
    world_ = matrix;
    OnTransformChanged();
}

void OvEffectObject::SetPosition(const Vector3& position) {
    world_.Row(3) = position;
    world_.m[3][3] = 1.0f;
    OnTransformChanged();
}

void OvEffectObject::SetDirection(const Vector3& direction) {
    const Vector3 at = world_.Row(3);
    MakeFrameFromForward(&world_, direction, Vector3(0, 1, 0), at);
    OnTransformChanged();
}

// Shared end of the placement calls, which must have set the flags, attachment and placement_
// before. A following instance gets its matrix at once and then its task; a one-shot placement is
// computed and its sources are forgotten.
void OvEffectObject::UpdatePlacement(const Matrix4* local) {
    if ((flags_ & kFollowing) != 0) {
        SetLocalMatrix(local);
        if (!IsRunning()) Start(0, 0);
        return;
    }
    if (flags_ == 0 && IsRunning()) Stop();
    // A block already held is reused or freed; otherwise the offset is used directly for this one
    // computation and no pool block is taken.
    if (local_ != nullptr) SetLocalMatrix(local);
    else if (IsNoOffset(local)) ComputeWorldMatrix();
    else ComputeWorldMatrix(local);
    // Cleared only now, because the computation above reads these flags and the pointers.
    flags_ &= ~(kByHandle | kPositionOnly);
    DropAttachment();
    placement_ = nullptr;
}

void OvEffectObject::SetLocalMatrix(const Matrix4* local) {
    if (IsNoOffset(local)) {
        FreeLocal();
    } else {
        if (local_ == nullptr) {
            void* block = s_offsetPool.Allocate();
            // With no block to be had, the world matrix stays as it was.
            if (block == nullptr) return;
            local_ = new (block) Matrix4;
        }
        *local_ = *local;
    }
    if ((flags_ & kByHandle) != 0) {
        if (attached_ == nullptr) return;
        // Checked before the object is used: a dead one is dropped and the last world matrix
        // stays.
        if (!HandleMatches()) {
            DropAttachment();
            return;
        }
    }
    ComputeWorldMatrix();
}

// Builds the world matrix as offset, then placement, then base. A one-time offset takes precedence
// over the stored one. When a handle no longer matches or no source is set, the previous matrix
// stays and OnTransformChanged is not called.
void OvEffectObject::ComputeWorldMatrix(const Matrix4* localOnce) {
    const Matrix4* local = localOnce != nullptr ? localOnce : local_;
    const bool positionOnly = (flags_ & kPositionOnly) != 0;
    if (attached_ != nullptr) {
        const CollisionObject* base = nullptr;
        if ((flags_ & kByHandle) != 0) {
            if (!HandleMatches()) {
                DropAttachment();
                return;
            }
            base = static_cast<GameObject*>(attached_);
        } else {
            base = CollisionOf(attached_);
        }
        if (base == nullptr) return;
        world_ = base->GetMatrix();
        if (positionOnly) {
            if (placement_ == nullptr) return;
            Vector3 p = *static_cast<const Vector3*>(placement_);
            if (local != nullptr) p = p + local->Row(3);
            Vector3 d;
            // The point is in the object's space: it is turned by the object's axes and then added
            // to its position. For an unrotated object at (10, 0, 0), the point (1, 2, 0) gives
            // (11, 2, 0).
            TransformDirection(&d, p, world_);
            world_.Row(3) = world_.Row(3) + d;
        } else {
            if (placement_ != nullptr) world_ = *static_cast<const Matrix4*>(placement_) * world_;
            if (local != nullptr) world_ = *local * world_;
        }
        OnTransformChanged();
        return;
    }
    if (placement_ == nullptr) return;
    if (positionOnly) {
        Vector3 p = *static_cast<const Vector3*>(placement_);
        // Only the offset's translation counts here: the point (5, 0, 2) with an offset of (0, 1,
        // 0) gives (5, 1, 2).
        if (local != nullptr) p = p + local->Row(3);
        world_.Row(3) = p;
        world_.m[3][3] = 1.0f;
    } else {
        const Matrix4& frame = *static_cast<const Matrix4*>(placement_);
        world_ = local != nullptr ? *local * frame : frame;
    }
    OnTransformChanged();
}

// Returning false ends the run. An instance that follows nothing keeps running without moving, as
// a self-updating one needs.
bool OvEffectObject::Run(float) {
    if ((flags_ & kRemoved) != 0) return false;
    if ((flags_ & kFollowing) == 0) return true;
    // Only an attachment by handle can be seen to have died; others are recomputed without a
    // check.
    if ((flags_ & kByHandle) == 0 || HandleMatches()) {
        ComputeWorldMatrix();
        return true;
    }
    // The followed object died.
    flags_ = 0;
    DropAttachment();
    placement_ = nullptr;
    Deactivate();
    return false;
}

void OvEffectObject::Activate() {
    active_ = true;
    // The trial Run brings the matrix up to date before the task starts. If the followed object
    // has died, Run deactivates the instance again and returns false, so active_ has to be set
    // before it.
    if (!IsRunning() && (flags_ & (kFollowing | kSelfUpdating)) != 0 && Run(0.0f)) Start(0, 0);
}

void OvEffectObject::Deactivate() {
    active_ = false;
    if (IsRunning()) Stop();
}

void OvEffectObject::Remove() {
    flags_ |= kRemoved;
    // An idle instance has to be started, or no Run would ever see the flag.
    if (!IsRunning()) Start(0, 0);
}

void OvEffectObject::FollowAttachedObject() {
    if ((flags_ & kByHandle) == 0 || !NetIsClient() || GetNetFrameLock() || !HandleMatches()) return;
    const auto* go = static_cast<const GameObject*>(attached_);
    Matrix4 rendered = go->GetMatrix();
    GetInterpolatedMatrix(go->GetInterpolationSlot(), &rendered);
    // Takes the effect into the object's space by its simulated matrix and back out by the drawn
    // one. Without rotation, an object at x 10 drawn at 9.5 moves an effect from 12 to 11.5.
    world_ = world_ * InvertRigidMatrix(go->GetMatrix()) * rendered;
    OnTransformChanged();
}
