// The hover's movement: the seize, suspension, boost and aim steps of its run, the physics step on springs or
// the hover ray (energy, drive, jump, turn, tilt), the after-collision spring forces, and the engine sound.
#include "Source/vehicles/EntityHover.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/PlayerView.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/HoverGround.h"
#include "Source/weapons/Weapon.h"
#include "base/VectorMath.h"

namespace {

// Moves a hover through one step and settles it on the ground. Move pays for the boost, changes
// velocity_ and the three turn rates on springs or on the hover ray, then integrates them into a
// new matrix, which the sound, pose and texture scrolls read. Contacts noted by
// RecordSpringContact wait in springState_ until UpdateAfterCollision turns them into forces,
// before it sets the aim and updates the weapons. groundFactor_ links both halves: springs or ray
// raise it, and drive, gravity and jump depend on it. The display tilt is part of the matrix, so
// LevelMatrix takes it off for the drive and the integration.
constexpr uint32_t kGroundRayMask = 144;   // terrain, static objects
constexpr int32_t kAwardEnergy = 6;
constexpr float kAimReach = 512.0f;
constexpr uint32_t kAimRayMask = 154;
// The gamepad turn ramp: keyboard and mouse steer at the full rates.
constexpr float kTurnRamp = 1.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A frame with the rows side, up, forward of the rotation q, at `position`.
Matrix4 FrameOf(const Quaternion& q, const Vector3& position) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &q);
    m.Row(3) = position;
    m.m[3][3] = 1.0f;
    return m;
}

float RandomUnit() {
    static uint32_t s_state = 0x2545F491u;   // runs reproduce
    s_state = s_state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in [0, 1)
    // and tops out at 16777215 / 16777216.
    return static_cast<float>(s_state >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

// ---- Run steps ----

Matrix4 EntityHover::LevelMatrix() const {
    // Undoes the tilt that Integrate put on. Integrate builds tiltX * tiltZ * base, so the inverse
    // is the negated angles in the opposite order, Z before X. It holds while tiltRoll_ and
    // tiltPitch_ are still the angles in the matrix, which is why Move takes the level frame
    // before Integrate changes them.
    const Matrix4& m = GetMatrix();
    if (tiltRoll_ == 0.0f && tiltPitch_ == 0.0f) return m;
    Matrix4 tiltX, tiltZ;
    D3DXMatrixRotationZ(&tiltZ, -tiltRoll_);
    D3DXMatrixRotationX(&tiltX, -tiltPitch_);
    Matrix4 level = tiltZ * tiltX * m;
    level.Row(3) = m.Row(3);
    return level;
}

void EntityHover::UpdateSeize(float dt) {
    if (seizeTimer_ > -0.0001f) seizeTimer_ += dt;
    if (seizeTimer_ > 1.0f) seizeProgress_ -= (0.04f - class_->seizeRelax) * 50.0f * dt;
    if (!std::isfinite(seizeProgress_)) seizeProgress_ = 0.0f;
    if (seizeProgress_ < 0.0001f) seizeTimer_ = -1.0f;
}

// A damped spring pulls the travel toward suspensionRest and holds it within suspensionMin to 0.
// Beyond that, suspensionStop_ bounds the current swing: below rest it acts as a floor, otherwise
// as a ceiling.
void EntityHover::UpdateSuspension(float dt) {
    const EntityHoverClass& c = *class_;
    if (c.suspensionBones[0] == 0) return;
    suspensionVelocity_ += ((suspension_ - c.suspensionRest) * -205.0f - suspensionVelocity_ * 6.5f) * dt;
    suspension_ += suspensionVelocity_ * dt;
    if (suspension_ > 0.0f) {
        suspension_ = 0.0f;
        suspensionVelocity_ = 0.0f;
    } else if (suspension_ < c.suspensionMin) {
        suspension_ = c.suspensionMin;
        suspensionVelocity_ = 0.0f;
    }
    const float s = suspensionStop_;
    bool go = false;
    if (s < c.suspensionRest) {
        const bool raised = suspension_ < s;
        if (raised) suspension_ = s;
        go = raised || suspensionVelocity_ > 0.0f;
    } else {
        const bool lowered = suspension_ > s;
        if (lowered) suspension_ = s;
        go = lowered || suspensionVelocity_ < 0.0f;
    }
    if (!go) return;
    suspensionEcho_ = suspension_;
    // The next stop is this turning point mirrored about rest, so a swing cannot go further than
    // the one before it. With rest -0.2 and a turn at -0.3, the stop becomes -0.4 + 0.3 = -0.1,
    // now a ceiling.
    suspensionStop_ = 2.0f * c.suspensionRest - suspension_;
    if (suspensionVelocity_ < 0.0f) suspensionVelocity_ = 0.0f;
}

// Returns the wanted state and stores nothing. For a player the conditions differ by the current
// state: a sprint value of 6 starts a boost at a throttle of 0.9 or more, and the same value ends
// one that is running. A start through the forward input skips the throttle test, but the next
// call with boosting_ set applies it.
bool EntityHover::UpdateBoostFlag() {
    const float throttle = GetForwardAxis();
    const uint32_t sprint = GetInput(kInputSprint) & 0xFu;
    if (GetPlayerIndex() >= 0) {
        if (boosting_ == 0)
            return (GetInput(kInputForward) & 0x1Fu) == 0x13u || ((sprint == 6 || sprint == 9) && throttle >= 0.9f);
        return sprint != 6 && sprint != 10 && throttle >= 0.9f;
    }
    UnitController* unit = UnitController::Cast(GetController());
    return unit != nullptr && static_cast<int32_t>(unit->GetCurrentCommand().kind) == 3;
}

bool EntityHover::InAlternativeControlMode() const {
    return GetPlayerIndex() >= 0 && IsPlayerInputModeSet(GetPlayerIndex());
}

void EntityHover::UpdateAimAngles(float dt) {
    const EntityHoverClass& c = *class_;
    float dt2 = dt;
    // Zoom slows the aim by shrinking one of the two time factors below: a divisor of 4 gives a
    // quarter of the turn. A divisor of zero or less is ignored, which keeps the division valid.
    if (zoomed_) {
        Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
        const float divisor = w != nullptr ? w->GetZoomTurnDivisor() : 1.0f;
        if (divisor > 0.0f) dt2 /= divisor;
    }
    float ry = c.aimTurnRate, rp = c.slowTurnRate;
    if (InAlternativeControlMode()) ry = rp = c.aimTurnRate;
    else if (GetPlayerIndex() >= 0) ry = c.slowTurnRate + (c.aimTurnRate - c.slowTurnRate) * kTurnRamp;
    const float turn = GetYawInput(), look = GetPitchInput();
    // The angles accumulate, so one input that is not finite would spoil them for good; it is
    // skipped instead. A positive turn lowers the yaw, the same sign that UpdateYawRate gives the
    // hull.
    if (std::isfinite(turn)) aimYaw_ -= ry * turn * 30.0f * dt * dt2;
    if (std::isfinite(look)) aimPitch_ += rp * look * 30.0f * dt * dt2;
}

// ---- The physics step ----

void EntityHover::Move(float dt, float F, float S, float T, bool& boosting) {
    // The order matters. UpdateEnergy may clear boosting, which is a reference, so the drive and
    // the caller both see the refusal. The jump reads the forward speed the drive has just
    // produced, and the yaw rate reads the speed after the jump. Integrate then moves the matrix,
    // and the sound and scrolls measure speed along its new forward row.
    const EntityHoverClass& c = *class_;
    const Vector3 startVelocity = velocity_;
    const float startRates[3] = {pitchRate_, yawRate_, rollRate_};
    // Without a strafe speed the input is dropped here, so the display tilt and the pose further
    // down ignore it too.
    if (c.maxStrafeSpeed < 0.0001f) S = 0.0f;
    const Matrix4 level = LevelMatrix();
    UpdateEnergy(dt, boosting);
    if (c.springCount >= 1) MoveOnSprings(dt, level, F, S, boosting);
    else MoveOnRay(dt, level, F, S, boosting);
    UpdateJump(dt);
    UpdateYawRate(dt, T);
    if (!IsFinite(velocity_) || !std::isfinite(pitchRate_) || !std::isfinite(yawRate_) || !std::isfinite(rollRate_)) {
        // A step that is not finite leaves the hover where it was this frame.
        velocity_ = IsFinite(startVelocity) ? startVelocity : Vector3(0, 0, 0);
        pitchRate_ = std::isfinite(startRates[0]) ? startRates[0] : 0.0f;
        yawRate_ = std::isfinite(startRates[1]) ? startRates[1] : 0.0f;
        rollRate_ = std::isfinite(startRates[2]) ? startRates[2] : 0.0f;
        return;
    }
    Integrate(dt, F, S, level);
    UpdateEngineSound(dt, F);
    UpdatePose(dt, F, S, T);
    UpdateScrolls(dt);
    // Without a hover height, ground contact lasts for one step: the factor has served the drive
    // and the jump by now, and UpdateSpring must set it again for the next Move.
    if (c.hoverHeight <= 0.0f) groundFactor_ = 0.0f;
}

void EntityHover::UpdateEnergy(float dt, bool& boosting) {
    const EntityHoverClass& c = *class_;
    if (energy_ == nullptr) {
        boosting = false;
        return;
    }
    if (boosting) {
        // A boost step that is paid for returns here, so energy does not recharge while boosting.
        // If Consume refuses, the boost ends and this same step goes on to the recharge below,
        // unless a jump is running.
        if (c.boostSpeed > 0.0f && energy_->Consume(c.boostEnergyRate * dt)) return;
        boosting = false;
    }
    if (IsJumping()) return;
    float k = 1.0f;
    if (Character* ch = GetCharacter(); ch != nullptr && ch->GetAwards() != nullptr && ch->GetAwards()->IsAwardActive(kAwardEnergy))
        k = 1.5f;
    energy_->Recharge(c.energyRate * k * dt);
}

// Steers the velocity toward a target speed along forward and side, with the change per step
// capped. The cap shrinks with tilt and with groundFactor_, so a hover in the air or on its back
// gets no push and no braking.
void EntityHover::Drive(float dt, float upright, const Vector3& side, const Vector3& up, const Vector3& forward, float F,
                        float S, bool boosting) {
    const EntityHoverClass& c = *class_;
    const float m = std::max(std::fabs(F), std::fabs(S));
    const float scale = std::max(0.0f, upright) * groundFactor_ * dt;
    const float A = (boosting ? c.boostAcceleration : c.coastAcceleration + (c.acceleration - c.coastAcceleration) * m) * scale;
    const float B = c.strafeAcceleration * scale;
    const float V = F * (F < 0.0f ? c.maxReverseSpeed : boosting ? c.boostSpeed : c.maxSpeed);
    // Clamping the gap to the target prevents overshoot. With maxSpeed 20 and F 0.5 the target is
    // 10; at speed 8 and A 0.4 the step adds 0.4, and at 9.9 it adds just 0.1. With no input the
    // target is 0 and coastAcceleration does the braking.
    const float forwardChange = std::clamp(V - Dot(velocity_, forward), -A, A);
    const float sideChange = -c.maxStrafeSpeed * S - Dot(velocity_, side);
    velocity_ += forward * forwardChange;
    if (c.maxStrafeSpeed < 0.0001f) {
        // With no strafe speed the target along side is 0, so this term is grip: it removes
        // sideways sliding by up to B a step.
        velocity_ += side * std::clamp(sideChange, -B, B);
        return;
    }
    velocity_ += side * std::clamp(sideChange, -A, A);
    if (m > 0.0001f) {
        // Carving: the turn bends the velocity, within B - A.
        const Vector3 w = up * yawRate_;
        Vector3 d = Cross(w, velocity_) * dt;
        const float limit = B - A;
        const float length = std::sqrt(Dot(d, d));
        if (limit <= 0.0f) return;
        // Shortens the bend but keeps its direction: a length of 0.5 against a limit of 0.3 is
        // scaled by 0.6. The input m scales it again, so a hover without throttle or strafe turns
        // its hull while its path stays straight.
        if (length > limit) d = d * (limit / length);
        velocity_ += d * m;
    }
}

void EntityHover::MoveOnSprings(float dt, const Matrix4& level, float F, float S, bool boosting) {
    const EntityHoverClass& c = *class_;
    const float g = kGravity;
    // groundFactor_ blends the fall between groundGravityScale * g in the air and plain g on the
    // ground. With a scale of 2 that is 2g at factor 0 and -2g + g = -g at factor 1. MoveOnRay
    // blends the other way round: g in the air, the scaled value on the ground.
    velocity_.y += (-g * c.groundGravityScale - (1.0f - c.groundGravityScale) * groundFactor_ * g) * dt;
    const float k = std::min(1.0f, c.alignRate * dt);
    const Vector3 side = level.Row(0), up = level.Row(1), forward = level.Row(2);
    // Levels the hull. A raised nose gives a positive pitch rate, which lowers it. Multiplying by
    // the absolute value keeps the sign and makes the pull grow with the square: 0.1 gives 0.01,
    // 0.5 gives 0.25.
    pitchRate_ += forward.y * std::fabs(forward.y) * k;
    rollRate_ -= side.y * std::fabs(side.y) * k;
    Drive(dt, up.y, side, up, forward, F, S, boosting);
}

// Finds the ground, pushes the hull away from it along its normal, turns the hull toward the
// target up and drives along the ground's slope. Where no ground is measured, U stays at world up.
void EntityHover::MoveOnRay(float dt, const Matrix4& level, float F, float S, bool boosting) {
    const EntityHoverClass& c = *class_;
    const float g = kGravity, h = c.hoverHeight;
    GameObject* self = this;
    Vector3 U(0.0f, 1.0f, 0.0f);
    float H = 0.0f;
    if (h > 0.0f) {
        const HoverGround ground = MeasureHoverGround(self, GetBoundCenter(), GetPosition().y, GetBoundRadius(), velocity_, h);
        groundNormal_ = ground.normal;
        H = ground.height;
        groundFactor_ = ground.groundFactor;
        U = ground.targetUp;
    } else if (groundFactor_ == 1.0f) {
        Vector3 normal(0.0f, 1.0f, 0.0f);
        // The ray starts one bounding radius above the position, so ground level with the hull's
        // origin still lies ahead of it. A fraction below 1 is a hit; on a miss the previous
        // normal stays.
        const Vector3 from = GetPosition() + Vector3(0.0f, GetBoundRadius(), 0.0f);
        if (CollisionRayCast(from, Vector3(0, -1, 0), 32.0f, nullptr, &normal, &self, 1, kGroundRayMask, false) < 1.0f &&
            IsFinite(normal))
            groundNormal_ = normal;
        U = groundNormal_;
    }
    // The ground frame: up the ground normal (unit), forward the hull's forward laid on the ground.
    Vector3 groundSide = Cross(groundNormal_, level.Row(2));
    const float sideLength = Dot(groundSide, groundSide);
    if (sideLength > 1e-8f) {
        groundSide = groundSide * (1.0f / std::sqrt(sideLength));
    } else {
        groundSide = level.Row(0);   // the hull stands on its nose: its own side
    }
    // Side and normal are perpendicular unit vectors, so this product needs no normalising. That
    // also holds for the fallback, since a forward parallel to the normal leaves the hull's own
    // side at right angles to it.
    const Vector3 groundForward = Cross(groundSide, groundNormal_);
    velocity_.y += (-g - (c.groundGravityScale - 1.0f) * groundFactor_ * g) * dt;
    if (h > 0.0f) {
        // A spring with damping along the normal, plus g to carry the weight near the ground. At H
        // == h with no speed along the normal and a factor of 1, s is exactly g. A negative s is
        // dropped, so the ground can push the hover but not pull it down.
        const float s = (h - H) * c.hoverStiffness + groundFactor_ * g - Dot(groundNormal_, velocity_) * c.hoverDamping;
        if (s > 0.0f) velocity_ += groundNormal_ * (s * dt);
    }
    // Both factors stop at 1, so a long step can at most cancel the old rate and not reverse it.
    const float k1 = std::min(1.0f, c.angularDamping * dt), k2 = std::min(1.0f, c.alignRate * dt);
    pitchRate_ = pitchRate_ * (1.0f - k1) + Dot(level.Row(2), U) * k2;
    rollRate_ = rollRate_ * (1.0f - k1) - Dot(level.Row(0), U) * k2;
    Drive(dt, level.Row(1).y, groundSide, groundNormal_, groundForward, F, S, boosting);
}

// A jump starts on the ground above a threshold speed and is marked by kFlagJumping, which also
// stops the recharge in UpdateEnergy. It ends when its time or energy runs out, or when the button
// is released after jumpMinTime.
void EntityHover::UpdateJump(float dt) {
    const EntityHoverClass& c = *class_;
    if (!(c.jumpAcceleration > 0.0f)) return;
    const Vector3 forward = GetMatrix().Row(2);
    const float threshold = c.jumpSpeedFraction * c.maxSpeed;
    const float fs = Dot(velocity_, forward);
    const bool button = ButtonDown(GetInput(kInputJump));
    if (!IsJumping()) {
        if (!(button && groundFactor_ > 0.9f && fs > threshold)) return;
        flags_ |= kFlagJumping;
        jumpTimer_ = 0.0f;
    }
    if ((jumpTimer_ < c.jumpMinTime || button) && energy_ != nullptr && energy_->Consume(c.jumpEnergyRate * dt)) {
        jumpTimer_ += dt;
        const float span = c.maxSpeed - threshold;
        // Forward speed stretches the allowed time. With maxSpeed 20 and a fraction of 0.5 the
        // threshold is 10; at speed 15, q is 0.5, and times of 0.2 and 0.6 give 0.4 seconds. The
        // speed is read afresh each step, so slowing down shortens a running jump.
        const float q = span > 0.0f ? Clamp01((fs - threshold) / span) : 0.0f;
        if (jumpTimer_ < (1.0f - q) * c.jumpMinTime + q * c.jumpMaxTime) {
            velocity_ += GetMatrix().Row(1) * (c.jumpAcceleration * dt);
            return;
        }
    }
    flags_ &= static_cast<uint8_t>(~kFlagJumping);
}

// Picks a turn rate for the current speed and moves yawRate_ toward it by at most turnAcceleration
// * dt. Reversing counts as standing still, because the speed fraction is clamped at 0.
void EntityHover::UpdateYawRate(float dt, float T) {
    const EntityHoverClass& c = *class_;
    const float speed = std::sqrt(Dot(velocity_, velocity_));
    const float fs = Dot(velocity_, GetMatrix().Row(2));
    const float fraction = c.maxSpeed > 0.0f ? Clamp01(fs / c.maxSpeed) : 0.0f;
    float y0 = c.turnRate + (c.turnRateAtSpeed - c.turnRate) * fraction;
    if (GetPlayerIndex() >= 0 && !InAlternativeControlMode()) y0 = c.slowTurnRate + (y0 - c.slowTurnRate) * kTurnRamp;
    // Above maxSpeed the rate falls toward boostTurnFactor. With speeds of 20 and 40 and a factor
    // of 0.5, a hover at 30 keeps 1 - 0.5 * 0.5 = 0.75 of it. The last condition keeps the divisor
    // above zero.
    if (c.boostSpeed > 0.0f && speed > c.maxSpeed && c.boostSpeed > c.maxSpeed)
        y0 *= 1.0f - (1.0f - c.boostTurnFactor) * Clamp01((speed - c.maxSpeed) / (c.boostSpeed - c.maxSpeed));
    const float target = -y0 * T;
    const float step = c.turnAcceleration * dt;
    yawRate_ += std::clamp(target - yawRate_, -step, step);
}

// Turns the level frame by the three rates, moves it by the new velocity, then puts the tilt back
// on for display. A result that is not finite is not stored, so the matrix keeps its last good
// value.
void EntityHover::Integrate(float dt, float F, float S, const Matrix4& level) {
    const EntityHoverClass& c = *class_;
    // The orientation turns from the hull without its display tilt (the tilt is put on afresh each frame).
    Matrix4 base = level;
    base.Row(3) = Vector3(0, 0, 0);
    const Vector3 w(pitchRate_, yawRate_, rollRate_);
    const float rate = std::sqrt(Dot(w, w));
    if (rate > 0.0001f) {
        Quaternion q;
        D3DXQuaternionRotationMatrix(&q, &base);
        const Vector3 axis = w / rate;
        Quaternion r, turned;
        // The three rates are treated as one rotation about a single axis, so pitch, yaw and roll
        // need no order among themselves. The threshold above keeps a zero vector out of the
        // division.
        D3DXQuaternionRotationAxis(&r, &axis, rate * dt);
        D3DXQuaternionMultiply(&turned, &r, &q);   // about the hull's own axes
        D3DXQuaternionNormalize(&turned, &turned);
        base = FrameOf(turned, Vector3(0, 0, 0));
    }
    const Vector3 position = level.Row(3) + velocity_ * dt;
    // Display tilt from the velocity in the level frame.
    const Vector3 l(Dot(velocity_, level.Row(0)), Dot(velocity_, level.Row(1)), Dot(velocity_, level.Row(2)));
    if (c.maxSpeed > 0.0f) {
        // c1 and c2 are two components of the cross product of turn rate and velocity, relative to
        // maxSpeed. At full forward speed and a yaw rate of 1, c2 is 1 and the roll target becomes
        // strafeTilt * S - turnTilt, so the hull leans in turns.
        const float c1 = (pitchRate_ * l.y - yawRate_ * l.x) / c.maxSpeed;
        const float c2 = (yawRate_ * l.z - rollRate_ * l.y) / c.maxSpeed;
        tiltPitch_ += (c.throttleTilt * F + c.turnTilt * c1 - tiltPitch_) * c.tiltRate * dt;
        tiltRoll_ += (c.strafeTilt * S - c.turnTilt * c2 - tiltRoll_) * c.tiltRate * dt;
    }
    if (!std::isfinite(tiltPitch_)) tiltPitch_ = 0.0f;
    if (!std::isfinite(tiltRoll_)) tiltRoll_ = 0.0f;
    Matrix4 next = base;
    if (tiltPitch_ != 0.0f || tiltRoll_ != 0.0f) {
        Matrix4 tiltX, tiltZ;
        D3DXMatrixRotationX(&tiltX, tiltPitch_);
        D3DXMatrixRotationZ(&tiltZ, tiltRoll_);
        // Keep this product the exact inverse of the one in LevelMatrix. If the order changed in
        // one place, a little tilt would leak into the level frame on every step.
        next = tiltX * tiltZ * base;
    }
    next.Row(3) = position;
    next.m[3][3] = 1.0f;
    bool finite = true;
    for (int row = 0; row < 4; ++row) finite = finite && IsFinite(next.Row(row));
    if (!finite) return;
    SetMatrix(next);
    // Descent sound.
    if (groundFactor_ > lastGroundFactor_ && groundFactor_ <= c.descentThreshold && descentLatch_ == 0) {
        // Plays once as the ground factor rises while still at or below descentThreshold. The
        // latch holds the sound back until the factor falls again.
        c.descentSound.Play(&GetPosition(), &velocity_);
        descentLatch_ = 1;
    } else if (groundFactor_ < lastGroundFactor_) {
        descentLatch_ = 0;
    }
    lastGroundFactor_ = groundFactor_;
}

void EntityHover::UpdateEngineSound(float dt, float F) {
    if (!(dt > 0.0f)) return;
    const EntityHoverClass& c = *class_;
    float top = F > 0.0f ? c.maxSpeed : c.maxReverseSpeed;
    if (top == 0.0f) top = 1.0f;
    const float fs = Dot(velocity_, GetMatrix().Row(2));
    const float n = fs / top;
    const float t = F;
    const float a = (std::fabs(n) - lastSpeedFraction_) / dt;
    // The engine is loaded when the speed misses the throttle and is not closing in on it.
    // Throttle 1, speed fraction 0.4 and no acceleration give 0.6; the same gap while speeding up
    // gives 0.
    const float e = (a <= 0.0f && n < t) || (a >= 0.0f && n > t) ? std::fabs(t - n) : 0.0f;
    engineLoad_ += (e - engineLoad_) * 0.1f;
    engineAccel_ += (a - engineAccel_) * 0.01f;
    VehicleEngine::Update(dt, class_, GetPosition(), velocity_, std::fabs(n), engineAccel_, HealthFraction(), 0.0f, 0.0f,
                          groundFactor_, engineLoad_, false, false, 0.0f);
    // The music: the pilot's side (its character's team, 0..7) while the driver seat has a controller, else 0.
    int32_t side = 0;
    if (Controllable* driver = GetDriver(); driver != nullptr && GetController() != nullptr)
        if (const Character* ch = driver->GetCharacter()) side = std::clamp(ch->GetTeamIndex(), 0, 7);
    if (class_ != nullptr) VehicleMusic::Update(dt, *class_, DriverIsPlayer() && GetLocalPlayerCount() == 1, n, side);
    lastSpeedFraction_ = std::fabs(n);
}

void EntityHover::SetUpPose() {
    const EntityHoverClass* c = class_;
    if (c == nullptr || c->HoverClassValues::animationBank == nullptr) return;
    const AnimSkeleton* skeleton = c->HoverClassValues::animationBank->GetSkeleton();
    // The matrices must be bound to the skeleton before the pose and the channels can use them.
    // The early returns leave before poseReady_ is assigned here, and UpdatePose samples nothing
    // until it is set.
    if (skeleton == nullptr || !poseMatrices_.Bind(skeleton, &pose_)) return;
    pose_.SetMatrices(&poseMatrices_);
    pose_.SetBindPose();
    if (c->animation != nullptr) {
        for (AnimationChannel32& channel : poseChannels_) {
            channel.SetTarget(&poseMatrices_);
            channel.Play(c->animation, 30.0f);
        }
        poseChannels_[1].SetFrame(4.0f);   // idle, straight
        pose_.SampleChannel(poseChannels_[1], true);
    }
    poseMatrices_.Compute(Matrix4::Identity());
    // The hull's own bones first, the animated joints over them by name.
    poseReady_ = bones_.AddBones(poseMatrices_);
}

void EntityHover::UpdatePose(float dt, float F, float S, float T) {
    if (GetController() == nullptr || class_->HoverClassValues::animationBank == nullptr || class_->animation == nullptr) return;
    throttleSmooth_ += (F - throttleSmooth_) * 5.0f * dt;
    turnSmooth_ += (std::clamp(S * 0.5f + T, -1.0f, 1.0f) - turnSmooth_) * 5.0f * dt;
    if (!std::isfinite(throttleSmooth_)) throttleSmooth_ = 0.0f;
    if (!std::isfinite(turnSmooth_)) turnSmooth_ = 0.0f;
    // Nine poses: 0-2 forward, 3-5 idle, 6-8 reverse, each turning left, straight, right.
    poseFrameA_ = turnSmooth_ + 4.0f;
    // The smoothed turn moves within a row of three poses, and the throttle picks and weighs the
    // second row. Throttle -0.5 with turn 0.5 gives frames 4.5 and 7.5 at a blend of 0.5: half
    // idle, half reverse, leaning to one side.
    poseFrameB_ = throttleSmooth_ > 0.0f ? turnSmooth_ + 1.0f : turnSmooth_ + 7.0f;
    poseBlend_ = std::fabs(throttleSmooth_);
    if (!poseReady_) return;
    poseChannels_[0].SetFrame(poseFrameA_);
    poseChannels_[1].SetFrame(poseFrameB_);
    pose_.SampleChannel(poseChannels_[0], true);
    pose_.BlendChannel(poseChannels_[1], std::clamp(poseBlend_, 0.0f, 1.0f));
    poseMatrices_.Compute(Matrix4::Identity());
}

void EntityHover::UpdateScrolls(float dt) {
    const EntityHoverClass& c = *class_;
    const float fs = Dot(velocity_, GetMatrix().Row(2));
    for (int i = 0; i < c.scrollCount && i < kMaxScrolls; ++i) {
        const HoverTextureScroll& s = c.scrolls[i];
        scrollU_[i] += (s.uPerSpeed * fs + s.uPerTurn * yawRate_) * dt;
        scrollV_[i] += (s.vPerSpeed * fs + s.vPerTurn * yawRate_) * dt;
        for (float* v : {&scrollU_[i], &scrollV_[i]}) {
            if (!std::isfinite(*v)) *v = 0.0f;
            // Wraps the offset into 0 to 1 for steps shorter than one texture: 0.97 + 0.06 = 1.03
            // becomes 0.03.
            if (*v < 0.0f) *v += 1.0f;
            if (*v > 1.0f) *v -= 1.0f;
            *v = Clamp01(*v);
        }
    }
}

// ---- After the collision pass ----

bool EntityHover::UpdateAfterCollision(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (class_ == nullptr) return true;
    // Springs come first: they set groundFactor_ to 1, and the fade below then starts from there.
    // With a hover height and no new contact, the factor would take a second to fall from 1 to 0.
    for (int i = 0; i < class_->springCount && i < kMaxSprings; ++i) UpdateSpring(dt, i);
    if (!IsFinite(velocity_)) velocity_ = Vector3(0, 0, 0);
    groundNormal_ = GetMatrix().Row(1);
    groundFactor_ = std::max(0.0f, groundFactor_ - dt);
    // The aim: from the eye (a player's chase view: from the camera's line) along the aim direction.
    const Vector3 direction = AimDirection();
    const CameraSettings& aim = class_->aimSettings;
    Vector3 eye;
    TransformPoint(&eye, GetMatrix(), aim.eyeOffset);
    Vector3 origin = eye;
    Vector3 target = eye + direction * kAimReach;
    if (DriverIsPlayer() && GetView() != nullptr) {
        if (!zoomed_ && !IsFirstPersonView(GetPlayerIndex()))
            aim.ComputeChaseAimOrigin(&origin, GetMatrix(), direction, aim.GetTilt() * 0.5f);
        GameObject* self = this;
        const float reach = CollisionRayCast(origin, direction, kAimReach, nullptr, nullptr, &self, 1, kAimRayMask, false);
        // The cast returns a fraction of the reach, so 0.25 puts the aim point 128 units out. A
        // fraction that is not finite counts as a miss at full reach.
        target = origin + direction * (kAimReach * (std::isfinite(reach) ? reach : 1.0f));
    } else if (Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr) {
        if (GameObject* locked = w->GetLockedTarget()) {
            const Vector3 d = locked->GetPosition() - eye;
            const float distance = std::sqrt(Dot(d, d));
            // A locked target sets the distance of the aim point but not its direction, so the
            // point stays on the line the hover is really aiming along.
            if (std::isfinite(distance)) target = eye + direction * distance;
        }
    }
    SetAim(origin, direction);
    SetAimPoint(target);
    UpdateThrustEffects();
    const Matrix4* firePoint = nullptr;
    Matrix4 hardpoint;
    if (class_->boneName != 0) {
        hardpoint = GetMatrix();
        TransformPoint(&hardpoint.Row(3), GetMatrix(), class_->bonePoint);
        firePoint = &hardpoint;
    }
    class_->UpdateSeatWeapons(this, &bones_, firePoint != nullptr ? *firePoint : GetMatrix(), &velocity_, dt, 0.0f, 0.0f, 0.0f);
    if (Controllable* driver = GetDriver()) driver->UpdateWeapons(GetMatrix(), &velocity_, -1, false, 0.0f, 0.0f, 0.0f, dt);
    UpdateNetworkDisplay(dt);   // (a soldier rider draws itself at the seat matrix of this frame)
    return true;
}

// Turns the contact gathered for one spring into lift, pitch and roll, then clears it for the next
// collision pass. Contact runs from 0 (free) to 1 (fully pressed).
void EntityHover::UpdateSpring(float dt, int i) {
    const EntityHoverClass& c = *class_;
    const HoverSpring& p = c.springs[i];
    SpringState& s = springState_[i];
    const CollisionModel* model = GetModel();
    const CollisionBody* body = model != nullptr ? model->GetBody(p.body) : nullptr;
    if (body == nullptr || !(p.contactRadius > 0.0f)) return;
    Matrix4 bodyMatrix;
    model->GetBodyWorldMatrix(bodyMatrix, p.body, GetMatrix(), nullptr);
    const Vector3 centre = bodyMatrix.Row(3);
    float water = 0.0f;
    if (c.waterProbe != 0 && GetWaterHeightAt(centre, &water) && std::isfinite(water)) {
        // Water counts as contact by how deep the body's lowest point lies. With water at 10, a
        // centre at 10.5 and a bound radius of 1, b is 0.5; a contactRadius of 2 makes that 0.25.
        // Deeper than one contactRadius while sinking, the hover also loses speed and spin.
        float b = water - (centre.y - body->GetBoundRadius());
        if (b > 0.0f) {
            b /= p.contactRadius;
            s.contact = std::max(s.contact, std::min(b, 1.0f));
            if (b > 1.0f && velocity_.y < 0.0f) {
                velocity_.y *= 0.5f;
                velocity_.x *= 0.9f;
                velocity_.z *= 0.9f;
                pitchRate_ *= 0.9f;
                yawRate_ *= 0.9f;
                rollRate_ *= 0.9f;
            }
        }
    }
    if (s.contact > 0.0f) {
        if (c.springJitter != 0) s.contact *= 0.9f + 0.1f * RandomUnit();
        groundFactor_ = 1.0f;
        const Vector3 up = GetMatrix().Row(1);
        const float u = Dot(velocity_, up);
        // Damping acts on downward motion alone and fades as the spring is pressed. At contact
        // 0.25 and u = -2 it adds 1.5 times the damping product to the lift; at contact 1 it adds
        // nothing.
        const float lift = p.lift * s.contact * c.springLift - p.damping * (1.0f - s.contact) * c.springDamping * std::min(u, 0.0f);
        const Vector3 dv = up * (lift * dt);
        const float dp = (p.pitchLever * s.contact * c.springPitchTorque -
                          (1.0f - s.contact) * pitchRate_ * p.pitchDamping * c.springPitchDamping) * dt;
        const float dr = (p.rollLever * s.contact * c.springRollTorque -
                          rollRate_ * (1.0f - s.contact) * p.rollDamping * c.springRollDamping) * dt;
        if (IsFinite(dv) && std::isfinite(dp) && std::isfinite(dr)) {   // a force that is not finite is dropped
            velocity_ += dv;
            pitchRate_ += dp;
            rollRate_ += dr;
        }
    }
    s.previousContact = s.contact;
    // RecordSpringContact can raise the contact but not lower it, so without this reset the spring
    // would go on pushing after leaving the ground.
    s.contact = 0.0f;
    s.spare[0] = s.spare[1] = s.spare[2] = 0.0f;
}

// Notes how far a body's spring is pressed; UpdateSpring applies the force later. The normal must
// lie within 60 degrees of both the hull's up and world up, so walls do not lift the hover. The
// index comes back even when the contact is refused, and -1 means that no spring uses this body.
int32_t EntityHover::RecordSpringContact(float depth, int32_t body, const Vector3& n) {
    for (int i = 0; i < class_->springCount && i < kMaxSprings; ++i) {
        const HoverSpring& p = class_->springs[i];
        if (p.body != body) continue;
        const float along = Dot(n, GetMatrix().Row(1));
        if (along > 0.5f && n.y > 0.5f && p.contactRadius > 0.0f && std::isfinite(depth)) {
            // Depth 0.3 with along 0.8 and a contactRadius of 0.6 gives 0.24 / 0.6 = 0.4. Of
            // several contacts on one body the deepest counts.
            const float c = std::min(depth * along, p.contactRadius) / p.contactRadius;
            springState_[i].contact = std::max(springState_[i].contact, c);
        }
        return i;
    }
    return -1;
}
