/*
 * Holds a mount's turn as two angles in the mount's own frame and derives the rest from them. A
 * frame in Run settles the pivot, then the wanted direction, then a rate-limited step; ApplyLimits
 * clamps the angles and rebuilds the aim direction, UpdateFirePoint places the muzzle on it, and
 * UpdateNodeMatrices hands the result to the bone table. The outcome feeds back, since the next
 * frame measures its wanted direction from the stored fire point and aim direction. Aimers are
 * linked in a ring whose forward links own their target and whose closing link does not.
 */
#include "Source/ai/Aimer.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannon.h"
#include "base/Geometry.h"
#include "base/MemoryPool.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Radians; a step smaller than this counts as no turn.
constexpr float kAngleEpsilon = 0.0001f;
// A squared distance: the pivot has to move 0.01 units before it forces an update.
constexpr float kPivotMoveSq = 0.0001f;
// A shot sets the recoil to 1.0, so a barrel is back in place after 0.25 seconds.
constexpr float kRecoilFall = 4.0f;   // recoil value per second

MemoryPool s_pool("Aimer", sizeof(Aimer));
const AimerDesc s_defaultDesc;

Vector3 TransformPoint(const Vector3& p, const Matrix4& m) {
    Vector3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// A limit range that does not hold 0 starts in its middle.
float StartAngle(float low, float high) { return low > 0.0f || high < 0.0f ? 0.5f * (low + high) : 0.0f; }

// The limit must not be negative, which is why Run passes the rates through fabs.
float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }

}  // namespace

MemoryPool& Aimer::GetPool() { return s_pool; }

// Being noexcept, a null from here makes the new expression skip the constructor and yield null,
// so callers must test the result. A class larger than a pool element is refused too.
void* Aimer::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void Aimer::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

// Builds the rest of the chain recursively, handing the first aimer down so that the last can
// close the ring. The fire point starts at the base matrix's origin and moves to the muzzle once
// UpdateFirePoint runs.
Aimer::Aimer(const AimerDesc* desc, Controllable* owner, const Matrix4* baseMatrix, BoneMatrixTable* bones,
             Aimer* chainFirst)
    : desc_(desc != nullptr ? desc : &s_defaultDesc), owner_(owner), baseMatrix_(baseMatrix), bones_(bones) {
    for (Matrix4& m : barrelMatrices_) m = Matrix4::Identity();
    const Matrix4 base = baseMatrix_ != nullptr ? *baseMatrix_ : Matrix4::Identity();
    pitch_ = StartAngle(desc_->pitchMin, desc_->pitchMax);
    yaw_ = StartAngle(desc_->yawMin, desc_->yawMax);
    TransformDirection(&aimDirection_, desc_->restDirection, base);
    pivot_ = desc_->pivotPosition;
    pivotRotation_ = desc_->pivotRotation;
    worldPivot_ = previousWorldPivot_ = TransformPoint(pivot_, base);
    firePoint_ = base.Row(3);
    Aimer* first = chainFirst != nullptr ? chainFirst : this;
    // Closes the ring for now; a lone aimer points at itself. A successor made below replaces this
    // link.
    next_ = first;
    if (desc_->GetNext() != nullptr) {
        // The pool running dry ends the chain here.
        if (Aimer* next = new (std::nothrow) Aimer(desc_->GetNext(), owner, baseMatrix, bones, first)) {
            next_ = next;
            ownsNext_ = true;
        }
    }
}

Aimer::~Aimer() {
    // Recursion ends at the aimer whose link leads back to the first, as that link is not owned.
    // Delete a chain through its first aimer: deleting a later one leaves the one before it with a
    // dangling next_.
    if (ownsNext_) delete next_;
}

bool Aimer::IsAIOwned() const { return owner_ != nullptr && owner_->GetPlayerIndex() < 0; }

Matrix4 Aimer::PivotFrame() const {
    Matrix4 rotation;
    D3DXMatrixRotationQuaternion(&rotation, &pivotRotation_);
    const Matrix4 base = baseMatrix_ != nullptr ? *baseMatrix_ : Matrix4::Identity();
    Matrix4 frame;
    // Pivot rotation first, then base. Run projects onto these rows to get the angles and
    // ApplyLimits goes back through them, so both must use the same frame.
    D3DXMatrixMultiply(&frame, &rotation, &base);
    frame.Row(3) = worldPivot_;
    frame(3, 3) = 1.0f;
    return frame;
}

void Aimer::StartChain() {
    Aimer* a = this;
    do {
        // Depth 2 gives -22 and depth 5 gives -25. A stacked mount looks up its parent bone in the
        // table, so the mount below must have entered its matrices first.
        a->Start(-a->desc_->boneDepth - 20, 1);
        a = a->next_;
    } while (a != nullptr && a != this);
}

void Aimer::StopChain() {
    Aimer* a = this;
    do {
        a->Stop();
        a = a->next_;
    } while (a != nullptr && a != this);
}

void Aimer::AttachWeapon(Weapon* weapon) {
    Aimer* a = this;
    do {
        a->weapon_ = weapon;
        a = a->next_;
    } while (a != nullptr && a != this);
}

void Aimer::SetAimPoints(const Vector3& firePoint, const Vector3& direction) {
    firePoint_ = firePoint;
    worldPivot_ = firePoint;
    aimDirection_ = direction;
    // Nothing in this class clears the flag again, so from here on Run returns at once and the
    // angles and on-target state keep their last values.
    snapped_ = 1;
}

bool Aimer::CanFire() const { return onTarget_ != 0 || desc_->fireRegardless != 0; }

float Aimer::GetRecoil(int32_t barrel) const {
    return barrel >= 0 && barrel < AimerDesc::kMaxBarrels ? recoil_[barrel] : 0.0f;
}

const Matrix4& Aimer::GetBarrelMatrix(int32_t barrel) const {
    // An index outside the array gives the nearest barrel's matrix, whereas GetRecoil answers 0
    // for it. The matrix is identity until UpdateNodeMatrices has filled it.
    return barrelMatrices_[std::clamp(barrel, 0, AimerDesc::kMaxBarrels - 1)];
}

void Aimer::GetFiringFrame(Matrix4* out) const {
    const Vector3 up(0.0f, 1.0f, 0.0f);
    MakeFrameFromForward(out, aimDirection_, up, firePoint_);
}

// Works as a damped spring on unit vectors, with drift_ as the velocity carried from frame to
// frame.
Vector3 Aimer::SmoothTowards(const Vector3& current, const Vector3& wanted, float dt, float maxAcceleration,
                             float damping) {
    Vector3 from = current;
    // Both are unit vectors, so a dot product below cos(30 degrees), about 0.866, means a wider
    // angle than that.
    if (D3DXVec3Dot(&from, &wanted) < std::cos(kAIJumpAngle)) {
        // Within 30 degrees of the wanted direction at once, on the current one's side.
        Matrix4 frame;
        MakeFrameFromForward(&frame, wanted, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
        const float side = D3DXVec3Dot(&from, &frame.Row(0)) < 0.0f ? -1.0f : 1.0f;
        // Row 0 is at right angles to the wanted direction, so cosine and sine parts add up to a
        // unit vector. A 90 degree turn thus leaves 30 degrees to smooth.
        from = wanted * std::cos(kAIJumpAngle) + frame.Row(0) * (side * std::sin(kAIJumpAngle));
        drift_ = Vector3(0.0f, 0.0f, 0.0f);
    }
    // Written as a negation so that NaN is caught along with zero, ahead of the two divisions by
    // dt. A jump made above still counts.
    if (!(dt > 0.0f)) return from;
    // The acceleration that would close the gap in this one step, then capped. With dt 0.1, a gap
    // of 0.1 and no drift it is 10; capped at 0.8, the drift becomes 0.08 and the direction moves
    // by 0.008.
    Vector3 a = ((wanted - from) / dt - drift_) / dt;
    const float length = D3DXVec3Length(&a);
    if (length > maxAcceleration) a *= maxAcceleration / length;
    drift_ += (a - drift_ * damping) * dt;
    return SafeNormalize(from + drift_ * dt);
}

bool Aimer::Run(float timeStep) {
    float dt = timeStep;
    if (snapped_ != 0 || NetIsPaused()) return true;   // the network pause holds every aimer still
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (entity != nullptr && IsMultiplayerClient() && NetSkipObjectUpdate(entity, dt)) return true;
    if (IsAIOwned()) {
        if (paused_ != 0) {
            // Overwritten, not summed: however long the pause, the first frame after it gets just
            // the last paused frame's time on top. ClearPaused drops that time, SetPaused(false)
            // keeps it.
            pausedDt_ = dt;
            return true;
        }
        dt += pausedDt_;
        pausedDt_ = 0.0f;
    }
    // Animated mounts follow their root bone's parent.
    if (bones_ != nullptr && entity != nullptr && baseMatrix_ == &entity->GetMatrix() && desc_->rootBone != 0) {
        if (const Matrix4* parent = bones_->Find(desc_->rootParentBone)) {
            Matrix4 local;
            // The description holds the root bone relative to its parent, so multiplying by the
            // parent's present matrix gives the pivot in the entity's space. If the parent is not
            // found, the pivot stays as it was.
            D3DXMatrixRotationQuaternion(&local, &desc_->pivotRotation);
            local.Row(3) = desc_->pivotPosition;
            Matrix4 mount;
            D3DXMatrixMultiply(&mount, &local, parent);
            pivot_ = mount.Row(3);
            QuaternionFromMatrix(&pivotRotation_, mount);
        }
    }
    const Matrix4 base = baseMatrix_ != nullptr ? *baseMatrix_ : Matrix4::Identity();
    worldPivot_ = TransformPoint(pivot_, base);
    if (weapon_ != nullptr) weapon_->GetLockedTarget();   // a stale target is dropped

    // The wanted direction, from the barrel's line through the pivot.
    const Vector3 aimPoint = owner_ != nullptr ? owner_->GetAimPoint() : firePoint_ + aimDirection_;
    const Vector3 offset = firePoint_ - worldPivot_;
    // The point on the barrel's line nearest the pivot. With the pivot at the origin, the fire
    // point at (0.2, 0, 1) and the aim along z, it is (0.2, 0, 0), so a barrel mounted off centre
    // is aimed along its own line and not the pivot's.
    const Vector3 from = firePoint_ - aimDirection_ * D3DXVec3Dot(&aimDirection_, &offset);
    // A NaN let through would enter the angles and the aim direction, and from there every later
    // frame.
    if (!IsFinite(aimPoint) || !IsFinite(from) || !std::isfinite(dt)) return true;
    Vector3 wanted = SafeNormalize(aimPoint - from);
    UnitController* unit = owner_ != nullptr ? UnitController::Cast(owner_) : nullptr;
    if (unit != nullptr) {
        GameObject* target = unit->GetTargetObject();
        const Controllable* held = target != nullptr ? target->GetControllable() : nullptr;
        // Smoothing is for units of AI level 4 and up, or those whose target a player controls;
        // others go straight for the wanted direction, held back by the turn rates alone.
        if (unit->GetAILevel() > 3 || (held != nullptr && held->GetPlayerIndex() >= 0)) {
            float acceleration = AIDifficulty::LerpCubic(unit, 0.8f, 14.0f);
            float damping = AIDifficulty::Lerp(unit, false, 0.8f, 2.4f);
            const float t1 = AIDifficulty::GetFactor(unit, true);
            if (weapon_ != nullptr) {
                // A factor of 0 gives a spread gain of 3.0 and an aim error of 2.0, a factor of
                // 0.5 gives 2.0 and 1.0, and a factor of 1 gives 1.0 and 0.
                weapon_->SetSpreadGainScale(3.0f + (1.0f - 3.0f) * t1);
                weapon_->SetAIAimErrorScale(2.0f * (1.0f - t1));
            }
            if (weapon_ == nullptr || !weapon_->IsKindOf(WeaponCannon::kTypeId)) {
                acceleration *= 0.5f;
                damping *= 0.5f;
            }
            wanted = SmoothTowards(aimDirection_, wanted, dt, acceleration, damping);
        }
    }

    // The turn, in the mount's own angles, within the rates.
    const Matrix4 frame = PivotFrame();
    const Vector3 local(D3DXVec3Dot(&wanted, &frame.Row(0)), D3DXVec3Dot(&wanted, &frame.Row(1)),
                        D3DXVec3Dot(&wanted, &frame.Row(2)));
    // Rounding can push the component just past 1, where asin would return NaN.
    const float wantedPitch = std::asin(std::clamp(local.y, -1.0f, 1.0f));
    const float wantedYaw = std::atan2(local.x, local.z);
    float pitchStep = Clamp(wantedPitch - pitch_, std::fabs(desc_->pitchRate) * dt);
    // atan2 answers within -pi to pi while a wrapping mount keeps its yaw in 0 to 2 pi. A stored
    // 200 degrees and a wanted -160 are the same heading, yet differ by 360 before wrapping.
    float yawStep = Clamp(WrapAngle(wantedYaw - yaw_), std::fabs(desc_->yawRate) * dt);
    // A step into a limit the mount sits on (where the limits put it) is taken back whole: no step, and
    // not on target. A mount outside changed limits still steps, and the limits bring it in.
    bool blocked = false;
    Limits limits;
    if ((std::fabs(pitchStep) >= kAngleEpsilon || std::fabs(yawStep) >= kAngleEpsilon) && GetLimits(&limits)) {
        // Equal limits mean a fixed axis, which ApplyLimits resets without calling it off target.
        // The exact float comparisons hold because ApplyLimits assigns the limit value itself.
        if (limits.pitchMin != limits.pitchMax &&
            ((pitch_ == limits.pitchMin && pitchStep < 0.0f) || (pitch_ == limits.pitchMax && pitchStep > 0.0f))) {
            pitchStep = 0.0f;
            blocked = true;
        }
        if (!limits.wraps && limits.yawMin != limits.yawMax &&
            ((yaw_ == limits.yawMin && yawStep < 0.0f) || (yaw_ == limits.yawMax && yawStep > 0.0f))) {
            yawStep = 0.0f;
            blocked = true;
        }
    }
    // previousWorldPivot_ advances on a full update and not on an idle frame, so slow movement
    // adds up until it passes the threshold.
    const Vector3 moved = worldPivot_ - previousWorldPivot_;
    bool recoiling = false;
    for (int i = 0; i < desc_->barrelCount && i < AimerDesc::kMaxBarrels; ++i) recoiling = recoiling || recoil_[i] > 0.0f;
    if (std::fabs(pitchStep) < kAngleEpsilon && std::fabs(yawStep) < kAngleEpsilon &&
        D3DXVec3LengthSq(&moved) < kPivotMoveSq && !recoiling) {
        if (blocked) onTarget_ = 0;
        return true;
    }
    pitch_ += pitchStep;
    yaw_ += yawStep;
    previousWorldPivot_ = worldPivot_;
    ApplyLimits();
    // Has to follow ApplyLimits, which sees a mount resting exactly on its limit as on target.
    if (blocked) onTarget_ = 0;
    for (int i = 0; i < desc_->barrelCount && i < AimerDesc::kMaxBarrels; ++i)
        recoil_[i] = std::max(0.0f, recoil_[i] - kRecoilFall * dt);
    UpdateFirePoint();
    if (bones_ != nullptr && entity != nullptr) {
        Matrix4 inverse;
        InvertRigidMatrix(&inverse, entity->GetMatrix());
        UpdateNodeMatrices(inverse, bones_, false);
    }
    return true;
}

bool Aimer::GetLimits(Limits* out) const {
    *out = {desc_->pitchMin, desc_->pitchMax, desc_->yawMin, desc_->yawMax, desc_->yawWraps != 0};
    // The class of what the owner's character uses may give its own limits; a player then aims freely.
    Controllable* used = owner_ != nullptr ? owner_->GetOtherControlled() : nullptr;
    // Without another controlled object, the owner's own class is asked for limits.
    if (used == nullptr) used = owner_;
    if (used != nullptr && used->GetTurretLimits(&out->pitchMin, &out->pitchMax, &out->yawMin, &out->yawMax)) {
        if (owner_->GetPlayerIndex() >= 0) return false;
        // Limits of 90 to 270 degrees wrap; -30 to 30 do not.
        out->wraps = out->yawMin > 0.0f && out->yawMax >= 3.1415927f;
    }
    return true;
}

void Aimer::ApplyLimits() {
    Limits limits;
    if (!GetLimits(&limits)) {
        onTarget_ = 1;
        return;
    }
    const float pitchMin = limits.pitchMin, pitchMax = limits.pitchMax;
    const float yawMin = limits.yawMin, yawMax = limits.yawMax;
    const bool wraps = limits.wraps;
    bool on = true;
    if (pitchMin == pitchMax) {
        pitch_ = pitchMin;
    } else if (pitch_ < pitchMin) {
        pitch_ = pitchMin;
        on = false;
    } else if (pitch_ > pitchMax) {
        pitch_ = pitchMax;
        on = false;
    }
    if (wraps) {
        // Must come before the clamp: with limits of 90 to 270 degrees, a yaw of -100 becomes 260
        // and is inside, where otherwise it would be thrown to 90.
        if (yaw_ < 0.0f) yaw_ += kTwoPi;
        if (yaw_ >= kTwoPi) yaw_ -= kTwoPi;
    }
    if (yawMin == yawMax) {
        yaw_ = yawMin;
    } else if (yaw_ < yawMin) {
        yaw_ = yawMin;
        on = false;
    } else if (yaw_ > yawMax) {
        yaw_ = yawMax;
        on = false;
    }
    // On target means the angles needed no clamping, not that the barrel has reached the aim
    // point: a mount still turning inside its limits may fire.
    onTarget_ = on ? 1 : 0;
    float sp = 0.0f, cp = 1.0f, sy = 0.0f, cy = 1.0f;
    FastSinCos(pitch_, &sp, &cp);
    FastSinCos(yaw_, &sy, &cy);
    // The inverse of the asin and atan2 in Run: pitch 0 and yaw 90 degrees give (1, 0, 0).
    const Vector3 local(cp * sy, sp, cp * cy);
    TransformDirection(&aimDirection_, local, PivotFrame());
}

void Aimer::UpdateFirePoint() {
    if (desc_->barrelCount <= 0) {
        firePoint_ = worldPivot_;
        return;
    }
    const Matrix4 base = baseMatrix_ != nullptr ? *baseMatrix_ : Matrix4::Identity();
    Matrix4 mount;
    MakeFrameFromForward(&mount, aimDirection_, base.Row(1), worldPivot_);
    const AimerBarrel& b = desc_->barrels[std::clamp(barrel_, 0, AimerDesc::kMaxBarrels - 1)];
    // Both offsets are in the mount's frame. A position of (0.5, 0, 1) with an offset of (0, 0, 2)
    // puts the muzzle 0.5 to the side and 3 ahead of the pivot.
    firePoint_ = TransformPoint(b.position + b.firePointOffset, mount);
}

bool Aimer::AdvanceBarrel(bool fired, Aimer** next) {
    const int32_t count = std::min(desc_->barrelCount, AimerDesc::kMaxBarrels);
    const int32_t previous = barrel_;
    if (fired) {
        ++barrelsFired_;
        if (barrel_ >= 0 && barrel_ < count) recoil_[barrel_] = 1.0f;
    }
    bool wrapped = false;
    // With two barrels, 0 goes to 1 and returns false with *next untouched; 1 goes back to 0,
    // picks the next aimer and returns true. With one barrel or none, each call wraps.
    if (++barrel_ >= count) {
        barrel_ = 0;
        wrapped = true;
        Aimer* a = next_ != nullptr ? next_ : this;
        while (a != this && a->desc_->skipInBarrelCycle != 0) a = a->next_;
        if (next != nullptr) *next = a;
    }
    // The same barrel again means the muzzle has not jumped; otherwise the change is the distance
    // between the old and new barrels' fire points.
    if (barrel_ == previous) {
        firePointChange_ = Vector3(0.0f, 0.0f, 0.0f);
    } else {
        const Vector3 before = firePoint_;
        UpdateFirePoint();
        firePointChange_ = firePoint_ - before;
    }
    return wrapped;
}

void Aimer::UpdateNodeMatrices(const Matrix4& inverseEntityMatrix, BoneMatrixTable* bones, bool onlyFirst) {
    if (bones == nullptr) return;
    Aimer* a = this;
    do {
        const AimerDesc* d = a->desc_;
        if (d->rootBone != 0) {
            if (const Matrix4* parent = bones->Find(d->rootParentBone)) {
                Vector3 forward;
                TransformDirection(&forward, a->aimDirection_, inverseEntityMatrix);
                MakeFrameFromForward(&a->mountMatrix_, forward, parent->Row(1), a->pivot_);
                // Entered before the barrels are handled, as a barrel's parent may be this very
                // bone.
                bones->SetBone(d->rootBone, a->mountMatrix_);
            }
        }
        for (int i = 0; i < d->barrelCount && i < AimerDesc::kMaxBarrels; ++i) {
            const AimerBarrel& b = d->barrels[i];
            const Matrix4* parent = b.bone != 0 ? bones->Find(b.parentBone) : nullptr;
            if (parent == nullptr) continue;
            Vector3 at = b.position;
            // A recoil distance of 0.2 at recoil 0.5 draws the barrel back by 0.1 along its
            // parent's z axis.
            at.z -= b.recoilDistance * a->recoil_[i];
            const Matrix4 shift = At(at);
            D3DXMatrixMultiply(&a->barrelMatrices_[i], &shift, parent);
            bones->SetBone(b.bone, a->barrelMatrices_[i]);
        }
        a = a->next_;
    } while (!onlyFirst && a != nullptr && a != this);
}
