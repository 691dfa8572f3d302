// The walker's movement step: turning in place or walking, the pending turn the visible body follows, boost, jump,
// the special attacks, and the walk cycle advanced at the speed its root motion gives.
#include <algorithm>
#include <cmath>

#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EnergyBar.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/WalkerAnimation.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {

using S = WalkerAnimationStates;

// Both the size of the hit array in ApplySpecialAttack and the limit handed to the query, so the
// two cannot drift apart.
constexpr int kMaxSpecialTargets = 10;
constexpr uint32_t kSpecialMask = COLLISION_CLASS_UNIT | COLLISION_CLASS_VEHICLE | COLLISION_CLASS_STATIC |
                                  COLLISION_CLASS_ANIMATED;
constexpr int kBoostAward = 6;

// Turns NaN and infinity into 0, so a bad stick value reads as a centred one instead of spreading
// into the rotor and the position.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Two Newton steps toward 1 / sqrt(v) from 1.
float InverseLength(float v) {
    // The result is close only while v stays near 1: v = 1.01 gives 0.995 and then 0.99504. At v =
    // 3 the first step already yields 0, so callers must pass nearly unit lengths.
    float w = (3.0f - v) * 0.5f;
    return (3.0f - w * v * w) * w * 0.5f;
}

bool IsTurnState(int s) { return s == S::kTurnLeft || s == S::kTurnRight; }

}  // namespace

void EntityWalker::RotateBody(float c, float s) {
    if (!std::isfinite(c) || !std::isfinite(s)) return;
    // The heading turns by -2h about the up axis; the pending rotor takes the turn the body has not made yet.
    const float c2 = c * c - s * s, s2 = 2.0f * c * s;
    Matrix4 r = Matrix4::Identity();
    r.m[0][0] = c2;
    r.m[0][2] = s2;
    r.m[2][0] = -s2;
    r.m[2][2] = c2;
    Matrix4 world = r * GetMatrix();
    world.Row(3) = GetMatrix().Row(3);
    SetMatrix(world);
    const Rotor p = pendingTurn_;
    pendingTurn_.s = p.c * s + p.s * c;
    pendingTurn_.c = p.c * c - p.s * s;
}

// Turns the rotor back toward no turn by about a tenth of its sine: (0.8, 0.6) becomes (0.836,
// 0.552), whose squared length of 1.0036 is then scaled back to 1. The share is taken per call,
// whatever the step time.
void EntityWalker::DecayTurn() {
    const float c = pendingTurn_.c + 0.1f * pendingTurn_.s * pendingTurn_.s;
    const float s = pendingTurn_.s - 0.1f * pendingTurn_.c * pendingTurn_.s;
    const float k = InverseLength(c * c + s * s);
    if (!std::isfinite(k)) return;
    pendingTurn_ = Rotor{c * k, s * k};
}

// The threshold is compared with the sine of the half angle, so 0.1 stands for a pending turn of
// about 0.2 radians. That fixed value applies when there is no walk direction and the stick is off
// centre; otherwise the class value counts. turnAngle_ keeps the negated half angle for
// TakeTurnShare to hand out.
void EntityWalker::StartTurn(float b, float c) {
    const float threshold = states_.GetWalkDirection() != S::kNoWalk || (b == 0.0f && c == 0.0f)
                                ? class_->turnStartThreshold
                                : 0.1f;
    if (pendingTurn_.s > threshold) {
        turnAngle_ = -std::atan2(pendingTurn_.s, pendingTurn_.c);
        SendAnimationEvent(S::kEventTurnRight);
    } else if (pendingTurn_.s < -threshold) {
        turnAngle_ = -std::atan2(pendingTurn_.s, pendingTurn_.c);
        SendAnimationEvent(S::kEventTurnLeft);
    } else if (states_.GetState() != S::kIdle) {
        SendAnimationEvent(S::kEventStop);
    }
}

void EntityWalker::MoveAlongGround(float d) {
    if (!std::isfinite(d) || d == 0.0f) return;
    Vector3 forward = GetMatrix().Row(2);
    if (pendingTurn_.c < 1.0f) {
        // The body still faces the heading before the pending turn.
        const float c2 = pendingTurn_.c * pendingTurn_.c - pendingTurn_.s * pendingTurn_.s;
        // Mixing the forward and side rows by the doubled pending angle is the inverse of the turn
        // in RotateBody.
        const float s2 = 2.0f * pendingTurn_.c * pendingTurn_.s;
        const Vector3 side = GetMatrix().Row(0);
        forward = forward * c2 + side * s2;
    }
    // The pitch is a half angle too. Doubled, it tilts the step against the up row while the
    // length stays d.
    const float p = bodyPitch_;
    const Vector3 move = (forward * std::cos(2.0f * p) - GetMatrix().Row(1) * std::sin(2.0f * p)) * d;
    if (!IsFinite(move)) return;
    SetPosition(GetPosition() + move);
}

float EntityWalker::ForwardSpeed() const { return Dot(velocity_, GetMatrix().Row(2)); }

// Energy is consumed last, so a jump refused for speed or air time costs nothing. Up to 0.3 of air
// time is still accepted, which allows a jump just after the ground is lost.
bool EntityWalker::Jump() {
    if (class_ == nullptr || (state_ & kJumping) != 0 || !(class_->jumpSpeed > 0.0f) || airborneTime_ > 0.3f) return false;
    const float a = ForwardSpeed();
    if (a < class_->jumpMinSpeed) return false;
    if (energy_ == nullptr || !energy_->Consume(class_->jumpEnergyCost)) return false;
    velocity_.y += class_->jumpSpeed;
    // velocity_ already holds the speed a, so just the excess is added: a carry-over of 1.5 at
    // speed 10 adds 5 along the heading.
    if (class_->jumpCarryOver > 1.0f && a > 0.0f) velocity_ += GetMatrix().Row(2) * ((class_->jumpCarryOver - 1.0f) * a);
    airborneTime_ = 0.0f;
    state_ = (state_ & ~kOnGround) | kJumping;
    return true;
}

// Without a player, the button's down bit or a current command of kind 3 asks for the boost. For a
// player the answer depends on boosting_: a low nibble of 6 starts a boost but ends a running one,
// while 9 starts one and keeps it going.
bool EntityWalker::BoostButtonRule() {
    const uint32_t boost = GetInput(kInputSprint);
    if (GetPlayerIndex() < 0 || GetPilot() == nullptr) {
        if ((boost & kButtonDown) != 0) return true;
        UnitController* unit = UnitController::Cast(GetController());
        return unit != nullptr && static_cast<int32_t>(unit->GetCurrentCommand().kind) == 3;
    }
    const uint32_t low = boost & 0xFu;
    if (boosting_) return low != 6 && low != 10;
    return (GetInput(kInputForward) & 0x1Fu) == 0x13u || low == 6 || low == 9;
}

void EntityWalker::ApplySpecialAttack(float radius, float damage, const Vector3& point, float push) {
    if (!std::isfinite(radius) || !(radius > 0.0f)) return;
    Vector3 at;
    TransformPoint(&at, GetMatrix(), point);
    if (!IsFinite(at)) return;
    GameObject* hits[kMaxSpecialTargets] = {};
    const int n = CollisionGatherInRadius(at, hits, radius, kMaxSpecialTargets, this, kSpecialMask);
    Vector3 out = at - GetPosition();
    const float length = std::sqrt(Dot(out, out));
    // An attack point on the walker's own position gives no direction, so the heading stands in.
    out = length > 0.0001f ? out / length : GetMatrix().Row(2);
    // Directions are measured from 1.5 radii behind the attack point, as seen from the walker, so
    // targets around the point are thrown onward and not back: with radius 2 the origin lies 3
    // behind it.
    const Vector3 from = at - out * (1.5f * radius);
    Character* pilot = GetPilot() != nullptr ? GetPilot()->GetCharacter() : nullptr;
    const DamageDesc desc(DamageOwner(pilot, this, GetTeam(), class_, nullptr), damage);
    for (int i = 0; i < n && i < kMaxSpecialTargets; ++i) {
        GameObject* o = hits[i];
        if (o == nullptr || o == this) continue;
        Vector3 d = o->GetPosition() - from;
        const float l = std::sqrt(Dot(d, d));
        if (!(l > 0.0001f)) continue;
        d = d / l;
        Vector3 p = o->GetPosition();
        if (damage > 0.0f) o->TakeDamage(&desc, &d, &p, -1, kDamageShieldAndHealth);
        if (push > 0.0f) o->ApplyImpulse(d, push, false);
    }
}

// Body and leg blends take the same step, which keeps their animations in phase.
void EntityWalker::AdvanceAll(float u) {
    if (body_ != nullptr) body_->Advance(u);
    for (int i = 0; i < legPairCount_; ++i)
        if (WalkerBlend* b = legPairs_[i]->GetBlend()) b->Advance(u);
}

// The share is proportional to the animation time used: with a pending half angle of 0.4, a
// duration of 0.8 and u = 0.2, h is -0.1 and 0.3 remains. Turns that RotateBody adds meanwhile are
// not in turnAngle_ and stay pending.
void EntityWalker::TakeTurnShare(float u) {
    if (!IsTurnState(states_.GetState()) || body_ == nullptr || !(body_->duration > 0.0f)) return;
    // The whole turn animation takes the pending turn away.
    const float h = turnAngle_ * (u / body_->duration);
    const float c = std::cos(h), s = std::sin(h);
    const Rotor p = pendingTurn_;
    pendingTurn_ = Rotor{p.c * c - p.s * s, p.c * s + p.s * c};
}

float EntityWalker::GetWalkSpeedOrLog() {
    const float r = GetWalkSpeed();
    if (!(r > 0.0f) && !loggedNoWalk_) {
        loggedNoWalk_ = true;
        SK_LOG(LOG_VERBOSE, "walker class %s: no root speed in \"walk_leftfoot_rightfoot\", it does not advance",
               class_->GetNameText());
    }
    return r;
}

// Takes b as the forward and c as the turning part of the stick; d narrows one side of the aim
// range. The order matters: the buttons and the ground settle speed and turn rate, these limit the
// turn, the turn decides whether an idle walker starts a turn animation, and the animation then
// moves the body. Without a class nothing changes and rateOut is not written.
bool EntityWalker::UpdateMovement(float dt, float b, float c, float* rateOut, float d) {
    if (class_ == nullptr) return false;
    const EntityWalkerClass& k = *class_;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    b = Finite(b), c = Finite(c), d = Finite(d);
    // 1-2: requests, turning in place or walking.
    const uint32_t request = specialTimer_ >= 0.1f ? (state_ & kSpecialRequests) >> 8 : 0u;
    const bool busy = request != 0 || (state_ & kSpecialPlaying) != 0;
    const bool jumping = (state_ & kJumping) != 0;
    // With a tangent of 2, b = 0.3 and c = 0.7 turn in place because 0.7 >= 0.6. A stick within
    // 0.1 of the centre counts as in place too.
    const bool inPlace = std::fabs(c) >= k.walkOrTurnTangent * std::fabs(b) || b * b + c * c <= 0.01f;
    bool walking = jumping || (!inPlace && !busy);
    const bool player = GetPlayerIndex() >= 0 && GetPilot() != nullptr;
    const uint8_t flags = k.flags;
    if (player && !walking && (flags & WalkerClassValues::kFlagStickSteering) != 0 &&
        (flags & WalkerClassValues::kFlagPlainTurning) == 0 && std::fabs(c) > 0.1f) {
        walking = true;
        // This is the cosine of the angle whose tangent is walkOrTurnTangent, the forward part on
        // the border between walking and turning: a tangent of 2 gives 0.447.
        b = 1.0f / std::sqrt(k.walkOrTurnTangent * k.walkOrTurnTangent + 1.0f);
        if (states_.GetWalkDirection() == S::kBackward) b = -b;
    }
    // 3-4.
    float rate = k.standingTurnRate;
    float speed = k.maxSpeed;
    if ((state_ & kOnGround) != 0) {
        airborneTime_ = 0.0f;
        state_ &= ~kJumping;
    } else {
        airborneTime_ += dt;
    }
    // 5.
    if (!busy && ButtonPressed(GetInput(kInputJump))) Jump();
    // 6-7.
    if ((state_ & kJumping) != 0) {
        // The flag is read afresh, so a jump begun just above lands here in the same step. It
        // cancels specials that are waiting or playing.
        specialTimer_ = 0.0f;
        state_ &= ~(kSpecialRequests | kSpecialPlaying);
        rate = k.boostTurnRate;
        boosting_ = false;
        speed = ForwardSpeed();
    } else if (k.boostSpeed > k.maxSpeed && !busy && states_.GetWalkDirection() == S::kForward && b > 0.0f &&
               b * b + c * c > 0.81f && BoostButtonRule() && energy_ != nullptr && energy_->Consume(k.boostEnergyUse * dt)) {
        // Consume stands last in the condition, so energy is spent just when the other tests
        // passed; too little energy falls through to recharging.
        boosting_ = true;
        rate = k.boostTurnRate;
        speed = k.boostSpeed;
    } else {
        boosting_ = false;
        if (energy_ != nullptr) {
            float recharge = k.energyRecharge * dt;
            Character* ch = GetPilot() != nullptr ? GetPilot()->GetCharacter() : nullptr;
            if (ch != nullptr && ch->GetAwards() != nullptr && ch->GetAwards()->IsAwardActive(kBoostAward)) recharge *= 1.5f;
            energy_->Recharge(recharge);
        }
        // A requested or playing special sets the rate to 0, which makes H 0 and clamps the turn
        // away below.
        rate = busy ? 0.0f : (walking ? k.walkingTurnRate : k.standingTurnRate);
    }
    // 8.
    if (player && (flags & WalkerClassValues::kFlagMirrorBackward) != 0 && !inPlace && b < 0.0f) c = -c;
    // 9.
    float m = k.aimYawMin, M = k.aimYawMax;
    if (d <= 0.0f) M *= 0.8f * d + 1.0f;
    else m *= 1.0f - 0.8f * d;
    // The rotor holds a half angle, hence the doubling. Shifting both limits by it measures them
    // from the visible body instead of the heading.
    const float pending = 2.0f * std::atan2(pendingTurn_.s, pendingTurn_.c);
    m += pending, M += pending;
    // H bounds T, which is a half angle: the heading can turn by up to 2 * H in one step.
    const float H = rate * dt;
    // 10.
    float T = 0.0f;
    bool planned = false;
    if (player && (flags & WalkerClassValues::kFlagFollowAimAtLimits) != 0) {
        if (aimYaw_ < m) T = 2.0f * (m - aimYaw_), planned = true;
        else if (aimYaw_ > M) T = 2.0f * (M - aimYaw_), planned = true;
    }
    if (player && !planned && (flags & WalkerClassValues::kFlagStickSteering) != 0) {
        const float tA = k.stickTangentA;
        bool target = false;
        float goal = 0.0f;
        // The stick's own angle is the goal while it points forward enough on the side the aim is
        // on; otherwise the goal is the angle with tangent tA, on the side of c.
        const bool ahead = (aimYaw_ <= 0.0f && tA * b > -c) || (aimYaw_ >= 0.0f && tA * b > c);
        if (walking && ahead) target = true, goal = std::atan2(c, b);
        else if ((flags & WalkerClassValues::kFlagPlainTurning) == 0 && (walking || std::fabs(c) > 0.1f))
            target = true, goal = std::atan2(tA * c, std::fabs(c));
        if (target) T = 0.95f * (goal - aimYaw_), planned = true;
        else if (!walking && (flags & WalkerClassValues::kFlagPlainTurning) == 0) planned = true;   // T = 0
    }
    if (!planned) {
        T = H * c;
        // While walking, the turn grows with the stick's slope from none at tA to full at tB: with
        // tA = 0.1, tB = 0.5 and a slope of 0.3 half of it is left. Equal tangents skip this, as
        // they would divide by zero.
        const float tA = k.stickTangentA, tB = k.stickTangentB;
        if (walking && b != 0.0f && std::fabs(c) < tB * b && tB != tA)
            T = std::clamp(T, -H, H) * (std::fabs(c) / b - tA) / (tB - tA);
        if (k.turnDrift > 0.0f && c != 0.0f) T -= (1.0f - std::fabs(c)) * k.turnDrift * aimYaw_;
    }
    // 11.
    if ((flags & WalkerClassValues::kFlagPlainTurning) == 0 && d == 0.0f) {
        const int dir = states_.GetWalkDirection();
        // Without a firm push along the current walk direction, a planned turn beyond half the aim
        // range stops the walking. This has to look at T before the clamp cuts it to one step's
        // worth.
        const bool firm = (dir == S::kForward && b >= 0.5f) || (dir == S::kBackward && b <= -0.5f);
        if (!firm && (T <= 0.5f * k.aimYawMin || T >= 0.5f * k.aimYawMax)) walking = false;
    }
    // 12.
    T = std::clamp(Finite(T), -std::fabs(H), std::fabs(H));
    if (player && (flags & WalkerClassValues::kFlagStickSteering) != 0) aimYaw_ += 2.0f * T;
    RotateBody(std::cos(T), std::sin(T));
    if (rateOut != nullptr) *rateOut = rate;
    // 13.
    const int state = states_.GetState();
    // New animations are chosen from the idle state, with dying ahead of specials and specials
    // ahead of walking. In other states the running animation goes on and AdvanceAnimations sends
    // the event at its end.
    if (state == S::kIdle) {
        if ((state_ & kDying) != 0) {
            SendAnimationEvent(S::kEventDie);
            state_ &= ~(kSpecialRequests | kSpecialPlaying);
            specialTimer_ = 0.0f;
        } else if ((state_ & kSpecialPlaying) != 0) {
        } else if (request != 0 && k.specialCount > 0) {
            // An exact match wins, the first one if several; otherwise the last special whose mask
            // asks for nothing beyond the request, and failing that the first. A request of 5
            // against masks 1, 4 and 3 picks mask 4.
            int chosen = -1, subset = -1;
            for (int i = 0; i < k.specialCount && i < WalkerClassValues::kMaxSpecials; ++i) {
                const uint32_t mask = static_cast<uint32_t>(k.specials[i].inputMask);
                if (mask == request && chosen < 0) chosen = i;
                if ((mask & ~request) == 0) subset = i;
            }
            if (chosen < 0) chosen = subset >= 0 ? subset : 0;
            // Stored as index + 1, so that 0 can mean no special is playing; AdvanceAnimations
            // subtracts the 1 again.
            state_ = (state_ & ~(kSpecialRequests | kSpecialPlaying)) | (static_cast<uint32_t>(chosen + 1) << kSpecialShift);
            specialTimer_ = -0.3f;
            StartAnimationState(S::kFirstSpecial + chosen);
        } else if (walking) {
            SendAnimationEvent(b >= 0.0f || (state_ & kJumping) != 0 ? S::kEventWalkForward : S::kEventWalkBackward);
        } else {
            StartTurn(b, c);
        }
        footStates_ = 0;
    } else {
        DetectFootsteps();
    }
    // 14-17.
    if (dt > 0.0f) AdvanceAnimations(dt, b, c, walking, speed);
    // 18.
    PoseSkeleton();
    // Ground contact counts for one step: unless the flag is set again before the next call, that
    // call adds to the air time.
    state_ &= ~kOnGround;
    return true;
}

// Picks the animation step u for the current mode, splits it if the animation ends on the way, and
// lets root motion move the walker unless it is jumping. Returns the part of the step taken after
// such an end, or 0 without a body.
float EntityWalker::AdvanceAnimations(float dt, float b, float c, bool walking, float speed) {
    const EntityWalkerClass& k = *class_;
    const bool jumping = (state_ & kJumping) != 0;
    const uint32_t request = specialTimer_ >= 0.1f ? (state_ & kSpecialRequests) : 0u;
    const float scale = k.modelScale;
    float u = dt;
    if (body_ == nullptr) return 0.0f;
    if (jumping) {
        const float left = body_->GetTimeLeft();
        if (!body_->looping || left < 0.0001f) {
            u = 0.0f;
        } else {
            float step = dt;
            const float root = std::fabs(body_->rootSpeed) * scale;
            if (root > 0.0f && speed > root) step *= speed / root;
            // Stopping just short of the end keeps the end-of-animation branch below from firing,
            // so the walk cycle holds its last pose until the walker lands.
            u = std::min(step, left - 0.0001f);
        }
    } else if (walking && states_.GetWalkDirection() != S::kNoWalk) {
        const int dir = states_.GetWalkDirection();
        if ((dir == S::kForward && b < 0.0f) || (dir == S::kBackward && b > 0.0f)) {
            // Body and legs are reversed together with the stored direction, so the walk turns
            // round in mid-stride without going through idle.
            body_->ToggleDirection();
            for (int i = 0; i < legPairCount_; ++i)
                if (WalkerBlend* leg = legPairs_[i]->GetBlend()) leg->ToggleDirection();
            states_.SetWalkDirection(dir == S::kForward ? S::kBackward : S::kForward);
        }
        // With R = 4 and speed 6, a full stick plays at 1.5 times the rate. A stick of 0.2 gives
        // 1.2, not above half of R, so the floor of half rate applies.
        const float R = GetWalkSpeedOrLog();
        const float L = std::sqrt(b * b + c * c);
        // Without a walk root speed the walker does not advance (no division).
        if (!(R > 0.0f)) u = 0.0f;
        else u = L * speed > 0.5f * R ? (L * speed / R) * dt : 0.5f * dt;
    } else if ((state_ & kSpecialPlaying) != 0) {
        const int index = static_cast<int>((state_ & kSpecialPlaying) >> kSpecialShift) - 1;
        if (index >= 0 && index < k.specialCount) {
            const WalkerSpecialAnimation& sp = k.specials[index];
            // The window includes its start but not its end, so a trigger on the border of two
            // steps fires once. It is tested before the body advances.
            if (sp.triggerTime >= body_->time && sp.triggerTime < body_->time + dt)
                ApplySpecialAttack(sp.radius, sp.damage, sp.point, sp.push);
        }
    } else if (request != 0) {
        // A waiting special hurries the current animation along, so that idle, where specials
        // start, comes sooner.
        u = 4.0f * dt;
    }
    if (!std::isfinite(u) || u < 0.0f) u = 0.0f;
    float moved = 0.0f;
    auto moveRoot = [&]() {
        if (jumping) return;
        const float f = body_->GetRootMotion().z * scale;
        if (!std::isfinite(f)) return;
        moved += f;
        MoveAlongGround(f);
    };
    // 15: the animation ends within this step.
    float r = body_->GetTimeLeft();
    // Death lasts fadeEnd longer than its animation, so the time left can run below 0; the max
    // below guards against a negative step.
    if (states_.GetState() == S::kDeath) r += k.fadeEnd;
    if (states_.GetState() != S::kDead && u > 0.0f && r <= u) {
        // With 0.01 left and u = 0.03, the old animation takes 0.01 and the one after the event
        // 0.02. Root motion and the turn share must come before the event, as both read the state
        // and body it can change.
        const float step = std::max(r, 0.0f);
        AdvanceAll(step);
        moveRoot();
        TakeTurnShare(step);
        state_ &= ~kSpecialPlaying;
        int event = S::kEventStop;
        if ((state_ & kDying) != 0) event = S::kEventDie;
        else if (walking) event = states_.GetWalkDirection() == S::kBackward ? S::kEventWalkBackward : S::kEventWalkForward;
        u = std::max(u - step, 0.0f);
        SendAnimationEvent(event);
    }
    // 16: the rest of the step.
    if (body_->reversed && body_->time < u) u = std::max(body_->time, 0.0f);
    AdvanceAll(u);
    moveRoot();
    if (!jumping && dt > 0.0f) {
        // Horizontal velocity is derived from the distance the animation really moved, 0.1 in 0.02
        // giving 5, and Jump reads it through ForwardSpeed. The vertical part is left alone.
        const Vector3 forward = GetMatrix().Row(2) * (moved / dt);
        if (IsFinite(forward)) velocity_.x = forward.x, velocity_.z = forward.z;
    }
    TakeTurnShare(u);
    const int s = states_.GetState();
    // Relies on the order of the state values: the range has to stay contiguous from kDeath to
    // kRightToIdle.
    if (s >= S::kDeath && s <= S::kRightToIdle) DecayTurn();
    // 17.
    if (jumping) {
        const Vector3 p = GetPosition() + velocity_ * dt;
        if (IsFinite(p)) SetPosition(p);
    }
    return u;
}

void EntityWalker::SendAnimationEvent(int event) {
    // Posing at once keeps the skeleton in step with the new state for code that runs before the
    // pose at the end of the update.
    if (states_.SendEvent(event)) PoseSkeleton();
}

void EntityWalker::StartAnimationState(int state) {
    if (states_.StartState(state)) PoseSkeleton();
}
