// The soldier's body physics: turn speed, the ground, air and hover
// integrators, the movement of each state with the automatic state changes,
// stamina, jet fuel, riding moving objects and the creature's ground tilt.
#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EnergyBar.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierFlyHeight.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/Weapon.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {

using soldier_detail::Finite;

constexpr float kPi = 3.14159265f;
// Equals three full turns per second, the most an air tumble may turn.
constexpr float kMaxAirTumbleRate = 18.849556f;   // 6 pi

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Removes the part of v that points into n.
void RemoveInto(Vector3& v, const Vector3& n) {
    // Expects n at unit length. With v = (3, -2, 0) and n = (0, 1, 0), d is -2 and v becomes (3,
    // 0, 0); motion away from the surface is left alone, so a jump is not cancelled.
    const float d = Dot(v, n);
    if (d < 0.0f) v -= n * d;
}

}  // namespace

// Turns a steering input into a yaw rate for MoveAndTurn. A negative player index gets four times
// MaxTurnRate; a player gets MaxTurnRate or, without playerInputMode_, a blend from TurnRate
// (turnBlend_ 0) to MaxTurnRate (turnBlend_ 1).
float EntitySoldier::GetTurnSpeed(float input) const {
    const EntitySoldierClass* c = soldierClass_;
    float rate;
    if (GetPlayerIndex() < 0)
        rate = 4.0f * c->MaxTurnRate;
    else if (playerInputMode_)
        rate = c->MaxTurnRate;
    else
        rate = c->TurnRate + (c->MaxTurnRate - c->TurnRate) * turnBlend_;
    if (IsZoomed() && GetPlayerIndex() >= 0) {
        if (Weapon* w = const_cast<EntitySoldier*>(this)->GetActiveWeapon()) {
            const float divisor = w->GetZoomTurnDivisor();
            // A zero or negative divisor leaves the rate unchanged, which also rules out a
            // division by zero.
            if (divisor > 0.0f) rate /= divisor;
        }
    }
    // The sign is turned because a positive yaw rate swings the forward row towards row 0, while
    // positive input means the other side. MoveByState negates the strafe input for the same
    // reason.
    return -(rate * input);
}

// The common end: move by the velocity, then turn about the own up axis; the
// matrix is set once, so the bounds follow once.
static void MoveAndTurn(EntitySoldier& s, float dt, float yawRate) {
    // Works on a copy, so that position and rotation reach SetMatrix together.
    Matrix4 moved = s.GetMatrix();
    moved.Row(3) = s.GetPosition() + s.GetVelocity() * dt;
    moved.m[3][3] = 1.0f;
    const float a = yawRate * dt;
    // A zero or non-finite angle skips the rotation but still applies the movement, so a bad yaw
    // rate cannot spoil the axes.
    if (a != 0.0f && std::isfinite(a)) {
        float sn, cs;
        FastSinCos(a, &sn, &cs);
        // Multiplied from the left, the turn mixes only the right and forward rows; its last row
        // is that of the identity, so the new position is kept.
        const Matrix4 turn(cs, 0.0f, -sn, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, sn, 0.0f, cs, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        moved = turn * moved;
    }
    s.SetMatrix(moved);
}

// The tether object moves the soldier in place of gravity; without one the
// soldier falls while off the ground.
static void ApplyGravity(EntitySoldier& s, Vector3& velocity, float dt) {
    if (Ordnance* tether = s.GetTether()) {
        tether->PullOwner(dt, &s);   // velocity is the soldier's own
        return;
    }
    // On the ground gravity is left out here, because MoveOnGround already counts its pull along
    // the slope.
    if (!s.IsOnGround()) velocity.y -= EntitySoldier::kGravity * dt;
}

// Steers the velocity towards target speeds along two axes in the ground plane, with the change
// per step limited by the acceleration. In the air the same limit applies around zero, and
// ApplyGravity adds the fall.
void EntitySoldier::MoveOnGround(float dt, float forwardTarget, float strafeTarget, float yawRate, float acceleration) {
    const bool onGround = IsOnGround();
    if (onGround) RemoveInto(velocity_, groundNormal_);
    const Vector3 n = groundNormal_;
    const float ny = std::max(n.y, 0.0f);
    // g is the soldier's forward and h its row 0 direction, both laid into the ground plane. On
    // level ground with row 0 = (1, 0, 0), g is (0, 0, 1) and h is (1, 0, 0).
    Vector3 g = Cross(GetMatrix().Row(0), n);
    Vector3 h = Cross(n, g);
    // On a slope the cross products can be shorter than one, which would falsify the speeds
    // measured along them; on nearly level ground the difference is too small to matter.
    if (ny < 0.99f) {
        g = Normalized(g);
        h = Normalized(h);
    }
    const float vf = Dot(velocity_, g);
    const float vr = Dot(velocity_, h);
    float a = acceleration;
    // Ground steeper than about 45 degrees gives a tenth of the grip, so the slope's pull can
    // outweigh it and the soldier slides.
    if (onGround && ny < 0.7f) a *= 0.1f;
    const float w = a * dt;
    float sf = 0.0f, sr = 0.0f;
    if (onGround) {
        // The speed gravity adds along each axis in this step, negative where the axis points
        // uphill. It is the centre of the clamp below: a resting soldier with no input stays put
        // as long as w is at least as large as this pull.
        sf = -(g.y * kGravity * dt);
        sr = -(h.y * kGravity * dt);
        // k is the climbing part of the target velocity, so k * k / lengthSq is the squared sine
        // of the climb angle. Straight up a slope with g.y = 0.5 and a target of 8, k is 4, the
        // scale 1 - 16 / 64 = 0.75 and the target 6. Downhill targets are not reduced.
        const float k = forwardTarget * g.y + strafeTarget * h.y;
        const float lengthSq = forwardTarget * forwardTarget + strafeTarget * strafeTarget;
        if (k > 0.0f && lengthSq > 0.0f) {
            const float scale = 1.0f - k * k / lengthSq;
            forwardTarget *= scale;
            strafeTarget *= scale;
        }
    }
    // On level ground with vf = 2, a target of 6 and w = 1, the wanted change of 4 is cut to 1 and
    // the speed becomes 3.
    const float dvf = Clamp(forwardTarget - vf, sf - w, sf + w);
    const float dvr = Clamp(strafeTarget - vr, sr - w, sr + w);
    velocity_ += g * dvf + h * dvr;
    ApplyGravity(*this, velocity_, dt);
    MoveAndTurn(*this, dt, yawRate);
}

void EntitySoldier::MoveInAir(float dt, float yawRate, float forwardAcceleration, float strafeAcceleration) {
    if (IsOnGround()) RemoveInto(velocity_, groundNormal_);
    // The drag rate grows with speed: at 10 m/s it is 0.12 per second, so a step of 0.1 s keeps
    // about 98.8 percent. The exponential stays positive, so a long step cannot reverse the
    // motion.
    velocity_ *= std::exp(-0.012f * D3DXVec3Length(&velocity_) * dt);
    const Matrix4& m = GetMatrix();
    // Nothing caps these accelerations against a target speed; in the air the drag above is what
    // limits the speed.
    velocity_ += m.Row(2) * (forwardAcceleration * dt) + m.Row(0) * (strafeAcceleration * dt);
    ApplyGravity(*this, velocity_, dt);
    MoveAndTurn(*this, dt, yawRate);
}

// Flies along the aim direction instead of the body's forward. ApplyGravity is not called, so
// neither gravity nor the tether acts in this integrator.
void EntitySoldier::MoveHover(float dt, float forwardTarget, float strafeTarget, float yawRate, float acceleration) {
    if (IsOnGround()) RemoveInto(velocity_, groundNormal_);
    // Without input the speed halves in about 0.35 s, whatever the frame rate.
    velocity_ *= std::exp(-2.0f * dt);
    const Vector3& aim = GetAimDirection();
    // Doubles the vertical part of the aim and lifts it a little: a level aim gives y = 0.16
    // before normalizing and so a slow climb, and aim.y = -0.08 gives level flight.
    const Vector3 d = Normalized(Vector3(aim.x, (aim.y + 0.08f) * 2.0f, aim.z));
    const Vector3& right = GetMatrix().Row(0);
    const float w = acceleration * dt;
    const float dvd = Clamp(forwardTarget - Dot(velocity_, d), -w, w);
    const float dvr = Clamp(strafeTarget - Dot(velocity_, right), -w, w);
    velocity_ += d * dvd + right * dvr;
    MoveAndTurn(*this, dt, yawRate);
}

void EntitySoldier::SetTether(Ordnance* object) {
    // Must compare before tether_ is overwritten; setting the same object again leaves the camera
    // blends running.
    if (object != tether_) RestartCameraBlendsOf(static_cast<Trackable*>(this));
    tether_ = object;
}

void EntitySoldier::UpdateStamina(float dt) {
    const EntitySoldierClass* c = soldierClass_;
    float rate = 0.0f;
    switch (state_) {
    case SoldierState::Sprint: rate = -c->SprintEnergyDrain; break;
    case SoldierState::Stand:
    case SoldierState::Crouch:
    case SoldierState::Prone: {
        const Vector3& v = GetVelocity();
        // Compares squared horizontal speed, so the still rate applies below 1 m/s; vertical
        // motion does not count.
        rate = v.x * v.x + v.z * v.z < 1.0f ? c->EnergyRechargeStill : c->EnergyRechargeMoving;
        break;
    }
    default: break;
    }
    // Asked before the sign test below, since the weapon may turn a recharge into a drain. It is
    // also asked in states whose own rate is zero.
    if (Weapon* w = GetActiveWeapon()) rate = w->AdjustEnergyRate(rate);
    if (energy_ == nullptr) return;
    if (rate >= 0.0f) {
        // The factors multiply, so both together give 4.5 times the recharge; a drain is not
        // scaled by them.
        float f = 1.0f;
        if (Character* ch = GetCharacter(); ch != nullptr && ch->GetAwards() != nullptr && ch->GetAwards()->IsAwardActive(6))
            f = 1.5f;
        if (BonusManager::IsBonusActive(GetTeam(), BonusManager::kEnergyBoost)) f *= 3.0f;
        energy_->Recharge(rate * f * dt);
    } else {
        energy_->Consume(-rate * dt);
    }
}

void EntitySoldier::RegainJetFuel(float dt) {
    // MoveByState drains the fuel in these two states, so regaining it here would work against the
    // drain.
    if (state_ == SoldierState::JetJump || state_ == SoldierState::JetHover) return;
    jetFuel_ = std::min(jetFuel_ + soldierClass_->JetFuelRecharge * dt, 1.0f);
}

void EntitySoldier::UpdateRidingAndTilt(float) {
    // A soldier with skarrowData_ takes the tilt path and returns, so the platform code below does
    // not run for it.
    if (skarrowData_ != nullptr) {
        if (!IsOnGround()) return;
        const Matrix4& m = GetMatrix();
        const Vector3 up = m.Row(1);
        CollisionObject* hit = nullptr;
        Vector3 normal;
        GameObject* self = this;
        // The ray starts a little above the position so that it does not begin inside the ground.
        // The result is read as a fraction of the ray's length, with values below 1 meaning a hit.
        const float f = CollisionRayCast(GetPosition() + up * 0.4f, Vector3(0.0f, -1.0f, 0.0f), 2.0f, &hit, &normal,
                                         &self, 1, 0x98, false);
        Vector3 newUp;
        const Vector3 n = Normalized(normal);
        // Each call moves the up axis a small way towards the ground normal, which smooths bumps.
        // Without a hit, or on a surface steeper than 60 degrees, it returns towards vertical
        // instead, with a larger share per call.
        if (f < 1.0f && n.y > 0.5f)
            newUp = Normalized(n * 0.05f + up * 0.95f);
        else
            newUp = Normalized(Vector3(0.0f, 1.0f, 0.0f) * 0.25f + up * 0.75f);
        // Right is built from the new up and the old forward, then forward from those two, so the
        // axes are perpendicular again and the heading is kept.
        const Vector3 right = Normalized(Cross(newUp, m.Row(2)));
        const Vector3 forward = Normalized(Cross(right, newUp));
        // If the new up lies along the old forward there is no usable right axis, and the old
        // matrix stays.
        if (D3DXVec3LengthSq(&right) > 0.0f && D3DXVec3LengthSq(&forward) > 0.0f) {
            Matrix4 tilted;
            SetMatrix(*Matrix4::SetRows(&tilted, right, newUp, forward, m.Row(3)));
        }
        return;
    }
    GameObject* on = standingOn_.Get();
    // stateTime_ counts air time only while kMoveAirborneTimer is set, so both are tested. A hop
    // shorter than half a second keeps the ride.
    if (on == nullptr || ((moveFlags_ & kMoveAirborneTimer) != 0 && stateTime_ >= 0.5f)) {
        standingOn_.Clear();
        return;
    }
    // A body index beyond the object's current model drops the ride.
    const CollisionModel* model = on->GetModel();
    if (model == nullptr || standingOnBody_ < 0 || standingOnBody_ >= model->GetBodyCount()) {
        standingOn_.Clear();
        return;
    }
    Matrix4 body;
    model->GetBodyWorldMatrix(body, standingOnBody_, on->GetMatrix(), on->GetPose());
    Matrix4 ridden = GetMatrix();
    // platformLocalMatrix_ is the inverse of the body's world matrix from the previous call, so
    // multiplying by it and then by the current one applies the body's motion since then. A body
    // moving from x = 10 to 12 carries a soldier from 11 to 13.
    RideMatrix(ridden, platformLocalMatrix_, body);
    SetMatrix(ridden);
    // Needs the same two matrices as the soldier, so it comes before platformLocalMatrix_ is
    // renewed below.
    if (animator_ != nullptr) animator_->MoveWithPlatform(platformLocalMatrix_, body);
    const float carried = D3DXVec3Length(&standingOnVelocity_);
    const Vector3 now = on->GetVelocity();
    const float speed = D3DXVec3Length(&now);
    // A sudden stop throws the rider on in the old direction with some lift: from 12 m/s to 2 m/s
    // the loss is 10, which is also the impulse passed. Slower braking is simply ridden out.
    if (carried - speed > 8.2f) {
        ApplyImpulse(Normalized(standingOnVelocity_) + Vector3(0.0f, 0.3f, 0.0f), carried - speed, false);
    } else if (on->GetMatrix().m[1][1] < 0.55f) {
        // The object's up axis leans more than about 56 degrees from vertical here.
        SetState(SoldierState::Tumble);
    }
    // Read again because the impulse or the state change may have ended the ride; otherwise this
    // call's matrix and velocity become the reference for the next one.
    if (GameObject* still = standingOn_.Get()) {
        InvertRigidMatrix(&platformLocalMatrix_, body);
        standingOnVelocity_ = still->GetVelocity();
    }
}

void EntitySoldier::RideMatrix(Matrix4& matrix, const Matrix4& a, const Matrix4& b) {
    const Vector3 up = matrix.Row(1);
    // When the product's forward is nearly parallel to the old up it gives no usable heading, so
    // only the position is taken over.
    const Matrix4 product = matrix * a * b;
    // Upright while the object turns: the product's forward around the old up.
    if (std::fabs(Dot(product.Row(2), up)) < 0.99f)
        matrix = MakeFrameFromUp(up, product.Row(3), product.Row(2));
    else
        matrix.Row(3) = product.Row(3);
}

// Runs one movement step: weapon override, jet fuel and fly height first change velocity_ or
// state_, then the state picks its integrator and its scaled inputs, and the automatic state
// changes come last.
void EntitySoldier::MoveByState(float dt, float forward, float strafe, float yaw) {
    const float f = Finite(forward), s = Finite(strafe), y = Finite(yaw);
    lastTurnInput_ = y;
    dt = Finite(dt);
    const EntitySoldierClass* c = soldierClass_;
    const bool player = GetPlayerIndex() >= 0;
    const bool alive = IsAlive();
    float k = 1.0f;
    // Changes only the acceleration of Stand, Crouch and Sprint, not their target speeds: 0.05
    // makes the soldier slide on almost without control, 1.7 makes it respond faster.
    if (staggerTime_ > 0.0f && (controlFlags_ & 0x04) != 0) k = (controlFlags_ & 0x20) != 0 ? 0.05f : 1.7f;

    // The weapon's override (lunges): factor, forward and strafe values; the vertical speed may change.
    float overrideFactor = 0.0f, overrideForward = 0.0f, overrideStrafe = 0.0f;
    if (Weapon* w = GetActiveWeapon()) {
        // The weapon works on a copy of the vertical speed, which is written back after the call.
        // Without a weapon the factor stays 0 and both lambdas below leave their values alone.
        float vy = velocity_.y;
        overrideFactor = Finite(w->GetMoveOverride(&vy, &overrideForward, &overrideStrafe));
        overrideForward = Finite(overrideForward);
        overrideStrafe = Finite(overrideStrafe);
        velocity_.y = Finite(vy);
    }
    // Blends target speeds: with ft = 8, an override of 4 and a factor of 0.25, ft becomes 7.
    auto groundOverride = [&](float& ft, float& st) {
        if (overrideFactor >= 1.0f) {
            ft = overrideForward;
            st = overrideStrafe;
        } else if (overrideFactor > 0.0f) {
            ft += (overrideForward - ft) * overrideFactor;
            st += (overrideStrafe - st) * overrideFactor;
        }
    };
    // Here the values are accelerations and a partial factor replaces the input instead of
    // blending: an override of 4 with factor 0.25 gives 1, whatever the input was.
    auto airOverride = [&](float& fa, float& sa) {
        if (overrideFactor >= 1.0f) {
            fa = overrideForward;
            sa = overrideStrafe;
        } else if (overrideFactor > 0.0f) {
            fa = overrideForward * overrideFactor;
            sa = overrideStrafe * overrideFactor;
        }
    };
    // A soldier without a player index turns unscaled, unless the state asks for the scale for all
    // controllers.
    auto turn = [&](int mode, bool allControllers) {
        return GetTurnSpeed(allControllers || player ? y * c->StateTurnScale[mode] : y);
    };

    // Jet fuel drains in the jet states; the jet stops when it runs out.
    if (state_ == SoldierState::JetJump || state_ == SoldierState::JetHover) {
        jetFuel_ -= c->JetFuelDrain * dt;
        if (jetFuel_ < 0.0f) {
            jetFuel_ = 0.0f;
            // StopJet may change state_, so the switches below read the state again and move the
            // soldier by the one it is in now.
            StopJet();
        }
    }
    // Soft ceiling within 5 m of the maximum fly height.
    switch (state_) {
    case SoldierState::Jump:
    case SoldierState::Fall:
    case SoldierState::Thrown:
    case SoldierState::JetJump:
    case SoldierState::JetHover: {
        const float below = GetMaxPlayerFlyHeight() - GetPosition().y;
        // The downward push grows with closeness: 2 m below the limit it is 30 m/s per second, 1 m
        // above it 60. It changes the velocity and not the position, so a fast soldier can
        // overshoot and is pushed back.
        if (below < 5.0f) velocity_.y += (5.0f - below) * -10.0f * dt;
        break;
    }
    default: break;
    }

    const Matrix4& m = GetMatrix();
    switch (state_) {
    case SoldierState::Stand:
    case SoldierState::Crouch:
    case SoldierState::Sprint: {
        // The index into the state scale arrays: 0 Stand, 1 Crouch, 3 Sprint, 4 Jump and Fall, 5
        // Roll, 6 the jet states, 7 Thrown and the tumbling states with GetUp.
        const int mode = state_ == SoldierState::Stand ? 0 : state_ == SoldierState::Crouch ? 1 : 3;
        float ft;
        if (state_ == SoldierState::Stand) {
            // Walking backwards is limited by the strafe speed; Crouch uses MaxSpeed both ways.
            ft = f * (f > 0.0f ? c->MaxSpeed : c->MaxStrafeSpeed) * c->StateSpeedScale[0];
        } else if (state_ == SoldierState::Crouch) {
            ft = f * c->MaxSpeed * c->StateSpeedScale[1];
        } else {
            const float full = c->MaxSpeed * c->StateSpeedScale[3];
            const float t = stateTime_;
            const float ramp = c->SprintRampTime;
            // With MaxSpeed 6, full 10 and a ramp of 2 s, the speed after 0.5 s is 0.75 * 6 + 0.25
            // * 10 = 7. Leaving the ground restarts stateTime_ and with it the ramp.
            const float speed = ramp > 0.0f && t < ramp ? (1.0f - t / ramp) * c->MaxSpeed + (t / ramp) * full : full;
            ft = f * speed;
        }
        float st = -(s * c->MaxStrafeSpeed * c->StateStrafeScale[mode]);
        groundOverride(ft, st);
        MoveOnGround(dt, ft, st, turn(mode, false), c->Acceleration * k);
        break;
    }
    case SoldierState::Jump:
    case SoldierState::Fall:
    case SoldierState::Thrown: {
        if (!alive) {
            // A dead soldier keeps flying under drag and gravity alone, with no steering or weapon
            // override.
            MoveInAir(dt, 0.0f, 0.0f, 0.0f);
            break;
        }
        const int mode = state_ == SoldierState::Thrown ? 7 : 4;
        float fa = f * c->StateSpeedScale[mode] * c->Acceleration;
        float sa = -(s * c->StateStrafeScale[mode] * c->Acceleration);
        airOverride(fa, sa);
        MoveInAir(dt, turn(mode, true), fa, sa);
        break;
    }
    case SoldierState::Roll:
        MoveInAir(dt, turn(5, true), f * c->StateSpeedScale[5] * c->Acceleration,
                  -(s * c->StateStrafeScale[5] * c->Acceleration));
        break;
    case SoldierState::JetJump:
        // Added before MoveInAir, which takes gravity off again, so the climb comes from the
        // difference of the two.
        velocity_.y += c->JetThrust * dt;
        MoveInAir(dt, turn(6, false), f * c->JetAcceleration, -(s * c->JetAcceleration));
        break;
    case SoldierState::JetHover:
        MoveHover(dt, f * (f > 0.0f ? c->MaxSpeed : c->MaxStrafeSpeed) * c->StateSpeedScale[6],
                  -(s * c->MaxStrafeSpeed * c->StateStrafeScale[6]), turn(6, false), c->JetAcceleration);
        break;
    case SoldierState::Tumble:
    case SoldierState::GetUp: {
        // Used as a damping rate on the horizontal axes: at 4 m/s, Tumble slows by 10 m/s per
        // second and GetUp by 40.
        const float brake = state_ == SoldierState::Tumble ? 2.5f : 10.0f;
        MoveInAir(dt, turn(7, true),
                  f * c->StateSpeedScale[7] * c->Acceleration - brake * Dot(velocity_, m.Row(2)),
                  -(s * c->StateStrafeScale[7] * c->Acceleration) - brake * Dot(velocity_, m.Row(0)));
        break;
    }
    case SoldierState::AirTumble: {
        // Turns to face the direction of flight; no rate without a time step.
        const float p = Dot(velocity_, m.Row(2));
        const float q = Dot(velocity_, m.Row(0));
        float rate = 0.0f;
        // Asks for the rate that finishes the turn within this step, then caps it. At 90 degrees
        // off and dt = 0.02 that would be about 78.5 rad/s, so the cap applies and the step turns
        // about 0.38 rad. Below 0.1 m/s the direction is too uncertain to follow.
        if (p * p + q * q > 0.01f && dt > 0.0f)
            rate = Clamp(std::atan2(q, p) / dt, -kMaxAirTumbleRate, kMaxAirTumbleRate);
        MoveInAir(dt, rate, f * c->StateSpeedScale[7] * c->Acceleration,
                  -(s * c->StateStrafeScale[7] * c->Acceleration));
        break;
    }
    case SoldierState::Combo: {
        const Vector3& d = meleeDirection_;
        const float ahead = Dot(d, m.Row(2));
        const float side = Dot(d, m.Row(0));
        float rate = 0.0f;
        // More than 45 degrees off, the soldier turns at half a turn per second towards the nearer
        // side. Closer in, the rate shrinks with side and meets the fixed rate at 45 degrees,
        // since 1.4142 * 0.7071 is 1; within about 8 degrees it stops, which avoids jitter.
        if (ahead < 0.7071f)
            rate = side > 0.0f ? kPi : -kPi;
        else if (ahead < 0.99f)
            rate = kPi * 1.4142f * side;
        // Zero targets make this a brake: the soldier is brought to rest while it turns.
        MoveOnGround(dt, 0.0f, 0.0f, rate, 36.0f);
        break;
    }
    case SoldierState::Dead:
        if (IsRegistered()) {
            // The grip rises with the square of the time, 25 after half a second and 100 from one
            // second on, so a body first slides on with its momentum and then settles.
            const float t = std::min(stateTime_, 1.0f);
            MoveOnGround(dt, 0.0f, 0.0f, 0.0f, 100.0f * t * t);
        }
        break;
    case SoldierState::Seated:
    case SoldierState::SeatedVisible:
        MoveOnGround(dt, f * (f > 0.0f ? c->MaxSpeed : c->MaxStrafeSpeed), -(s * c->MaxStrafeSpeed), GetTurnSpeed(y),
                     c->Acceleration);
        break;
    default: break;   // Prone (crouched at the next update), DeadHero, 13
    }
    // Comes after the movement, so the speed limits are tested against the velocity of this step.
    RunAutomaticTransitions();
}

float EntitySoldier::GetAnimationSeconds(const char* name) const {
    const int32_t frames = GetSoldierAnimationFrames(soldierClass_->SkeletonBank, HashName(name));
    // Frames are the ends of intervals at 30 per second, so 31 frames last 1 s; none or a single
    // frame gives 0.
    return frames > 1 ? static_cast<float>(frames - 1) / 30.0f : 0.0f;
}

void EntitySoldier::RunAutomaticTransitions() {
    const bool onGround = IsOnGround();
    // The limits below are squared speeds too: 36 stands for 6 m/s, 16 for 4 m/s and 0.36 for 0.6
    // m/s.
    const float horizontalSq = velocity_.x * velocity_.x + velocity_.z * velocity_.z;
    switch (state_) {
    case SoldierState::Stand:
    case SoldierState::Crouch:
    case SoldierState::Sprint:
        // The airborne timer: Stand and Sprint fall after 1 s off the ground;
        // Crouch stands after 0.3 s, so that Stand falls 0.7 s later.
        if (onGround) {
            moveFlags_ &= static_cast<uint8_t>(~kMoveAirborneTimer);
            break;
        }
        // The flag makes the restart happen once per time off the ground; without it stateTime_
        // would go back to zero at each step and no limit would be reached.
        if ((moveFlags_ & kMoveAirborneTimer) == 0) {
            stateTime_ = 0.0f;
            moveFlags_ |= kMoveAirborneTimer;
        }
        if (state_ == SoldierState::Crouch) {
            if (stateTime_ > 0.3f) {
                TryStand();
                // Set after TryStand, since a state change may restart the time. If the soldier
                // cannot stand up, the next step passes 0.3 again and retries.
                stateTime_ = 0.3f;
            }
        } else if (stateTime_ > 1.0f) {
            SetState(SoldierState::Fall);
        }
        break;
    case SoldierState::Jump:
    case SoldierState::Fall:
        // The delay keeps a soldier still touching the ground at take-off from being stood up at
        // once.
        if (onGround && stateTime_ > 0.3f) TryStand();
        break;
    case SoldierState::JetJump:
    case SoldierState::JetHover:
        if (onGround) TryStand();
        break;
    case SoldierState::Thrown:
        if (onGround && stateTime_ > 0.3f) {
            // Above 6 m/s the soldier tumbles, up to 3 m/s it gets up, and in between a random
            // draw decides; the generator is not called outside that range.
            const bool tumble = horizontalSq > 36.0f || (horizontalSq > 9.0f && RandomFloat() > 0.3f);
            SetState(tumble ? SoldierState::Tumble : SoldierState::GetUp);
        } else if (!onGround && IsAlive() && stateTime_ > 0.5f &&
                   (soldierClass_->SoldierFlags & EntitySoldierClass::kFlagAirTumble) != 0) {
            SetState(SoldierState::AirTumble);
        }
        break;
    case SoldierState::Tumble:
        // A slow tumble ends after half a second, a fast one after three quarters at the latest.
        if ((stateTime_ > 0.5f && horizontalSq < 16.0f) || stateTime_ > 0.75f) SetState(SoldierState::GetUp);
        break;
    case SoldierState::GetUp:
        if ((onGround && horizontalSq < 0.36f) || stateTime_ > 1.0f) TryStand();
        break;
    case SoldierState::AirTumble:
        if (onGround) {
            const Matrix4& m = GetMatrix();
            const float p = Dot(velocity_, m.Row(2)), q = Dot(velocity_, m.Row(0));
            if (p * p + q * q > 64.0f)
                SetState(SoldierState::Tumble);
            else
                TryStand();
        } else if (stateTime_ > 0.5f) {
            // Written after a successful change so that Fall starts beyond its 0.3 s landing delay
            // and can stand up on first contact.
            if (SetState(SoldierState::Fall)) stateTime_ = 2.0f;
        }
        break;
    case SoldierState::Roll:
        // Leaves the roll at three quarters of the animation: 31 frames give 0.75 s. A length of 0
        // ends it as soon as any time has passed.
        if (stateTime_ > 0.75f * GetAnimationSeconds("diveforward")) TryStand();
        break;
    case SoldierState::Combo:
        if (stateTime_ > 0.5f) TryStand();
        break;
    default: break;
    }
}
