/*
 * Steers a bullet toward a target held by handle. Each frame Run raises the homing share, uses it
 * to scale both the turn toward the target and the random wobble, then rebuilds velocity from the
 * unit heading and current speed before handing the frame to OrdnanceBullet::Run. Steering also
 * refreshes the incoming-missile record on the target's seats, which the constructor first writes
 * and the destructor clears. Class settings come from the property parser, and some are blended
 * between two charge levels.
 */
#include "Source/weapons/OrdnanceMissile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Source/ai/AiFireServices.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/Weapon.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// Compared with squared lengths, so it stands for an axis length of 0.0001. Shorter axes are not
// normalised, which avoids dividing by almost nothing.
constexpr float kLeastAxisSq = 1e-8f;

// `v` turned about the unit `axis` by `angle`.
Vector3 Rotated(const Vector3& v, const Vector3& axis, float angle) {
    Matrix4 r;
    D3DXMatrixRotationAxis(&r, &axis, angle);
    Vector3 out;
    TransformDirection(&out, v, r);
    return out;
}

}  // namespace

OrdnanceMissileClass::OrdnanceMissileClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {
    lifetime = 3.0f;
    precomputeWorldHit = 0;
    speed = 35.0f;
}

Ordnance* OrdnanceMissileClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceMissile>(this, desc); }

bool OrdnanceMissileClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        // Stored as a rate: 0.5 s becomes 2 per second. Text that does not parse leaves the old
        // rate but still counts as handled.
        case kPropHomingTime: {
            float seconds = 0.0f;
            if (!ParsePropertyFloat(value, &seconds)) return true;
            // No ramp (0 s or less): full homing from the first frame.
            homingRampRate = seconds > 0.0f ? 1.0f / seconds : INFINITY;
            return true;
        }
        case kPropTurnRate: return ParsePropertyFloat(value, &turnRate);
        case kPropWobbleFrequency: return ParsePropertyFloat(value, &wobbleFrequency);
        case kPropWobbleAmount: return ParsePropertyFloat(value, &wobbleAmount);
        case kPropHomingSound: homingSound.SetFromName(value); return true;
        case kPropLaunchSpeed:
            if (ParsePropertyFloat(value, &launchSpeed)) acceleration = launchSpeed;
            OrdnanceBulletClass::SetProperty(nameHash, value);
            return true;
        case kPropAcceleration:
            ParsePropertyFloat(value, &acceleration);
            OrdnanceBulletClass::SetProperty(nameHash, value);
            return true;
        default: return OrdnanceBulletClass::SetProperty(nameHash, value);
    }
}

OrdnanceMissile::OrdnanceMissile(OrdnanceMissileClass* cls, const OrdnanceDesc& desc) : OrdnanceBullet(cls, desc) {
    const OrdnanceMissileClass* level = GetMissileClass();
    target_.Set(desc.target);
    targetPart_ = desc.targetPart;
    wobblePhaseA_ = RandomFloat() * kTwoPi;
    wobblePhaseB_ = RandomFloat() * kTwoPi;
    desiredDirection_ = heading_ = desc.direction;
    // With the defaults, acceleration 10000 is above 9000, so the missile starts at its full 35.
    // With acceleration 20 and launch speed 5 it starts at 5 and needs (35 - 5) / 20 = 1.5 s to
    // reach 35.
    currentSpeed_ = level->acceleration > OrdnanceMissileClass::kFullSpeedAcceleration ? level->speed : level->launchSpeed;
    velocity_ = heading_ * currentSpeed_;
    topSpeed_ = level->speed;
    if (GameObject* target = target_.Get()) {
        // Played after velocity_ is set, because the sound is given the addresses of the position
        // and velocity. A missile launched without a target starts no homing sound.
        if (level->homingSound.IsSet()) homingSound_.Play(level->homingSound, &position_, &velocity_);
        const Vector3 d = target->GetPosition() - position_;
        WarnSeats(target, D3DXVec3Length(&d));
    }
}

OrdnanceMissile::~OrdnanceMissile() {
    homingSound_.Stop();
    GameObject* target = target_.Get();
    // The handle gives null once the target is gone, and then there are no seats left to clear.
    if (target == nullptr) return;
    const float now = GetMissionTime();
    for (KtlList<Controllable>::Iterator it(target->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable::IncomingMissile& w = it.Get()->GetIncomingMissile();
        if (!(w.state > kWarningClearLevel)) continue;
        w.state = 0.0f;
        w.time = now;
        // The largest float lets the next missile that reports any ordinary distance become the
        // nearest.
        w.nearestDistance = FLT_MAX;
    }
}

void OrdnanceMissile::WarnSeats(GameObject* target, float distance) {
    const float now = GetMissionTime();
    for (KtlList<Controllable>::Iterator it(target->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable::IncomingMissile& w = it.Get()->GetIncomingMissile();
        w.state = Controllable::IncomingMissile::kIncoming;
        w.time = now;
        KtlHandled* nearest = w.nearestMissile.Get();
        // The missile already on record updates its distance even when it has grown, so a closer
        // one can take over. If this one is recorded at 80 and another reports 60, the other
        // replaces it, and a later 80 from this one changes nothing.
        if (nearest == this) {
            w.nearestDistance = distance;
        } else if (nearest == nullptr || distance < w.nearestDistance) {
            w.nearestMissile.Set(this);
            w.nearestDistance = distance;
        }
    }
}

void OrdnanceMissile::Steer(GameObject* target, float turn, float dt) {
    Vector3 aim;
    target->GetPartPoint(aim, position_, heading_, targetPart_);
    aim += target->GetSpin();
    GameObject* owner = GetOwner();
    Controllable* gunner = owner != nullptr ? owner->GetControllable() : nullptr;
    // Aim error applies only when the owner's controller casts to UnitController and the target is
    // not an EntityFlyer. It is asked for anew on each steering step.
    if (gunner != nullptr && UnitController::Cast(gunner->GetController()) != nullptr &&
        !target->IsKindOf(EntityFlyer::kTypeId)) {
        Weapon* weapon = gunner->GetActiveWeapon();
        Vector3 error(0.0f, 0.0f, 0.0f);
        GetAimError(&error, gunner, aim, target, weapon != nullptr ? weapon->GetClass() : nullptr);
        aim += error;
    }
    const Vector3 toAim = aim - position_;
    const float length = D3DXVec3Length(&toAim);
    // An aim point at the missile has no direction: the last one stays.
    if (length > 1e-6f && std::isfinite(length)) desiredDirection_ = toAim * (1.0f / length);
    const Vector3 toTarget = target->GetPosition() - position_;
    // The warning distance runs to the target's position, not to the part point or the aim with
    // its error.
    WarnSeats(target, D3DXVec3Length(&toTarget));
    Vector3 axis;
    D3DXVec3Cross(&axis, &heading_, &desiredDirection_);
    const float s2 = D3DXVec3LengthSq(&axis);
    // Heading and desired direction are unit vectors, so the cross product's length is the sine of
    // the angle between them. Nearly parallel or exactly opposite directions give no usable axis,
    // and the heading stays.
    if (!(s2 > kLeastAxisSq)) return;
    const float s = std::sqrt(s2);
    // The sine never exceeds the angle, so the turn cannot overshoot. At 1 rad/s and 0.02 s the
    // cap is 0.02 rad; an error of 0.01 rad is closed by about 0.01 instead.
    heading_ = Rotated(heading_, axis * (1.0f / s), std::min(s, turn * dt));
}

void OrdnanceMissile::Wobble(float dt) {
    const OrdnanceMissileClass* level = GetMissileClass();
    const OrdnanceMissileClass* next = static_cast<const OrdnanceMissileClass*>(level->GetNextChargeLevel());
    const float w = Blend(level->wobbleAmount, next->wobbleAmount) * homing_;
    // Without wobble the phases also stand still.
    if (!(w > 0.0f)) return;
    Matrix4 frame;
    MakeFrameFromForward(&frame, heading_, Vector3(0.0f, 1.0f, 0.0f), position_);
    const Vector3 axis = frame.Row(0) * std::sin(wobblePhaseA_) + frame.Row(1) * std::sin(wobblePhaseB_);
    const float a2 = D3DXVec3LengthSq(&axis);
    if (a2 > kLeastAxisSq) {
        const float a = std::sqrt(a2);
        // The axis is made unit length and its old length moved into the angle, so the sway
        // shrinks smoothly as both sines near zero.
        heading_ = Rotated(heading_, axis * (1.0f / a), w * dt * a);
    }
    const float frequency = Blend(level->wobbleFrequency, next->wobbleFrequency);
    wobblePhaseA_ += RandomFloat() * frequency * dt * 2.0f;
    wobblePhaseB_ += RandomFloat() * frequency * dt * 2.0f;
}

bool OrdnanceMissile::Run(float dt) {
    const OrdnanceMissileClass* level = GetMissileClass();
    const OrdnanceMissileClass* next = static_cast<const OrdnanceMissileClass*>(level->GetNextChargeLevel());
    // An infinite rate (no ramp) homes fully at once, even in a frame of no time.
    homing_ = std::isinf(level->homingRampRate) && level->homingRampRate > 0.0f
                  ? 1.0f
                  : std::min(1.0f, homing_ + level->homingRampRate * dt);
    const float turn = Blend(level->turnRate, next->turnRate) * homing_;
    // Seat warnings are refreshed inside Steer, so a frame with no turn leaves them as they were.
    if (turn > 0.0f)
        if (GameObject* target = target_.Get()) Steer(target, turn, dt);
    Wobble(dt);
    currentSpeed_ = std::min(topSpeed_, currentSpeed_ + level->acceleration * dt);
    const float length = D3DXVec3Length(&heading_);
    // Repeated small rotations let the length drift, and velocity relies on a unit heading to
    // carry exactly currentSpeed_.
    if (length > 1e-6f && std::isfinite(length)) heading_ *= 1.0f / length;
    velocity_ = heading_ * currentSpeed_;
    if (homingSound_.IsActive()) homingSound_.Update(level->homingSound, &position_, &velocity_);
    if (OvEffectObject* effect = GetFlightEffect()) effect->PlaceAtPointFacing(&position_, velocity_, true);
    return OrdnanceBullet::Run(dt);
}
