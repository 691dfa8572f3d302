// The rolling robot unit's motion: walking by animation segments and their root travel, the legs' steps and
// turns, rolling with its throttle, steering, lean, boost and jump, and the collision response (pushing
// soldiers, bouncing and rolling on the ground, standing on it while walking).
#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/EntityRollgard.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "base/VectorMath.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurnRamp = 1.0f;   // the gamepad turn ramp: keyboard and mouse steer at the full rates
// In radians, about 80 degrees: legs further than this from the wanted heading stop the walk.
constexpr float kStopAngle = 1.4f;
// Bits matched against the other object's collision class; only these reach RollContact and
// WalkContact.
constexpr uint32_t kGroundClasses = 8u | 16u | 128u;
constexpr uint32_t kButtonTapBit = 4u;
constexpr uint32_t kButtonDoubleTapBit = 16u;

// Brings an angle into the range above -pi up to pi: 3.5 becomes -2.783. The fmod comes first so
// that one correction is enough for any size, and a bad value becomes 0.
float Wrap(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, 2.0f * kPi);
    if (a > kPi) a -= 2.0f * kPi;
    if (a <= -kPi) a += 2.0f * kPi;
    return a;
}

}  // namespace

void EntityRollgard::Turn(float angle) {
    if (!std::isfinite(angle) || angle == 0.0f) return;
    Matrix4 turn, next;
    D3DXMatrixRotationY(&turn, -angle);
    Matrix4 m = GetMatrix();
    const Vector3 position = m.Row(3);
    m.Row(3) = Vector3(0, 0, 0);
    // The turn stands on the left, so the robot turns about its own up axis rather than the
    // world's. The position is taken out first and put back unchanged.
    D3DXMatrixMultiply(&next, &turn, &m);
    next.Row(3) = position;
    next.m[3][3] = 1.0f;
    SetMatrix(next);
    // A sixth of the angle goes to the legs' stored pair, the same scale that UpdateWalk uses when
    // it corrects the legs.
    TurnLegs(angle / 6.0f);
}

void EntityRollgard::TurnLegs(float angle) {
    if (!std::isfinite(angle)) return;
    const float c = std::cos(angle), s = std::sin(angle);
    // Adds the angle by multiplying two cosine and sine pairs. The result is scaled back to length
    // 1, so that rounding doesn't build up over many small turns.
    const float nc = legCos_ * c - legSin_ * s, ns = legSin_ * c + legCos_ * s;
    const float length = std::sqrt(nc * nc + ns * ns);
    if (!(length > 1e-6f)) return;
    legCos_ = nc / length;
    legSin_ = ns / length;
}

void EntityRollgard::Step(float d) {
    if (!std::isfinite(d) || d == 0.0f) return;
    const Matrix4& m = GetMatrix();
    Vector3 along = m.Row(2);
    // A cosine of exactly 1 means the legs point along the body, and the forward row serves
    // without any trigonometry.
    if (legCos_ < 1.0f) {
        const float a = GetLegAngle();
        along = m.Row(0) * std::sin(a) + m.Row(2) * std::cos(a);
    }
    const Vector3 p = GetPosition() + along * d;
    if (IsFinite(p)) SetPosition(p);
}

void EntityRollgard::ApplyRootMotion(float amount) {
    // `amount` is segment time, so the class value acts as travel per unit of it: 2 over 0.1 gives
    // 0.2. For the two turning states the result is an angle for the legs, for the walking ones a
    // distance, negative when played backwards.
    const float d = class_->GetStateDistance(state_) * amount;
    switch (state_) {
    case kTurnLeft:
    case kTurnRight: TurnLegs(d); break;
    case kIdle:
    case kDying:
    case kDead:
    case kRoll: break;
    default: Step(playBackwards_ ? -d : d); break;
    }
}

void EntityRollgard::UpdateWalk(float dt, float F, float S, float T) {
    const EntityRollgardClass& c = *class_;
    // Input shorter than 0.1 counts as none.
    bool moving = F * F + S * S > 0.01f;
    const float rate = !IsPlayerControlled() || IsPlayerInputModeSet(GetPlayerIndex())
                           ? c.turnRate
                           : c.slowTurnRate + (c.turnRate - c.slowTurnRate) * kTurnRamp;
    // The body turns first because this also changes the leg angle, which the headings below are
    // measured against.
    Turn(dt * T * rate);
    bool backwards = F < 0.0f;
    if (state_ == kIdle) {
        // How far the legs are from the wanted heading. Backward input is mirrored, so straight
        // back asks for 0 just as straight ahead does. With no input the wanted heading is 0 too,
        // so legs left askew beyond turnThreshold step back under the body.
        const float u = (F >= 0.0f ? std::atan2(-S, F) : std::atan2(S, -F)) - GetLegAngle();
        if (u > c.turnThreshold) SetMoveCommand(kCommandTurnLeft);
        else if (u < -c.turnThreshold) SetMoveCommand(kCommandTurnRight);
        else if (moving) SetMoveCommand(F >= 0.0f ? kCommandForwards : kCommandBackwards);
        stepTimer_ = 0.0f;
    } else if (state_ == kTurnLeft || state_ == kTurnRight) {
        stepTimer_ += dt;
    } else if (moving) {
        // Near sideways input the legs' present turn decides, which stops the walk from flipping.
        // For F = -0.1 and S = -1 with legSin_ at 0.3 the sum is positive, so the threshold is
        // -0.3 and the walk stays forwards.
        backwards = F < (legCos_ * F - legSin_ * S > 0.0f ? -0.3f : 0.3f);
        const float u = Wrap((backwards ? std::atan2(S, -F) : std::atan2(-S, F)) - GetLegAngle());
        if (std::fabs(u) > kStopAngle) {
            // The legs are too far off to be corrected in stride: the segment plays to its end,
            // then the stop command below takes over.
            moving = false;
        } else {
            const float limit = c.turnRate * dt;
            TurnLegs(std::clamp(u, -limit, limit) / 6.0f);
        }
        stepTimer_ += dt;
    }
    // The steering above works without time, but the velocity at the end divides by dt.
    if (!(dt > 0.0f)) return;
    if (moving && !backwards && direction_ == kBackwards) {
        direction_ = kForwards;
        // segmentTime_ is kept, so the same step is played back from where it stands instead of
        // jumping to another one.
        playBackwards_ = false;
    } else if (moving && backwards && direction_ == kForwards) {
        direction_ = kBackwards;
        playBackwards_ = true;
    }
    const Vector3 start = GetPosition();
    float segment = c.GetStateRate(state_) * dt;
    // One update may finish several short segments; eight passes bound the loop.
    for (int pass = 0; pass < 8 && std::isfinite(segment); ++pass) {
        const float duration = c.GetStateDuration(state_);
        const float remaining = playBackwards_ ? segmentTime_ : duration - segmentTime_;
        if (remaining > segment) {
            segmentTime_ = playBackwards_ ? std::max(0.0f, segmentTime_ - segment) : segmentTime_ + segment;
            ApplyRootMotion(segment);
            break;
        }
        const float rateBefore = c.GetStateRate(state_);
        segmentTime_ = playBackwards_ ? 0.0f : duration;
        ApplyRootMotion(std::max(0.0f, remaining));
        // The leftover goes back to real time at the old rate, since the next state may have
        // another. With 0.1 left of a segment at rate 1 and dt 0.2, 0.1 remains, which is 0.2 of a
        // segment at rate 2.
        const float leftOver = rateBefore > 0.0f ? (segment - std::max(0.0f, remaining)) / rateBefore : 0.0f;
        const int32_t before = state_;
        SetMoveCommand(IsDead() ? kCommandDie : moving ? (backwards ? kCommandBackwards : kCommandForwards) : kCommandStop);
        // Rolling has no segments, and an empty one that leads back to itself would use up the
        // passes without moving on.
        if (state_ == kRoll || (duration <= 0.0f && state_ == before)) break;
        segment = leftOver * c.GetStateRate(state_);
    }
    if (state_ != kIdle && !IsBallState(state_)) UpdateFootsteps();
    const Vector3 moved = GetPosition() - start;
    // The velocity is taken from the distance really travelled, laid along the body's forward row:
    // 0.05 in 0.02 gives 2.5. The y part is left alone, so a fall goes on.
    const float stepped = std::sqrt(moved.x * moved.x + moved.z * moved.z) * (playBackwards_ ? -1.0f : 1.0f);
    const Vector3 forward = GetMatrix().Row(2);
    velocity_.x = forward.x * stepped / dt;
    velocity_.z = forward.z * stepped / dt;
}

void EntityRollgard::UpdateRoll(float dt, float F, float T) {
    const EntityRollgardClass& c = *class_;
    float d = F;
    // The ball can only steer while it rolls, so steering with little or no throttle adds a small
    // push of 0.2, forwards when the throttle is zero.
    if (T * T > 0.010000001f && std::fabs(d) < 0.2f) d = d < 0.0f ? -0.2f : 0.2f;
    const float e = IsBoosting() ? c.rollTurnBoost : (std::fabs(F) * (c.rollTurnFast - c.rollTurnSlow) + c.rollTurnSlow) / 1.53f;
    const float speed = std::sqrt(velocity_.x * velocity_.x + velocity_.z * velocity_.z);
    // While rolling, this timer counts how long the ball has been boosting or fast. PushSoldier
    // compares it with pushMinTime.
    if (IsBoosting() || speed > 1.1f * c.rollSpeedMax) stepTimer_ += dt;
    else stepTimer_ = 0.0f;
    const Vector3 position = GetPosition();
    Turn(e * T * dt);
    // Set after Turn, which has just passed a share of its angle to the legs.
    legCos_ = 1.0f;   // the ball's legs stay with the body
    legSin_ = 0.0f;
    (void)position;
    // The ratio is the tangent of half the lean. It moves towards the target by at most 0.5 per
    // second, 0.01 at dt 0.02, and is then turned back into a unit pair.
    const float g = leanZ_ / leanW_;
    const float target = (d > 0.0f ? 1.0f : -1.0f) * T * c.leanAngle;
    const float nextLean = g + std::clamp(target - g, -dt * 0.5f, dt * 0.5f);
    const float leanLength = std::sqrt(1.0f + nextLean * nextLean);
    if (std::isfinite(leanLength)) {
        leanW_ = 1.0f / leanLength;
        leanZ_ = nextLean / leanLength;
    }
    const uint32_t jump = GetInput(kInputJump), sprint = GetInput(kInputSprint), ahead = GetInput(kInputForward);
    float a = c.rollAccel * d;
    // A jump comes before everything else: it ends the boost and gives no throttle in this update.
    if (ButtonPressed(jump)) {
        StopBoost();
        TryJump();
        a = 0.0f;
    } else if (IsBoosting()) {
        // A boost lasts only while sprint is held with nearly full throttle. TryBoost is asked
        // again each time, so picking up a flag ends it as well.
        if ((sprint & kButtonTapBit) != 0 || !ButtonDown(sprint) || d < 0.9f) StopBoost();
        else if (TryBoost()) a = c.rollAccel * d * c.boostFactor;
    } else if ((ahead & kButtonDoubleTapBit) != 0 || (ButtonDown(sprint) && d >= 0.9f)) {
        if (TryBoost()) a = c.rollAccel * d * c.boostFactor;
    } else {
        StopBoost();
    }
    float spin = rollSpeed_ + a * dt;
    if (IsOnGround()) {
        const float friction = c.rollFriction * dt;
        // Friction stops the spin at zero and can't reverse it: with 0.08 of friction, a spin of
        // 0.05 becomes 0 and 1 becomes 0.92. In the air the spin is kept.
        spin = std::fabs(spin) <= friction ? 0.0f : spin - (spin > 0.0f ? friction : -friction);
    }
    // The inverse of the speed formula in RollContact. With a rollSpeedMax of 10, a factor of 2
    // and a radius of 0.5 the limit is 40, which there gives 10 again. A radius of zero allows no
    // spin.
    const float limit = c.ballRadius > 0.0f ? c.rollSpeedFactor * c.rollSpeedMax / c.ballRadius * (IsBoosting() ? c.boostFactor : 1.0f) : 0.0f;
    spin = std::clamp(spin, -limit, limit);
    if (!std::isfinite(spin)) return;
    rollSpeed_ = spin;
    const float h = rollSpeed_ * dt * 0.5f;
    // A small step of the roll quaternion by half the angle. Each step lengthens the pair a
    // little, hence the scaling that follows.
    const float w = rollW_ - rollX_ * h, x = rollX_ + rollW_ * h;
    const float length = std::sqrt(w * w + x * x);
    if (length > 1e-6f && std::isfinite(length)) {
        rollW_ = w / length;
        rollX_ = x / length;
    }
}

bool EntityRollgard::TryJump() {
    // The energy is asked for last, so a jump refused for its state or air time costs nothing.
    if (state_ != kRoll || !(airTime_ < 0.1f) || energy_ == nullptr || !energy_->Consume(class_->jumpCost)) return false;
    // Raised to the very limit tested above, so another jump fails until the value drops again.
    airTime_ = 0.1f;
    class_->jumpSound.Play(&GetPosition(), &velocity_);
    velocity_.y += class_->jumpSpeed;
    const Vector3 forward = GetMatrix().Row(2);
    const float along = Dot(velocity_, forward);
    // Only forward motion is scaled: at 10 along the body with a scale of 1.2, 2 is added. A ball
    // rolling backwards just goes up.
    if (along > 0.0f) velocity_ += forward * (along * (class_->jumpForwardScale - 1.0f));
    PlaceBounceEffect();
    return true;
}

bool EntityRollgard::TryBoost() {
    const Character* ch = GetCharacter();
    // The carrier of a flag can't boost. A refusal also clears a boost that was running.
    if (state_ == kRoll && (ch == nullptr || ch->GetCarriedFlag() == nullptr)) {
        flags_ |= kFlagBoosting;
        return true;
    }
    flags_ &= ~kFlagBoosting;
    return false;
}

bool EntityRollgard::StopBoost() {
    const bool was = IsBoosting();
    flags_ &= ~kFlagBoosting;
    return was;
}

void EntityRollgard::PlaceBounceEffect() {
    if (bounceCooldown_ > 0) return;
    // The cooldown and the count run even where no effect is drawn, so they don't depend on the
    // machine's display.
    bounceCooldown_ = kBounceCooldownFrames;
    ++bounceEffects_;
    if (class_->bounceEffect == 0 || !NetShowsEffects()) return;
    OvEffectClass* effect = OvEffectClass::Find(class_->bounceEffect);
    if (OvEffectObject* e = effect != nullptr ? effect->CreateInstance() : nullptr) {
        e->PlaceAtPoint(&GetMatrix(), false);
        e->Activate();
    }
}

// ---- Collisions ----

void EntityRollgard::PushSoldier(GameObject* soldier, float depth) {
    // Needs enough time at speed, as counted in UpdateRoll, and then the energy, which is spent
    // only if the time test passes.
    if (stepTimer_ < class_->pushMinTime || energy_ == nullptr || !energy_->Consume(class_->pushCost)) return;
    const Vector3 forward = GetMatrix().Row(2);
    Vector3 d = soldier->GetBoundCenter() - GetBoundCenter() + forward * depth;
    d.y = std::max(0.0f, d.y);
    // Halving the forward part throws the soldier more to the side: (1, 0, 2) with forward along Z
    // becomes (1, 0, 1). The line before keeps the push from pointing down.
    d -= forward * (Dot(forward, d) * 0.5f);
    const float length = std::sqrt(Dot(d, d));
    if (!(length > 1e-6f) || !std::isfinite(length)) return;
    const Vector3 direction = d / length;
    // Full strength straight ahead, half of it straight to the side.
    soldier->ApplyImpulse(direction, (Dot(forward, direction) + 1.0f) * 0.5f * class_->pushStrength, false);
    // Half the time is kept, so the next push comes sooner than the first.
    stepTimer_ = class_->pushMinTime * 0.5f;
}

bool EntityRollgard::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const uint32_t otherClass = other != nullptr ? other->GetCollisionClass() : 0;
    GameObject* otherObject = other != nullptr ? other->AsGameObject() : nullptr;
    const Vector3 n = contact.normal;
    if (!IsFinite(n) || !std::isfinite(contact.depth)) return CollisionObject::OnCollision(contact, other, planes);
    if (state_ == kRoll && otherObject != nullptr && otherObject->GetObjectKind() == 1) PushSoldier(otherObject, contact.depth);
    const EntityRollgardClass& c = *class_;
    const Vector3 otherVelocity = otherObject != nullptr ? otherObject->GetVelocity() : Vector3(0, 0, 0);
    // The speed along the normal relative to the other object; below zero means that the two are
    // closing in.
    const float vn = Dot(velocity_ - otherVelocity, n);
    if (otherClass >= GetCollisionClass() && vn < 0.0f && std::isfinite(vn)) {
        const Matrix4& m = GetMatrix();
        const float up = Dot(m.Row(1), n), ahead = Dot(m.Row(2), n);
        // The threshold depends on which side is struck, through the normal's share along the
        // body's up and forward rows.
        const float t = c.impactThreshold[0] + c.impactThreshold[1] * up + c.impactThreshold[2] * ahead;
        if (vn < -t) {
            // Damage grows with the square of the speed beyond the threshold: at vn = -12 and t =
            // 8 the excess is 4, so the factor is multiplied by 16.
            float damage = (c.impactDamage[0] + c.impactDamage[1] * up + c.impactDamage[2] * ahead) * (t + vn) * (t + vn);
            if (otherObject != nullptr && otherObject->GetObjectClass() != nullptr)
                damage *= otherObject->GetObjectClass()->GetCollisionDamageFactor();
            if (damage > 0.0f && std::isfinite(damage)) {
                Character* character = nullptr;
                if (otherObject != nullptr)
                    if (const Controllable* oc = otherObject->GetControllable()) character = oc->GetCharacter();
                // The other object's driver, team and class are named as the source, so the impact
                // is put down to them.
                const DamageOwner impact(character, otherObject, otherObject != nullptr ? otherObject->GetTeam() : 0,
                                         otherObject != nullptr ? otherObject->GetObjectClass() : nullptr, nullptr);
                DamageDesc desc(impact, damage);
                ApplyDamage(&desc, kDamageShieldAndHealth);
            }
        }
    }
    if ((otherClass & kGroundClasses) == 0 || planes == nullptr) return CollisionObject::OnCollision(contact, other, planes);
    return state_ == kRoll ? RollContact(contact, planes) : WalkContact(contact, planes);
}

bool EntityRollgard::RollContact(CollisionContact& contact, ContactPlanes* planes) {
    const EntityRollgardClass& c = *class_;
    const Vector3 n = contact.normal;
    const float depth = contact.depth;
    if (n.y < 0.0f) {
        // From below: slide along the ground plane.
        Vector3 along = n - groundNormal_ * Dot(n, groundNormal_);
        const float length = std::sqrt(Dot(along, along));
        if (!(length > 1e-4f)) return true;
        along = along / length;
        // Sliding along the ground clears the contact more slowly than moving along the normal, so
        // the way is longer: a depth of 0.1 with length 0.5 needs 0.2.
        float d = depth / length;
        const Vector3 direction = planes->ClipDirection(along, d);
        // Needing to move further than this to get free counts as being crushed.
        if (d > kCrushDepth) {
            Kill(nullptr, true);
            return true;
        }
        Vector3 push = direction * d;
        if (push.y > 0.0f) push.y = std::max(0.0f, push.y - 0.02f);
        if (IsFinite(push)) SetPosition(GetPosition() + push);
        planes->Add(n);
        return true;
    }
    // On fairly level ground the ball is lifted straight up, so that it doesn't creep downhill: a
    // depth of 0.08 with n.y at 0.8 lifts it by 0.1. Steeper faces push along their normal.
    const Vector3 out = n.y > 0.6f ? Vector3(0, depth / n.y, 0) : n * depth;
    if (IsFinite(out)) SetPosition(GetPosition() + out);
    float vn = Dot(velocity_, n);
    if (vn < -4.0f) {
        // Beyond 4, half the excess is thrown back: landing at -10 leaves at +3. At exactly 4 this
        // would give 0, which joins up with the softer case below.
        velocity_ += n * ((-vn - 4.0f) * 0.5f - vn);
        // Sideways speed after the bounce tips the ball: 2 to the side turns the lean by 0.1
        // radians.
        const float turn = 0.05f * Dot(velocity_, GetMatrix().Row(0));
        const float cw = std::cos(turn * 0.5f), sw = std::sin(turn * 0.5f);
        const float w = leanW_ * cw - leanZ_ * sw, z = leanZ_ * cw + leanW_ * sw;
        if (std::isfinite(w) && std::isfinite(z)) {
            leanW_ = w;
            leanZ_ = z;
        }
        PlaceBounceEffect();
    } else if (vn < 0.0f) {
        velocity_ -= n * vn;
    }
    // Measured again because the velocity has changed. A ball that has just bounced moves away
    // from the surface and isn't grounded.
    vn = Dot(velocity_, n);
    if (n.y > c.slopeCosine && vn <= 0.01f) {
        flags_ |= kFlagOnGround;
        groundNormal_ = n;
        Vector3 ahead;
        const Vector3 side = GetMatrix().Row(0);
        D3DXVec3Cross(&ahead, &side, &n);
        const float length = std::sqrt(Dot(ahead, ahead));
        if (length > 1e-4f && c.rollSpeedFactor != 0.0f) {
            // On the ground the spin sets the velocity, along the slope and at right angles to the
            // ball's side row. Any sideways drift is dropped.
            const Vector3 v = ahead * (rollSpeed_ * c.ballRadius / c.rollSpeedFactor / length);
            if (IsFinite(v)) velocity_ = v;
        }
    }
    return true;
}

bool EntityRollgard::WalkContact(CollisionContact& contact, ContactPlanes* planes) {
    const Vector3 n = contact.normal;
    const float depth = contact.depth;
    // Steeper than about 45 degrees is no longer a floor. On a floor the robot is lifted straight
    // up and stops falling, and groundContact_ tells Render to sample the ground.
    if (n.y > 0.7f) {
        velocity_.y = 0.0f;
        SetPosition(GetPosition() + Vector3(0, depth / n.y, 0));
        flags_ |= kFlagOnGround;
        groundContact_ = true;
        planes->Add(n);
        return true;
    }
    if (n.y > 0.0f) {
        Vector3 flat(n.x, 0.0f, n.z);
        const float length = std::sqrt(Dot(flat, flat));
        // A steep slope acts as a wall: the whole depth is taken out sideways, so walking against
        // it doesn't lift the robot.
        if (length > 1e-4f) SetPosition(GetPosition() + flat * (depth / length));
        return true;
    }
    // Upright walls and anything pressing from above come here. The move is clipped against the
    // planes gathered so far, and this one is added for later contacts.
    float d = depth;
    const Vector3 direction = planes->ClipDirection(n, d);
    if (d > kCrushDepth) {
        Kill(nullptr, true);
        return true;
    }
    if (std::isfinite(d) && IsFinite(direction)) SetPosition(GetPosition() + direction * d);
    planes->Add(n);
    return true;
}
