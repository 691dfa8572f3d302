// Aimer: turns one weapon mount of a controllable (a soldier's arms, a
// turret, a gun on a turret) towards the owner's aim point within the pitch
// and yaw limits and turn rates of its AimerDesc, cycles the mount's barrels,
// recoils them and enters the mount and barrel matrices into the owner's
// bone table. Stacked mounts are a chain of aimers, one per desc of the
// class's desc chain (the last aimer's next is the first); each is a task
// that runs once a frame, the deeper mounts after those they sit on. For an
// AI owner the wanted direction is smoothed by a difficulty-bound angular
// acceleration: that is where a bot's aim quality comes from.
//
//   Aimer* a = new (std::nothrow) Aimer(desc, owner, &owner->GetMatrix(), bones, nullptr);   // pool "Aimer"
//   a->StartChain();                          // every aimer of the chain runs each frame
//   a->AttachWeapon(weapon);
//   if (a->CanFire()) { fire; a->AdvanceBarrel(true, &a); }   // a: the aimer that fires next
//   soldierAimer.SetAimPoints(muzzle, direction);           // aimed by its owner: never turns itself
//   delete a;                                  // the whole chain, back to the pool
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/ai/AimerDesc.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class Controllable;
class MemoryPool;
class Weapon;

class Aimer : public Thread {
public:
    static constexpr float kAIJumpAngle = 0.5235988f;   // an AI's aim jumps to within 30 degrees at once

    // `desc` (not owned) and the chain behind it; `baseMatrix`: what the mount
    // sits on, normally the owner's world matrix (null: identity); `bones`:
    // the owner's bone table or null; `chainFirst`: null for a chain's first.
    Aimer(const AimerDesc* desc, Controllable* owner, const Matrix4* baseMatrix, BoneMatrixTable* bones,
          Aimer* chainFirst);
    // Deletes the chain's later aimers first.
    ~Aimer() override;
    Aimer(const Aimer&) = delete;
    Aimer& operator=(const Aimer&) = delete;

    // Memory from the pool "Aimer": null when it is full.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    // An aimer held by value (a soldier's own) is not from the pool.
    static void* operator new(size_t, void* place) noexcept { return place; }
    static MemoryPool& GetPool();

    bool Run(float timeStep) override;

    // Every aimer of the chain at priority -(bone depth) - 20, group 1.
    void StartChain();
    void StopChain();
    void AttachWeapon(Weapon* weapon);
    Weapon* GetWeapon() const { return weapon_; }
    // Sets the fire point, the world pivot and the direction and stops the
    // aimer's own turning (a soldier's own aim, network replication).
    void SetAimPoints(const Vector3& firePoint, const Vector3& direction);
    void SetPaused(bool paused) { paused_ = paused ? 1 : 0; }
    void ClearPaused() {
        paused_ = 0;
        pausedDt_ = 0.0f;
    }
    bool IsPaused() const { return paused_ != 0; }
    float GetPausedDt() const { return pausedDt_; }
    // On target, or allowed to fire at a limit.
    bool CanFire() const;
    const Vector3& GetDrift() const { return drift_; }
    void SetDrift(const Vector3& drift) { drift_ = drift; }

    // After a shot (fired: the barrel recoils) the next barrel; past the last,
    // barrel 0 and the next aimer of the chain not skipped in the cycle (this
    // one after a full round) into *next, and true.
    bool AdvanceBarrel(bool fired, Aimer** next);
    // The chain's mount and barrel matrices into the table (only this aimer's with onlyFirst).
    void UpdateNodeMatrices(const Matrix4& inverseEntityMatrix, BoneMatrixTable* bones, bool onlyFirst);
    // Where to aim for a shot of the weapon from the fire point to meet a
    // target at `target` moving at `velocity`: straight shots lead by the
    // meeting time, ballistic ones also rise by the drop. False when a
    // ballistic target is out of reach (the point still moved) or needs a
    // negative time; a non-finite input gives the target point unchanged.
    bool ComputeLead(const Vector3& target, const Vector3& velocity, Vector3* aimPoint) const;

    // The firing frame: forward the aim direction, at the fire point.
    void GetFiringFrame(Matrix4* out) const;
    const Vector3& GetFirePoint() const { return firePoint_; }
    const Vector3& GetAimDirection() const { return aimDirection_; }
    const Vector3& GetFirePointChange() const { return firePointChange_; }
    const Vector3& GetWorldPivot() const { return worldPivot_; }
    float GetPitch() const { return pitch_; }
    float GetYaw() const { return yaw_; }
    bool IsOnTarget() const { return onTarget_ != 0; }
    bool IsSnapped() const { return snapped_ != 0; }
    int32_t GetBarrelCount() const { return desc_ != nullptr ? desc_->barrelCount : 0; }
    int32_t GetBarrel() const { return barrel_; }
    // The barrel a peer's weapon state names (outside the barrels: ignored).
    void SetBarrel(int32_t barrel) {
        if (barrel >= 0 && barrel < GetBarrelCount()) barrel_ = barrel;
    }
    float GetRecoil(int32_t barrel) const;
    uint32_t GetBarrelsFired() const { return barrelsFired_; }
    Aimer* GetNextInChain() const { return next_; }
    const AimerDesc* GetDesc() const { return desc_; }
    const Matrix4& GetMountMatrix() const { return mountMatrix_; }
    const Matrix4& GetBarrelMatrix(int32_t barrel) const;

    // The wanted direction of an AI owner smoothed from `current`: a turn of
    // more than 30 degrees jumps to 30 degrees first (drift cleared), then
    // the drift closes with at most `maxAcceleration` (rad/s^2), damped by
    // `damping`. Public for the aimer's tests.
    Vector3 SmoothTowards(const Vector3& current, const Vector3& wanted, float dt, float maxAcceleration,
                          float damping);

private:
    // The base frame of the mount: pivot rotation x base matrix, at the world pivot.
    Matrix4 PivotFrame() const;
    struct Limits {
        float pitchMin, pitchMax, yawMin, yawMax;
        bool wraps;
    };
    // The mount's limits (the description's, or those of what the owner's
    // character uses); false while a player aims freely.
    bool GetLimits(Limits* out) const;
    void ApplyLimits();
    void UpdateFirePoint();
    bool IsAIOwned() const;

    Aimer* next_ = nullptr;
    bool ownsNext_ = false;
    const AimerDesc* desc_;
    Controllable* owner_;
    const Matrix4* baseMatrix_;
    uint8_t onTarget_ = 1;
    uint8_t snapped_ = 0;
    Vector3 pivot_{0.0f, 0.0f, 0.0f};
    float pitch_ = 0.0f;
    float yaw_ = 0.0f;
    Vector3 aimDirection_{0.0f, 0.0f, 1.0f};
    Quaternion pivotRotation_{};
    Vector3 worldPivot_{0.0f, 0.0f, 0.0f};
    Vector3 previousWorldPivot_{0.0f, 0.0f, 0.0f};
    Vector3 firePoint_{0.0f, 0.0f, 0.0f};
    Vector3 firePointChange_{0.0f, 0.0f, 0.0f};
    Vector3 drift_{0.0f, 0.0f, 0.0f};
    Matrix4 mountMatrix_ = Matrix4::Identity();
    Matrix4 barrelMatrices_[AimerDesc::kMaxBarrels];
    BoneMatrixTable* bones_;
    float recoil_[AimerDesc::kMaxBarrels] = {};
    int32_t barrel_ = 0;
    uint32_t barrelsFired_ = 0;
    Weapon* weapon_ = nullptr;
    uint8_t paused_ = 0;
    float pausedDt_ = 0.0f;
};
