// OvEffectObject: one running instance of an effect class, a cooperative task
// with a handle id. It is placed at a point, a matrix, an object or an
// object's hardpoint, follows what it is attached to (the task recomputes its
// world matrix every frame) and ends itself when removed: Remove marks it and
// the next scheduler pass destroys it, so a stale KtlHandleRef reads null.
//
//   OvEffectObject* e = effectClass->CreateInstance();   // null when none can be had
//   e->PlaceAtPoint(&frame, true);         // follows `frame`, which the caller keeps alive
//   e->PlaceAtPointUpright(&point, false); // once, world axes: nothing is kept
//   e->AttachToObject(soldier);            // follows it by handle; ends when it dies
//   e->Remove();
//
// Placement calls take their frames and positions by pointer: a following
// instance keeps the pointer (not a copy), a one-shot placement keeps none. The
// optional local offset is copied into a block of the offset-matrix pool;
// passing &IdentityMatrix (the address, not the value) or null means none.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandled.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class CollisionObject;
class Entity;
class MemoryPool;
class OvEffectClass;

// The shared identity: its address passed as a local matrix means no offset.
extern const Matrix4 IdentityMatrix;

class OvEffectObject : public Thread, public KtlHandled {
public:
    enum Flags : uint32_t {
        kFollowing = 1,      // the world matrix is recomputed on every run
        kByHandle = 2,       // attached to a game object checked by its handle id
        kPositionOnly = 4,   // the placement is a Vector3; the rotation rows stay as preset
        kSelfUpdating = 8,   // runs every frame even when placed once
        kRemoved = 16,
    };

    explicit OvEffectObject(OvEffectClass* cls);
    ~OvEffectObject() override;

    bool Run(float timeStep) override;
    virtual bool IsActive() const;
    // Resumes the task (when it follows something or updates itself).
    virtual void Activate();
    // Pauses the task.
    virtual void Deactivate();
    // Ends the instance at the next scheduler pass (do not use it after that pass).
    virtual void Remove();
    // Concrete kinds react to a new world matrix.
    virtual void OnTransformChanged() {}
    // On a network client: moves the world matrix to where the client draws the followed object.
    virtual void FollowAttachedObject();

    // Placement (a null entity does nothing).
    void AttachToObject(Entity* entity);
    void AttachToObjectWithOffset(Entity* entity, const Matrix4* local);
    // `frame` is in the entity's space and kept by pointer.
    void AttachToObjectAtPoint(Entity* entity, const Matrix4* frame);
    void AttachToObjectHardpoint(Entity* entity, uint32_t hardpoint, const Matrix4* local = &IdentityMatrix);
    void PlaceAtObjectHardpoint(Entity* entity, uint32_t hardpoint);
    // PlaceAtObjectHardpoint in two halves, for a caller that places several effects at one object every
    // frame: the object's placement base (null: it has none, and placing keeps the world matrix), its pose
    // and a hardpoint's matrix in that pose (null: the base's own frame) are looked up once.
    static const CollisionObject* PlacementBase(Entity* entity);
    static const Matrix4* FindHardpoint(const BoneMatrixTable* pose, uint32_t hardpoint);
    void PlaceAtBase(const CollisionObject* base, const Matrix4* hardpoint);
    void PlaceAtPoint(const Matrix4* frame, bool follow);
    void PlaceAtPointWithOffset(const Matrix4* frame, const Matrix4* local, bool follow);
    // World-aligned axes; only the translation follows the position.
    void PlaceAtPointUpright(const Vector3* position, bool follow);
    void PlaceAtPointFacing(const Vector3* position, const Vector3& direction, bool follow);
    void SetMatrix(const Matrix4& matrix);
    void SetPosition(const Vector3& position);
    void SetDirection(const Vector3& direction);
    void SetLocalMatrix(const Matrix4* local);
    // Keeps the world matrix and drops every pointer and attachment (an owner
    // that placed by pointer calls it before it goes, then Remove).
    void StopFollowing();
    // The attached object (may be stale for one attached without a handle).
    Entity* GetAttachedObject() const { return attached_; }
    void SetAttachedObjectUnchecked(Entity* entity);

    OvEffectClass* GetEffectClass() const { return class_; }
    const Matrix4& GetWorldMatrix() const { return world_; }
    uint32_t GetFlags() const { return flags_; }
    const Matrix4* GetLocalMatrix() const { return local_; }
    const void* GetPlacementData() const { return placement_; }

    // Instances alive (tests).
    static int GetLiveCount();
    // The live instance at `address` that is not removed, else null (the address itself is never read).
    static OvEffectObject* FindLive(const void* address);
    // Destroys every instance at once (the level's effects go at its unload).
    static void DestroyAll();
    // Forgets the instances in [begin, end) or in the per-load heaps (they went with them).
    static void ForgetIn(const void* begin, const void* end);
    static MemoryPool& GetOffsetMatrixPool();
    // The offset-matrix pool's layout: 64 elements, then one at a time.
    static void InitMatrixPool();

protected:
    void ComputeWorldMatrix(const Matrix4* localOnce = nullptr);
    void UpdatePlacement(const Matrix4* local);
    bool HandleMatches() const;
    void DropAttachment();
    void SetFlag(uint32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
    void ClearFlagsKeepingRemoved(uint32_t value) { flags_ = value; }
    Matrix4& World() { return world_; }
    // Out of the live list (the shared proxy, which outlives every level).
    void LeaveLiveList();

private:
    bool BeginAttach(Entity* entity);
    void FreeLocal();

    OvEffectClass* class_;
    uint32_t flags_ = 0;
    Entity* attached_ = nullptr;
    const KtlHandled* handleObject_ = nullptr;
    int32_t attachedId_ = 0;
    uint32_t attachedSlot_ = 0;
    const void* placement_ = nullptr;
    Matrix4* local_ = nullptr;
    Matrix4 world_ = Matrix4::Identity();
    bool active_ = true;
    bool unlisted_ = false;
    OvEffectObject* nextLive_ = nullptr;
    OvEffectObject* prevLive_ = nullptr;
};
