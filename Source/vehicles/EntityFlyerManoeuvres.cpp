// The flyer's energy bar, boost, manoeuvre window, turn factors, the spin and the six loop manoeuvres, the stunned AI
// pilot's random manoeuvres, the crash tumble and the remote drone's end.
#include "Source/vehicles/EntityFlyer.h"

#include <algorithm>
#include <cmath>

#include "Source/control/ControlLevelServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EnergyBar.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/RandomGenerator.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// Kinds 0 to 5 are the loops, so the spin is also the highest kind StartManoeuvre accepts.
constexpr int32_t kSpin = 6;
constexpr int32_t kAwardEnergy = 6;
constexpr int32_t kAimErrorManoeuvre = 4;

// Button states (the low five bits of a button word).
uint32_t State(uint32_t word) { return word & 0x1Fu; }
// Both low bits must be set: 0x13 counts as pressed, while 6, 9, 10 and 0x16 do not.
bool Pressed(uint32_t word) { return (word & 3u) == 3u; }

// Brings an angle into [-pi, pi): 3.5 pi becomes -0.5 pi. fmod keeps the sign of its input, so a
// negative remainder needs one more turn added. A NaN or infinite angle becomes 0 instead of
// spreading into the shown angles.
float Wrap(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + kPi, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a - kPi;
}

// Stops exactly on the target instead of stepping past it. The roll and loop updates rely on this,
// as they compare angle and target with ==.
float Toward(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

// ---- Energy and boost ----

void EntityFlyer::UpdateEnergy(float dt) {
    // The bar stands still during a manoeuvre and above the class's top speed, so neither recharge
    // nor drain mixes with what those cost.
    if (energy_ == nullptr || IsManoeuvring() || forwardSpeed_ - 1e-4f > class_->maxSpeed) return;
    const float rate = class_->energyRate;
    // A negative class rate makes flying a steady drain. The award multiplies recharge only, so it
    // never speeds up the drain.
    if (rate >= 0.0f) {
        float m = 1.0f;
        Controllable* pilot = GetPilot();
        if (Character* ch = pilot != nullptr ? pilot->GetCharacter() : nullptr; ch != nullptr && ch->GetAwards() != nullptr &&
            ch->GetAwards()->IsAwardActive(kAwardEnergy))
            m = 1.5f;
        energy_->Recharge(rate * m * dt);
    } else {
        energy_->Consume(-rate * dt);
    }
}

void EntityFlyer::UpdateBoost(float dt, float throttle) {
    const EntityFlyerClass& c = *class_;
    const float cost = c.boostEnergyCost * dt;
    bool boosting = IsBoosting();
    if (c.boostSpeed <= 0.0f || energy_ == nullptr) {
        boosting = false;
    } else if (boosting) {
        const uint32_t s = State(GetInput(kInputBoost));
        // Consume comes last so that energy is drawn only if the boost is otherwise going on; when
        // it refuses, the boost ends.
        boosting = !(s == 6u || s == 10u || throttle < 0.2f) && energy_->Consume(cost);
    } else {
        const uint32_t up = State(GetInput(kInputThrottleUp)), b = State(GetInput(kInputBoost));
        // State 6 starts a boost here and ends one above, so it works as a toggle. The minimum
        // speed applies to the boost button only, not to the throttle-up request.
        const bool asked = up == 0x13u || ((b == 6u || b == 9u) && forwardSpeed_ >= 0.3f * c.minSpeed);
        boosting = asked && throttle >= 0.2f && energy_->Consume(cost);
    }
    flyerFlags_ = boosting ? (flyerFlags_ | kFlagBoosting) : (flyerFlags_ & ~kFlagBoosting);
    if (boosting && DriverIsPlayer()) MarkToolTipDone(GetPlayerIndex(), kTipBoost);
}

// ---- The manoeuvre window and the turn factors ----

void EntityFlyer::UpdateManoeuvreWindow(float dt) {
    // manoeuvreWindow_ is a timer in seconds: above zero the window is open, and below zero it
    // tells how long ago it closed.
    const EntityFlyerClass& c = *class_;
    if (IsManoeuvring()) {
        // Presses made during a manoeuvre are used up here, so they do not open a new window.
        if (Pressed(GetInput(kInputManoeuvre))) ConsumeInput(kInputManoeuvre);
        if (Pressed(GetInput(kInputStunt))) ConsumeInput(kInputStunt);
        stuntWindow_ = 0;
        manoeuvreWindow_ -= dt;
    } else if (c.stuntEnergyCost != 0.0f && Pressed(GetInput(kInputStunt))) {
        manoeuvreWindow_ = 1.0f;
        stuntWindow_ = 1;
    } else if (Pressed(GetInput(kInputManoeuvre))) {
        // StartManoeuvre refuses a class whose spin cost is zero, so this button opens no window
        // for it.
        if (c.spinEnergyCost == 0.0f) {
            manoeuvreWindow_ -= dt;
        } else {
            manoeuvreWindow_ = 1.0f;
            stuntWindow_ = State(GetInput(kInputManoeuvre)) == 0x13u && c.stuntEnergyCost != 0.0f ? 1 : 0;
        }
    } else {
        manoeuvreWindow_ -= dt;
    }
    // The floor only has to lie below the -0.2 that ManoeuvreTriggers tests.
    manoeuvreWindow_ = std::max(manoeuvreWindow_, -1.0f);
}

// Returns 0 when closed, 1 when the stick would start a spin and 2 when it would start a loop.
int32_t EntityFlyer::GetManoeuvreWindow() const {
    if (manoeuvreWindow_ <= 0.0f) return 0;
    return stuntWindow_ != 0 ? 2 : 1;
}

void EntityFlyer::TurnFactors(float pitch, float yaw, float* pitchFactor, float* yawFactor, float* pitchAmp,
                              float* yawAmp) {
    const EntityFlyerClass& c = *class_;
    const float base = std::min(c.pitchTurnFactor, c.yawTurnFactor);
    // Up to 0.7 deflection both axes use the smaller class factor, then blend linearly to their
    // own. With base 1 and full 2, an input of 0.85 gives t = 0.5 and a factor of 1.5.
    auto factor = [base](float input, float full) {
        const float a = std::fabs(input);
        if (a < 0.7f) return base;
        const float t = std::clamp((a - 0.7f) / 0.3f, 0.0f, 1.0f);
        return (1.0f - t) * base + t * full;
    };
    *yawFactor = factor(yaw, c.yawTurnFactor);
    *pitchFactor = factor(pitch, c.pitchTurnFactor);
    *pitchAmp = *yawAmp = 1.0f;
    // The gamepad turn ramps are the look-hold timers (0 yaw, 1 pitch) the player controller grows while the stick
    // is held near full deflection.
    float* ramps = GetLookHoldTimers();
    if (DriverIsPlayer() && !IsManoeuvring() && (c.boostSpeed == 0.0f || forwardSpeed_ - 1e-4f <= MaxSpeed())) {
        auto amp = [](float ramp, float rampMax) {
            // The gain starts once the timer passes 0.5 and is complete at 1. With rampMax 2, a
            // timer of 0.75 gives 1.5.
            return ramp > 0.5f ? 1.0f + (rampMax - 1.0f) * (std::min(ramp, 1.0f) - 0.5f) * 2.0f : 1.0f;
        };
        *pitchAmp = amp(ramps[1], c.pitchRampMax);
        *yawAmp = amp(ramps[0], c.yawRampMax);
        return;
    }
    // This clears the controller's own timers, so the gain has to build up again after a manoeuvre
    // or a boost.
    ramps[0] = ramps[1] = 0.0f;
    // Above top speed, turning weakens linearly towards k at boost speed. With top speed 100,
    // boost speed 200 and k = 0.7, flying at 150 gives 0.85. The last test keeps the divisor
    // positive.
    if (c.boostSpeed != 0.0f && forwardSpeed_ > MaxSpeed() && c.boostSpeed > MaxSpeed()) {
        const float t = std::clamp((forwardSpeed_ - MaxSpeed()) / (c.boostSpeed - MaxSpeed()), 0.0f, 1.0f);
        const float k = IsKindOf(HashName("CommandFlyer")) ? 0.5f : 0.7f;
        *pitchAmp = *yawAmp = 1.0f - (1.0f - k) * t;
    }
}

// ---- Starting manoeuvres ----

void EntityFlyer::StartRoll(float delta) {
    // The delta adds to the target, so a roll begun during another extends it; UpdateRollManoeuvre
    // does the turning.
    rollTarget_ += delta;
    flyerFlags_ |= kFlagRolling;
}

void EntityFlyer::StartLoop(float delta) {
    loopTarget_ += delta;
    flyerFlags_ |= kFlagLooping;
}

void EntityFlyer::StartManoeuvre(int32_t kind) {
    if (class_ == nullptr || kind < 0 || kind > kSpin) return;
    const EntityFlyerClass& c = *class_;
    if (c.spinEnergyCost == 0.0f) return;
    // A class without loops flies a spin whichever kind was asked for.
    if (c.stuntEnergyCost == 0.0f) kind = kSpin;
    if (DriverIsPlayer()) MarkToolTipDone(GetPlayerIndex(), kTipManoeuvre);
    // The window closes and the buttons are used up before energy is checked, so a refused attempt
    // also ends the window.
    manoeuvreWindow_ = 0.0f;
    ConsumeInput(kInputManoeuvre);
    ConsumeInput(kInputStunt);
    stuntWindow_ = 0;
    const float cost = kind == kSpin ? c.spinEnergyCost : c.stuntEnergyCost;
    // The order matters: a request during a running manoeuvre must not cost energy.
    if (!IsManoeuvring() && energy_ != nullptr && energy_->Consume(cost)) {
        manoeuvreSound_.Stop(true);
        manoeuvreSound_.Play(kind == kSpin ? c.spinSound : c.stuntSound, &GetPosition(), &velocity_);
        // The faster roll has one full turn more. Both leave a quarter of pi over: 1.25 pi wraps
        // to -0.75 pi, the finished half loop makes that -0.25 pi, and UpdateRollManoeuvre rolls
        // it back to zero.
        const float r = forwardSpeed_ >= (MinSpeed() + CruiseSpeed()) * 0.5f ? 3.25f * kPi : 1.25f * kPi;
        switch (kind) {
        case 0: StartLoop(-kPi); break;
        case 1: StartLoop(kPi); break;
        case 2: StartLoop(-kPi); StartRoll(r); break;
        case 3: StartLoop(kPi); StartRoll(-r); break;
        case 4: StartLoop(-kPi); StartRoll(-r); break;
        case 5: StartLoop(kPi); StartRoll(r); break;
        // The spin overshoots a full turn by 0.2 pi, which then rolls back.
        default: StartRoll(spinDir_.x < 0.0f ? -2.2f * kPi : 2.2f * kPi); break;
        }
        manoeuvre_ = kind;
        AddControllerAimError(this, kAimErrorManoeuvre);
        return;
    }
    // A running manoeuvre keeps its state; what follows is for refused energy only.
    if (IsManoeuvring()) return;
    // -1 lifts the stick limit in ManoeuvreTriggers at once, and clearing the direction set by the
    // caller keeps GetSpin from reporting a spin that never began.
    manoeuvreWindow_ = -1.0f;
    spinDir_ = Vector3(0, 0, 0);
    if (DriverIsPlayer()) ToolTipsDisplay::RequestTip(kTipRefused);
}

void EntityFlyer::ManoeuvreTriggers(float* pitch, float* yaw) {
    if ((flyerFlags_ & kFlagPathFollowing) != 0) return;
    // The direct spin and loop inputs need no open window and take precedence over the stick.
    if (State(GetInput(kInputSpinLeft)) == 0x16u) {
        spinDir_ = Vector3(-1.0f, 0.0f, spinDir_.z);
        StartManoeuvre(kSpin);
    } else if (State(GetInput(kInputSpinRight)) == 0x16u) {
        spinDir_ = Vector3(1.0f, 0.0f, spinDir_.z);
        StartManoeuvre(kSpin);
    } else if (State(GetInput(kInputLoop)) == 0x16u) {
        StartManoeuvre(0);
    } else if (manoeuvreWindow_ > 0.0f && (std::fabs(*pitch) > 0.2f || std::fabs(*yaw) > 0.2f)) {
        if (stuntWindow_ != 0) {
            // The larger deflection decides, and a tie goes to yaw. The stick never picks kinds 3
            // and 5, though UpdateStun can.
            if (std::fabs(*pitch) > std::fabs(*yaw)) StartManoeuvre(*pitch < 0.0f ? 1 : 0);
            else StartManoeuvre(*yaw < 0.0f ? 4 : 2);
        } else {
            const Vector3 d(*yaw, -*pitch, 0.0f);
            // One axis is beyond 0.2 here, so the length cannot be zero.
            const float l = std::sqrt(Dot(d, d));
            spinDir_ = Vector3(d.x / l, d.y / l, spinDir_.z);
            StartManoeuvre(kSpin);
        }
    }
    // The stick cannot grow during the window and just after it.
    if (manoeuvreWindow_ > -0.2f) {
        // With a last input of 0.3, a push to 0.9 counts as 0.3 while easing to 0.1 passes. The
        // push that picks a manoeuvre thus does not also steer the craft.
        if (std::fabs(*pitch) > std::fabs(lastPitchInput_)) *pitch = lastPitchInput_;
        if (std::fabs(*yaw) > std::fabs(lastYawInput_)) *yaw = lastYawInput_;
    }
}

// ---- Running manoeuvres ----

void EntityFlyer::ResetRoll() {
    rollAngle_ = rollTarget_ = 0.0f;
    // Whole turns are dropped from the shown bank too, so it need not unwind them to reach zero.
    visualBank_ = Wrap(visualBank_);
    flyerFlags_ &= ~kFlagRolling;
}

void EntityFlyer::ResetLoop() {
    loopAngle_ = loopTarget_ = 0.0f;
    visualPitch_ = Wrap(visualPitch_);
    flyerFlags_ &= ~kFlagLooping;
}

void EntityFlyer::UpdateRollManoeuvre(float dt) {
    const EntityFlyerClass& c = *class_;
    if (flightState_ == kFlightCrashing) {
        // Each wrap below takes a full turn off the target, and this refills it to at least two
        // turns. The roll therefore never catches up and the tumble lasts as long as the crash;
        // its direction is kept, or drawn at random if there was none.
        if (std::fabs(rollTarget_) < 4.0f * kPi) {
            const float sign = rollTarget_ != 0.0f ? (rollTarget_ < 0.0f ? -1.0f : 1.0f) : (RandomFloat() < 0.5f ? -1.0f : 1.0f);
            rollTarget_ = 4.0f * kPi * sign;
        }
    } else if (flightState_ != kFlightFlying) {
        ResetRoll();
        return;
    }
    if (rollAngle_ != rollTarget_) {
        flyerFlags_ |= kFlagRolling;
        rollAngle_ = Toward(rollAngle_, rollTarget_, c.rollManoeuvreRate * dt);
        // Angle, target and shown bank move by the same full turn, so the way left is unchanged:
        // 1.1 pi of 3.25 pi becomes -0.9 pi of 1.25 pi, with 2.15 pi to go in both cases.
        if (rollAngle_ > kPi) {
            rollAngle_ -= kTwoPi;
            rollTarget_ -= kTwoPi;
            visualBank_ -= kTwoPi;
        } else if (rollAngle_ < -kPi) {
            rollAngle_ += kTwoPi;
            rollTarget_ += kTwoPi;
            visualBank_ += kTwoPi;
        }
        if (rollAngle_ == rollTarget_ && std::fabs(rollTarget_) < 0.001f) ResetRoll();
        return;
    }
    // The next step waits until the shown bank has nearly settled.
    if (std::fabs(visualBankLag_) >= 0.25f) return;
    // A target of pi is what a plain half loop leaves: the craft is upside down. The added roll
    // rights it, as pi + 1.25 pi wraps to 0.25 pi and then rolls back to zero.
    if (std::fabs(std::fabs(rollTarget_) - kPi) < 0.001f) {
        const float s = visualBankLag_ < 0.0f ? -1.0f : 1.0f;
        StartRoll(s * (forwardSpeed_ > 0.9f * MinSpeed() ? 3.25f * kPi : 1.25f * kPi));
    } else if (std::fabs(rollTarget_) <= kPi * 0.5f && rollTarget_ != 0.0f) {
        rollTarget_ = 0.0f;   // rolls back
    } else if (rollTarget_ == 0.0f) {
        flyerFlags_ &= ~kFlagRolling;
    } else {
        flyerFlags_ &= ~kFlagRolling;
    }
}

void EntityFlyer::UpdateLoopManoeuvre(float dt, Matrix4* flight) {
    const EntityFlyerClass& c = *class_;
    if (flightState_ != kFlightFlying) {
        ResetLoop();
        return;
    }
    if (loopAngle_ != loopTarget_) {
        flyerFlags_ |= kFlagLooping;
        loopAngle_ = Toward(loopAngle_, loopTarget_, c.loopManoeuvreRate * dt);
        if (loopAngle_ > kPi) {
            loopAngle_ -= kTwoPi;
            loopTarget_ -= kTwoPi;
            visualPitch_ -= kTwoPi;
        } else if (loopAngle_ < -kPi) {
            loopAngle_ += kTwoPi;
            loopTarget_ += kTwoPi;
            visualPitch_ += kTwoPi;
        }
        if (loopAngle_ == loopTarget_ && std::fabs(loopTarget_) < 0.001f) ResetLoop();
        return;
    }
    // The exact comparison works because StartLoop adds kPi itself and Toward returns the target
    // unchanged. Exactly pi does not trigger the wrap above.
    if (std::fabs(loopTarget_) == kPi) {
        // A half loop is complete: the flight frame turns half round and the shown angles with it.
        flyerFlags_ |= kFlagLooping;
        // Negating two rows turns the frame half round about its up axis and keeps its handedness.
        flight->Row(0) = -flight->Row(0);
        flight->Row(2) = -flight->Row(2);
        visualPitch_ = Wrap(visualPitch_ + kPi);
        loopAngle_ = loopTarget_ = 0.0f;
        // The turned frame sees the craft rolled by a further pi and in the opposite sense.
        // Without a roll, 0 becomes pi; a target of -0.75 pi becomes -0.25 pi. Choosing by sign
        // keeps the result small.
        if (rollTarget_ < 0.0f) {
            visualBank_ = -(visualBank_ + kPi);
            rollAngle_ = -(rollAngle_ + kPi);
            rollTarget_ = -(rollTarget_ + kPi);
        } else {
            visualBank_ = -(visualBank_ - kPi);
            rollAngle_ = -(rollAngle_ - kPi);
            rollTarget_ = -(rollTarget_ - kPi);
        }
    } else if ((flyerFlags_ & kFlagLooping) != 0 && std::fabs(visualPitchLag_) < 0.01f) {
        flyerFlags_ &= ~kFlagLooping;
    }
}

void EntityFlyer::UpdateSpinDirection() {
    if (spinDir_.x == 0.0f && spinDir_.y == 0.0f) return;
    if (flightState_ == kFlightFlying || flightState_ == kFlightCrashing || flightState_ == kFlightWrecked) {
        // The direction lasts until the roll is done and the shown bank is close, as GetSpin
        // reports a spin for as long as it is set.
        if (rollAngle_ == rollTarget_ && std::fabs(visualBankLag_) < 0.8f) spinDir_ = Vector3(0, 0, 0);
    } else {
        spinDir_ = Vector3(0, 0, 0);
        ResetRoll();
    }
}

void EntityFlyer::UpdateStun(float dt) {
    // Clients never pick manoeuvres themselves. The cooldown runs only while no stun is being
    // worked off here.
    if (IsMultiplayerClient() || !(stunTime_ > 0.0f)) {
        stunCooldown_ = std::max(0.0f, stunCooldown_ - dt);
        return;
    }
    stunStep_ -= dt;
    if (stunStep_ <= 0.0f) {
        // Truncation gives the kinds 0 to 6; the clamp keeps a draw of exactly 1 from giving 7.
        const int32_t n = static_cast<int32_t>(std::clamp(RandomFloat() * 7.0f, 0.0f, 6.0f));
        if (n == kSpin) {
            float x = RandomFloat() - 0.5f;
            // A nonzero x keeps the length above zero and gives the spin a side.
            if (x == 0.0f) x = 0.01f;
            const Vector3 d(x, RandomFloat() - 0.5f, 0.0f);
            const float l = std::sqrt(Dot(d, d));
            spinDir_ = Vector3(d.x / l, d.y / l, spinDir_.z);
        }
        StartManoeuvre(n);
        // The wait applies even if StartManoeuvre refused for lack of energy.
        stunStep_ = 2.25f;
    }
    stunTime_ -= dt;
}

Vector3 EntityFlyer::GetSpin() const {
    const Matrix4 flight = FlightMatrix();
    const Vector3 R = flight.Row(0), U = flight.Row(1);
    // A spin outranks a loop. The looping flag is tested next because manoeuvre_ still holds the
    // last kind after a loop ends.
    if (spinDir_.x != 0.0f || spinDir_.y != 0.0f) return (R * spinDir_.x + U * spinDir_.y) * 17.0f;
    if ((flyerFlags_ & kFlagLooping) == 0) return Vector3(0, 0, 0);
    switch (manoeuvre_) {
    case 0: return U * -10.0f;
    case 1: return U * 10.0f;
    case 2:
    case 3: return R * 10.0f;
    case 4:
    case 5: return R * -10.0f;
    default: return Vector3(0, 0, 0);
    }
}

// ---- The crash ----

void EntityFlyer::MoveCrashing(float dt, const Matrix4& flight, float throttle, float pitch, float yaw, float pitchFactor,
                               float yawFactor) {
    // gear_ shares out control: at 1 the pilot's steering acts in full, at 0 it has none and
    // gravity acts in full.
    const EntityFlyerClass& c = *class_;
    const Vector3 R = flight.Row(0), U = flight.Row(1), F = flight.Row(2);
    const float speed = std::sqrt(Dot(velocity_, velocity_));
    const Vector3 vd = speed > 0.0f ? velocity_ / speed : Vector3(0, 0, 0);
    float& pr = angularRate_.x;
    float& yr = angularRate_.y;
    float& rr = angularRate_.z;
    if (velocity_.x * velocity_.x + velocity_.z * velocity_.z > 1.0f) {
        pr -= Dot(U, vd) * c.levelRate * (1.0f - gear_);
        // Capping the step at 1 keeps a long frame from overshooting the wanted rate; the yaw and
        // velocity blends do the same.
        pr += (-0.5f * pitchFactor * pitch - pr) * std::min(c.pitchRateAccel * gear_ * dt, 1.0f);
    }
    yr += (-0.5f * yawFactor * yaw - yr) * std::min(c.yawRateAccel * gear_ * dt, 1.0f);
    // A quarter of the pull towards the commanded velocity remains even with gear_ at 0.
    const float h = std::min((0.75f * gear_ + 0.25f) * c.levelRate * dt, 1.0f);
    const Vector3 D = F * commandedSpeed_ - R * driftLateral_ - U * driftVertical_;
    velocity_ += (D - velocity_) * h;
    velocity_.y -= 9.8f * (1.0f - gear_) * dt;
    // These terms are the cross product of nose direction and velocity: zero when the craft flies
    // nose first, and stronger with speed and with lost control.
    const float w = (1.0f - gear_) * dt / 64.0f;
    yr += (velocity_.x * F.z - velocity_.z * F.x) * w;
    rr += (velocity_.y * F.x - F.y * velocity_.x) * w;
    pr += (F.y * velocity_.z - velocity_.y * F.z) * w;
    // Besides the random shake, pitch gets a bias that is 0.125 with the nose straight up and
    // fades to zero with it straight down.
    pr += (RandomFloat() - 0.5f) * 0.25f + F.y * 0.0625f + 0.0625f;
    yr += (RandomFloat() - 0.5f) * 0.25f;
    rr += (RandomFloat() - 0.5f) * 0.5f;
    VisualAngles(dt, flight, c.throttlePitchFactor * throttle * gear_ + loopAngle_, rollAngle_, 1.0f);
    // Here stateTimer_ counts the crash down, whereas RunRemoteDrone counts the same field up from
    // zero.
    stateTimer_ -= dt;
    if (stateTimer_ < 0.0f) flightState_ = kFlightWrecked;
}

// ---- The remote drone ----

bool EntityFlyer::RunRemoteDrone(float dt) {
    const EntityFlyerClass& c = *class_;
    Controllable* pilot = GetPilot();
    const bool energy = energy_ != nullptr && energy_->GetValue() > 0.0f;
    // A zero stateTimer_ means the drone has not ended yet. Losing the pilot or running out of
    // energy ends it.
    if (pilot != nullptr && energy && stateTimer_ == 0.0f) return true;
    ExplosionClass* blast = c.groundExplosion;
    if (c.boostSpeed > 0.0f && pilot != nullptr && c.airExplosion != nullptr && forwardSpeed_ >= c.remoteFastFraction * c.boostSpeed)
        blast = c.airExplosion;
    if (stateTimer_ == 0.0f) {
        // With no explosion to show, the drone is destroyed at once without lingering.
        if (!IsMultiplayerClient() && blast == nullptr) {
            OnDestroyed();
            return false;
        }
        RemoveEngineEffects();
        RemoveBoostEffects();
        VehicleEngine::Shutdown();
        if (IsInScene()) RemoveFromScene();
        if (IsRegistered()) Unregister();
        // The timer must leave zero even when dt is zero, or the next call would end the drone and
        // explode it again.
        stateTimer_ += dt > 0.0f ? dt : 1e-4f;
        if (blast != nullptr) {
            DamageOwner owner(pilot != nullptr ? pilot->GetCharacter() : nullptr, this, GetTeam(), class_, nullptr);
            blast->Explode(GetPosition(), owner);
        }
        return true;
    }
    stateTimer_ += dt;
    // A client only hides the drone and waits; it does not destroy it here.
    if (IsMultiplayerClient()) return true;
    // The hidden drone stays for remoteLinger seconds, or less if the pilot goes.
    if (stateTimer_ > c.remoteLinger || pilot == nullptr) {
        OnDestroyed();
        return false;
    }
    return true;
}
