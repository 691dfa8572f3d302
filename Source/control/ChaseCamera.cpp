/*
 * Poses one view's camera behind its target and hands the result to the render camera. Update runs
 * first: it advances the blend timer, sums and decays the shakes and may choose a new spectator
 * target. ApplyToRenderCamera then asks the target for its wanted pose, moves matrix_ toward it
 * and writes pose, zoom and field of view. matrix_ carries the unshaken pose from one frame to the
 * next, so each blend step starts where the last one ended.
 */
#include "Source/control/ChaseCamera.h"

#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/ScreenTransition.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEyeHeight = 1.5f;
constexpr uint32_t kPullInMask = 0x90;
// Radians per unit of summed shake strength, the limit on each axis: a sum of 0.5 turns the view
// by up to 0.05 rad.
constexpr float kShakeAngle = 0.1f;
// Rate per second at which zoom and field of view close on their goals; after 0.04 s, exp(-1) or
// about 37% of the gap is left.
constexpr float kApproach = 25.0f;
ChaseCamera::RayCast s_rayCast = &CollisionRayCast;

constexpr int kSpectatorDraws = 5;
constexpr int kSpectatorSteps = 100;

// The member's vehicle, else its unit, when its object is alive.
Trackable* ViewOf(const Character* member) {
    if (member == nullptr) return nullptr;
    Controllable* c = member->GetVehicle() != nullptr ? member->GetVehicle() : member->GetUnit();
    const GameObject* object = c != nullptr ? static_cast<const Trackable*>(c)->GetEntity() : nullptr;
    if (object == nullptr || (object->GetDamageFlags() & Damageable::kFlagAlive) == 0) return nullptr;
    return c;
}

// Members of teams 1 and 2 as one list.
int MemberCount() {
    int n = 0;
    for (int t : {1, 2})
        if (const Team* team = Team::GetByIndex(t)) n += team->GetMemberCount();
    return n;
}

// Must walk the teams in the same order as MemberCount, whose total bounds `place`. With 3 members
// in team 1, place 4 becomes 4 - 3 = 1, the second member of team 2.
Character* MemberAt(int place) {
    for (int t : {1, 2}) {
        const Team* team = Team::GetByIndex(t);
        if (team == nullptr) continue;
        if (place < team->GetMemberCount()) return team->GetMember(place);
        place -= team->GetMemberCount();
    }
    return nullptr;
}

}  // namespace

// The cast is shared by all chase cameras; null puts the collision query back.
void ChaseCamera::SetRayCast(RayCast cast) { s_rayCast = cast != nullptr ? cast : &CollisionRayCast; }

ChaseCamera::ChaseCamera(CameraManager* manager, int view) : GameCamera(manager, view) {}

// Setting the same target again must return early, or a caller repeating it would hold the blend
// at its start. matrix_ is left alone, so the blend sets out from the old view.
void ChaseCamera::SetTarget(Trackable* target) {
    if (target == target_) return;
    target_ = target;
    blendTimer_ = 0.0f;
    shakeCount_ = 0;
}

bool ChaseCamera::AddShake(float strength, float duration) {
    // Written as a negated comparison so that a NaN strength is refused too.
    if (shakeCount_ >= kMaxShakes || !(strength > 0.0f)) return false;
    strengths_[shakeCount_] = strength;
    // Strength 2 over 0.5 s decays by 4 per second. Without a duration the rate is so steep that
    // the next step of ordinary length ends the shake.
    decays_[shakeCount_] = duration > 0.0f ? strength / duration : strength * 1e6f;
    ++shakeCount_;
    return true;
}

void ChaseCamera::Update(float dt) {
    blendTimer_ += dt;
    shakeSum_ = 0.0f;
    // Summed before the decay, so a new shake shows at full strength for one frame even if this
    // step ends it.
    for (int i = 0; i < shakeCount_; ++i) shakeSum_ += strengths_[i];
    for (int i = 0; i < shakeCount_;) {
        strengths_[i] -= dt * decays_[i];
        if (strengths_[i] <= 0.0f) {
            // Closing the gap keeps the active shakes packed at the front; i stays put because the
            // next shake has moved into its place.
            for (int j = i + 1; j < shakeCount_; ++j) {
                strengths_[j - 1] = strengths_[j];
                decays_[j - 1] = decays_[j];
            }
            --shakeCount_;
        } else {
            ++i;
        }
    }
    Trackable* candidate = nullptr;
    if (spectator_ || IsAttractMode()) {
        spectatorCountdown_ -= dt;
        // The countdown starts at 0, so the first update draws at once. Without a target it draws
        // on every update until a unit is found.
        if (spectatorCountdown_ <= 0.0f || target_ == nullptr) {
            spectatorCountdown_ = kSpectatorPeriod;
            candidate = DrawRandomUnit();
        }
    } else if (spectatorRequest_ != 0) {
        candidate = StepMembers(spectatorRequest_);
        spectatorRequest_ = 0;
    }
    if (candidate != nullptr) SetTarget(candidate);
    halfTime_ += dt * 0.5f;
    if (dt > 0.0f) updated_ = 1;
}

void ChaseCamera::RequestSpectatorStep(int direction) { spectatorRequest_ = direction < 0 ? -1 : (direction > 0 ? 1 : 0); }

Trackable* ChaseCamera::DrawRandomUnit() {
    const int count = Character::GetCapacity();
    if (count <= 0) return nullptr;   // an empty table has no candidate
    // A few random tries, not a search: null can come back while live units exist, and Update then
    // keeps the present target.
    for (int i = 0; i < kSpectatorDraws; ++i) {
        const Character* c = Character::Get(static_cast<int32_t>(RandomNext() % static_cast<uint32_t>(count)));
        if (Trackable* view = ViewOf(c)) return view;
    }
    return nullptr;
}

Trackable* ChaseCamera::StepMembers(int direction) {
    const int count = MemberCount();
    if (count == 0) return nullptr;
    if (!spectatorStarted_) {
        // The first request starts where the local player stands in the list.
        spectatorStarted_ = true;
        spectatorPlace_ = 0;
        const int slot = GetLocalPlayerSlot(0);
        for (int p = 0; p < count; ++p)
            if (const Character* m = MemberAt(p); m != nullptr && slot >= 0 && m->playerIndex == slot) spectatorPlace_ = p;
    }
    for (int step = 0; step < kSpectatorSteps; ++step) {
        // Adding count before the second modulo wraps backward steps: from place 0 of 5, -1 gives
        // -1, then 4. It also brings the place back into range after the teams have shrunk.
        spectatorPlace_ = ((spectatorPlace_ + direction) % count + count) % count;
        if (Trackable* view = ViewOf(MemberAt(spectatorPlace_))) return view;
    }
    return nullptr;
}

void ChaseCamera::BindView(int view) {
    uint32_t weaponView = 0;
    if (target_ != nullptr) target_->GetWeaponView(&weaponView);
    if (manager_ != nullptr) manager_->SetWeaponView(view, weaponView);
}

void ChaseCamera::ApplyToRenderCamera(ViewCamera& camera, float dt) {
    if (target_ == nullptr) {
        camera.matrix = matrix_;
        camera.zoom = 1.0f;
        return;
    }
    float zoom = 1.0f;
    target_->GetZoom(&zoom);
    float fov = GetDefaultFieldOfView();
    const float aspect = camera.viewport[2] * camera.aspect / std::max(camera.viewport[3], 1e-6f);
    target_->GetFieldOfView(&fov, aspect);
    if (manager_ != nullptr && manager_->GetViewCount() == 1) fov = AdjustFieldOfView(fov);
    // Starts from the last pose, which the target receives as input.
    Matrix4 desired = matrix_;
    target_->ComputeCameraMatrix(&desired, view_, dt);

    // Reaches 1 after 0.5 s, when the wanted pose is taken directly. The cap of 0.6 keeps a
    // spectator's camera trailing its target for good.
    float t = blendTimer_ * 2.0f;
    if (spectator_ || IsAttractMode()) t = std::min(t, 0.6f);
    if (!IsFirstPersonView(view_) && t < 1.0f && zoom == 1.0f) {
        const Vector3 previous = matrix_.Row(3), wanted = desired.Row(3);
        const Vector3 gap = wanted - previous;
        const float distance = D3DXVec3Length(&gap);
        if (distance >= kJumpDistance) {
            // Puts t past 1, so that outside spectating the next frames follow directly instead of
            // blending.
            blendTimer_ = 1.0f;
            matrix_ = desired;
            if (spectator_ || IsAttractMode()) {
                // Cut with the view's dissolve, set back twice the forward axis.
                ScreenTransition::BeginFade(view_);
                matrix_.Row(3) = matrix_.Row(3) - matrix_.Row(2) * 2.0f;
            }
        } else {
            const Quaternion from = RotationOf(matrix_), to = RotationOf(desired);
            Quaternion rotation, half;
            D3DXQuaternionSlerp(&rotation, &from, &to, t);
            D3DXQuaternionSlerp(&half, &from, &to, 0.5f);
            Matrix4 halfFrame = FrameOf(half, Vector3(0, 0, 0));
            // The path arcs along the up axis of the halfway rotation. With a gap of 10 and t =
            // 0.5 the bend is lifted by 2.5, and the position moves 2.5 along the gap and 1.25 up.
            const Vector3 bend = (previous + wanted) * 0.5f + halfFrame.Row(1) * (distance * 0.5f * (1.0f - t));
            Vector3 position = previous + (bend - previous) * t;
            // Pull in to what lies between the target's eye and the camera.
            if (GameObject* object = target_->GetEntity()) {
                const Vector3 eye = object->GetCurrentMatrix().Row(3) + Vector3(0, kEyeHeight, 0);
                Vector3 line = position - eye;
                const float length = D3DXVec3Length(&line);
                if (length > 1e-4f) {
                    line /= length;
                    CollisionObject* hit = nullptr;
                    GameObject* ignore[1] = {object};
                    const float f = s_rayCast(eye, line, length, &hit, nullptr, ignore, 1, kPullInMask, false);
                    // The cast gives a fraction of the length: 0.25 on a line of 8 puts the camera
                    // 2 from the eye. Values outside [0, 1) leave the position as blended.
                    if (f >= 0.0f && f < 1.0f) position = eye + line * (length * f);
                }
            }
            // A broken position must not enter matrix_, since later frames blend from it.
            if (IsFinite(position))
                matrix_ = FrameOf(rotation, position);
        }
    } else {
        matrix_ = desired;
    }
    // Saved so the shake reaches only the render camera; matrix_ is restored at the end, otherwise
    // shakes would add up and disturb the next blend.
    unshaken_ = matrix_;
    if (shakeSum_ > 0.0f) {
        const float limit = shakeSum_ * kShakeAngle;
        Matrix4 shake, r;
        D3DXMatrixRotationX(&shake, (RandomFloat() * 2.0f - 1.0f) * limit);
        D3DXMatrixRotationY(&r, (RandomFloat() * 2.0f - 1.0f) * limit);
        D3DXMatrixMultiply(&shake, &shake, &r);
        D3DXMatrixRotationZ(&r, (RandomFloat() * 2.0f - 1.0f) * limit);
        D3DXMatrixMultiply(&shake, &shake, &r);
        const Vector3 position = matrix_.Row(3);
        Matrix4 rotated = matrix_;
        rotated.Row(3) = Vector3(0, 0, 0);
        // The shake multiplies from the left, turning the view about its own axes; the position is
        // put back afterwards.
        D3DXMatrixMultiply(&rotated, &shake, &rotated);
        rotated.Row(3) = position;
        matrix_ = rotated;
    }
    camera.matrix = matrix_;
    // The exponential makes the approach independent of the frame rate, and a step of 0 changes
    // nothing.
    const float keep = std::exp(-kApproach * dt);
    camera.zoom = zoom + (camera.zoom - zoom) * keep;
    camera.fieldOfView = fov + (camera.fieldOfView - fov) * keep;
    matrix_ = unshaken_;
}

void ChaseCamera::SetTargetMatrix(const Matrix4& m) {
    if (target_ != nullptr) {
        // The target works on a copy, so matrix_ keeps its pose.
        Matrix4 copy = m;
        target_->ComputeCameraMatrix(&copy, view_, 0.0f);
    }
}

void ChaseCamera::GetVelocity(Vector3* out) const {
    const GameObject* object = target_ != nullptr ? static_cast<const Trackable*>(target_)->GetEntity() : nullptr;
    *out = object != nullptr ? object->GetVelocity() : Vector3(0, 0, 0);
}
