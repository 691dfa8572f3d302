/*
 * Throws a melee weapon's blade out along its aim, spinning, and brings it back to the thrower's
 * hand, damaging what the blades pass through on both ways. The constructor ties the object to its
 * throw weapon and marks that as away; the destructor undoes the tie. Run drives everything by
 * lifeLeft_: above zero the blade flies out, at or below zero it returns, and the negative value
 * is the time since the turn. Each moving frame must call Sweep before position_ and matrix_
 * change, and Turn after position_ has. OnHit can cut the way out short but does not end the
 * object.
 */
#include "Source/weapons/OrdnanceMeleeThrow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityLight.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/ShotLightLocal.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleePoolsLocal.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"

namespace {

constexpr float kTurnsToRadians = 6.2831855f;
constexpr float kBladeSwitchTime = 0.01f;
constexpr float kSampleBack = 0.2f;
// Seconds; the upper limit for a slow blade, whose speed and spin alone would allow longer
// sub-steps.
constexpr float kMaxSubStep = 0.0333f;
// A long frame is swept in at most this many sub-steps.
constexpr int kMaxSubSteps = 32;
constexpr float kBoundMargin = 1.1f;
constexpr float kLightOffset = 0.5f;
constexpr float kBirdChance = 0.08f;

// A blade that flies with the hand: of the class's own model or of a model slot hung at the hand point.
const BladeRecord* HandBlade(const WeaponMeleeClass& cls, int32_t index) {
    // The range check comes first because the model number indexes anchors. Callers skip a null,
    // so blades hung elsewhere neither hit nor widen the bounds.
    const BladeRecord* b = cls.GetBlade(index);
    if (b == nullptr || b->model < 0 || b->model >= WeaponMeleeClassData::kMaxModels) return nullptr;
    return b->model == 0 || cls.anchors[b->model] == WeaponClass::kHandPoint ? b : nullptr;
}

Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    const float l = D3DXVec3Length(&v);
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

// "%f %s": the reach and whether it counts from the blade ("fromedge", any case).
bool ReadReach(const char* value, float* reach, uint32_t* flags, uint32_t bit) {
    // "2.5 fromedge" stores 2.5 and sets the bit; "2.5" alone, or with another word, stores 2.5
    // and clears it. Without a finite number, reach and flags both stay as they were.
    float v = 0.0f;
    char word[32] = {};
    const int n = std::sscanf(value, "%f %31s", &v, word);
    if (n < 1 || !std::isfinite(v)) return false;
    *reach = v;
    *flags = n == 2 && strcasecmp(word, "fromedge") == 0 ? *flags | bit : *flags & ~bit;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class

OrdnanceMeleeThrowClass::OrdnanceMeleeThrowClass(uint32_t labelHash) : OrdnanceClass(labelHash) {
    // Seconds of the way out; the way back is timed by returnTime.
    lifetime = 3.0f;
    lod.InitOrdnance();
}

OrdnanceMeleeThrowClass::OrdnanceMeleeThrowClass(OrdnanceMeleeThrowClass* source, uint32_t nameHash)
    : OrdnanceClass(source, nameHash), OrdnanceMeleeThrowClassData(*source) {
    // The derived class gets a fresh LodInfo instead of sharing any state with its source.
    lod = LodInfo();
    lod.InitOrdnance();
}

Ordnance* OrdnanceMeleeThrowClass::CreateOrdnance(const OrdnanceDesc& desc) {
    // Tested before construction, because the constructor already marks the weapon as away and
    // would replace its current blade.
    if (IsPoolFull()) return nullptr;
    auto* o = new (std::nothrow) OrdnanceMeleeThrow(this, desc);
    if (o == nullptr) return nullptr;
    o->Start(Ordnance::kPriority, Ordnance::kGroup);
    CollisionAddOrdnance(o);
    return o;
}

bool OrdnanceMeleeThrowClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropThrowSpeed: return ParsePropertyFloat(value, &throwSpeed);
        case kPropReturnTime: return ParsePropertyFloat(value, &returnTime);
        case kPropSpinRate: {
            float turns = 0.0f;
            // Tests the product, since a finite number of turns can still overflow when converted.
            // Two turns per second are stored as about 12.57 radians.
            if (!ParsePropertyFloat(value, &turns) || !std::isfinite(turns * kTurnsToRadians)) return false;
            spinRate = turns * kTurnsToRadians;
            return true;
        }
        case kPropReachLength: return ReadReach(value, &reachLength, &reachFlags, kLengthFromBlade);
        case kPropReachRadius: return ReadReach(value, &reachRadius, &reachFlags, kRadiusFromBlade);
        case kPropLightClass: lightClass = HashName(value); return true;
        case kPropLightColour: ReadBulletLightColour(value, &lightColour); return true;
        case kPropLightRadius: return ParsePropertyFloat(value, &lightRadius);
        case kPropFlightHum: flightHum.SetFromName(value); return true;
        default: return OrdnanceClass::SetProperty(nameHash, value);
    }
}

// ---------------------------------------------------------------------------
// Object

OrdnanceMeleeThrow::OrdnanceMeleeThrow(OrdnanceMeleeThrowClass* cls, const OrdnanceDesc& desc)
    : Ordnance(cls, desc), RedSceneObject(this, &cls->lod) {
    const OrdnanceMeleeThrowClass* level = GetThrowClass();
    // A next charge level of another kind has no throw speed, so this level's own speed stands in
    // and the blend changes nothing.
    const OrdnanceClass* next = level->GetNextChargeLevel();
    const float nextSpeed = next != nullptr && next->IsKindOf(OrdnanceMeleeThrowClass::kTypeId)
                                ? static_cast<const OrdnanceMeleeThrowClass*>(next)->throwSpeed
                                : level->throwSpeed;
    previousPosition_ = desc.position;
    speed_ = Blend(level->throwSpeed, nextSpeed);
    const Vector3 flight = UnitOr(desc.direction, Vector3(0.0f, 0.0f, 1.0f));
    velocity_ = flight * speed_;

    if (desc.weapon != nullptr && desc.weapon->IsKindOf(WeaponMeleeThrow::kTypeId))
        throwWeapon_ = static_cast<WeaponMeleeThrow*>(desc.weapon);
    if (throwWeapon_ != nullptr) {
        // A weapon knows one blade at a time, so an earlier one still in flight must let go before
        // this one takes its place.
        if (OrdnanceMeleeThrow* earlier = throwWeapon_->GetBlade()) earlier->ForgetWeapon();
        throwWeapon_->SetBlade(this);
        if (WeaponMelee* melee = Melee()) {
            melee->SwitchBladeOn(kBladeSwitchTime);
            melee->SetTrailBits(0xFu);
        }
        throwWeapon_->SetAway();
    }

    GameObject* thrower = GetOwner();
    const Matrix4 pose = throwWeapon_ != nullptr ? throwWeapon_->GetReleasePose() : Matrix4::Identity();
    // The orientation comes from the release pose carried into the world by the thrower's matrix;
    // the place is then overwritten with the shot's own position.
    matrix_ = thrower != nullptr ? pose * thrower->GetMatrix() : pose;
    matrix_.Row(3) = position_;
    matrix_.m[3][3] = 1.0f;

    // The spin axis: across the blade and the flight (any axis across the flight when they are parallel).
    const WeaponMelee* melee = Melee();
    const WeaponMeleeClass* meleeClass = melee != nullptr ? melee->GetMeleeClass() : nullptr;
    const BladeRecord* first = meleeClass != nullptr ? HandBlade(*meleeClass, 0) : nullptr;
    Vector3 bladeDirection(0.0f, 0.0f, 1.0f);
    if (first != nullptr) bladeDirection = first->direction;
    D3DXVec3TransformNormal(&bladeDirection, &bladeDirection, &matrix_);
    Vector3 axis = Cross(bladeDirection, flight);
    // Written as "not greater" so that a NaN also falls through. A blade lying along a flight
    // towards +Z gives no axis, and the world's up then yields +X; for a flight straight up that
    // fails too, and the X axis is crossed instead.
    if (!(D3DXVec3LengthSq(&axis) > 1e-8f)) axis = Cross(Vector3(0.0f, 1.0f, 0.0f), flight);
    if (!(D3DXVec3LengthSq(&axis) > 1e-8f)) axis = Cross(Vector3(1.0f, 0.0f, 0.0f), flight);
    spinAxis_ = UnitOr(axis, Vector3(1.0f, 0.0f, 0.0f));

    collideWithWorld_ = 1;
    // The base's lifetime count stays off, because Run counts lifeLeft_ itself and takes its end
    // as the turn, not as the end of the object.
    lifeCounts_ = 0;
    lifeLeft_ = outboundTime_ = level->lifetime;

    // The scene sphere holds every blade of the hand's model at its reach.
    float r2 = 1.0f;
    for (int32_t b = 0; meleeClass != nullptr && b < meleeClass->bladeCount; ++b) {
        const BladeRecord* blade = HandBlade(*meleeClass, b);
        if (blade == nullptr) continue;
        const float length = level->BladeReach(blade->length);
        const float radius = level->BladeRadius(blade->width);
        const Vector3 tip = blade->base + blade->direction * length;
        // Measured from the model's origin, so the bound does not depend on the spin angle.
        // Starting at 1 keeps a usable radius when there is no hand blade.
        r2 = std::max({r2, D3DXVec3LengthSq(&blade->base), D3DXVec3LengthSq(&tip) + radius * radius});
    }
    SetCenter(position_);
    SetRadius(std::sqrt(r2));
    AddToScene();
    if (OvEffectObject* effect = GetFlightEffect()) effect->PlaceAtPointFacing(&position_, velocity_, true);
    if (NetShowsEffects())
        light_ = MakeShotLight(level->lightClass, level->lightColour, level->lightRadius, velocity_, position_);
}

OrdnanceMeleeThrow::~OrdnanceMeleeThrow() {
    RemoveFromScene();
    delete light_;
    light_ = nullptr;
    melee_pools::ReturnHitRecord(hitRecord_);
    hitRecord_ = nullptr;
    // The weapon may hold a newer blade by now; its link and state then belong to that one and
    // must be left alone.
    if (throwWeapon_ != nullptr && throwWeapon_->GetBlade() == this) {
        throwWeapon_->SetBlade(nullptr);
        // Gone without its catch (its thrower lost, the level unloading): the weapon may throw again.
        if ((throwWeapon_->GetThrowFlags() & WeaponMeleeThrow::kAway) != 0) {
            if (WeaponMelee* melee = Melee()) melee->SetTrailBits(0);
            throwWeapon_->SetCaught();
            throwWeapon_->ClearCaught();
        }
    }
    throwWeapon_ = nullptr;
}

// Null when the throw weapon is gone or has no melee weapon; callers have to test it.
WeaponMelee* OrdnanceMeleeThrow::Melee() const {
    return throwWeapon_ != nullptr ? throwWeapon_->GetMeleeWeapon() : nullptr;
}

// Uses the thrower's present matrix, so the target moves along with the thrower. Without a weapon
// it is the thrower's origin; without a thrower the result is false and *out is untouched.
bool OrdnanceMeleeThrow::HandPosition(Vector3* out) {
    GameObject* thrower = GetOwner();
    if (thrower == nullptr) return false;
    const Vector3 local = throwWeapon_ != nullptr ? throwWeapon_->GetReleasePose().Row(3) : Vector3(0.0f, 0.0f, 0.0f);
    *out = Transform(local, thrower->GetMatrix());
    return true;
}

void OrdnanceMeleeThrow::EndOutbound() {
    // Takes the unused time off the way out: with 1.2 s left of 3, outboundTime_ becomes 1.8,
    // which shortens the return in proportion. Once the turn has come a further call changes
    // nothing.
    if (!(lifeLeft_ > 0.0f)) return;
    outboundTime_ -= lifeLeft_;
    lifeLeft_ = 0.0f;
}

// Rotates about a world axis through the blade itself. The position is taken out before the
// product, which would otherwise swing it about the world's origin, and put back from position_,
// so that must already be up to date.
void OrdnanceMeleeThrow::Turn(float angle) {
    Matrix4 rotation;
    D3DXMatrixRotationAxis(&rotation, &spinAxis_, angle);
    matrix_.Row(3) = Vector3(0.0f, 0.0f, 0.0f);
    matrix_ = matrix_ * rotation;
    matrix_.Row(3) = position_;
    matrix_.m[3][3] = 1.0f;
}

void OrdnanceMeleeThrow::MoveLight(const Vector3& at) {
    if (light_ == nullptr) return;
    Matrix4 frame = light_->GetMatrix();
    frame.Row(3) = at;
    light_->SetMatrix(frame);
}

// Gives the blade's frame at a share of this step without changing matrix_. At share 1 it matches
// what the move and Turn will produce, provided it is called before either.
Matrix4 OrdnanceMeleeThrow::StepFrame(const Vector3& move, float turn, float share) const {
    Matrix4 rotation;
    D3DXMatrixRotationAxis(&rotation, &spinAxis_, turn * share);
    Matrix4 frame = matrix_;
    frame.Row(3) = Vector3(0.0f, 0.0f, 0.0f);
    frame = frame * rotation;
    frame.Row(3) = position_ + move * share;
    frame.m[3][3] = 1.0f;
    return frame;
}

void OrdnanceMeleeThrow::Sweep(float s, const Vector3& move, float turn) {
    const WeaponMelee* melee = Melee();
    const WeaponMeleeClass* cls = melee != nullptr ? melee->GetMeleeClass() : nullptr;
    GameObject* thrower = GetOwner();
    // Multiplayer clients stop here, so their copy of the blade flies without dealing damage.
    if (cls == nullptr || cls->bladeCount <= 0 || thrower == nullptr || IsMultiplayerClient()) return;
    if (hitRecord_ == nullptr) hitRecord_ = melee_pools::TakeHitRecord();
    // Without a record there is no telling which objects were already hit, so the blade then hits
    // nothing.
    if (hitRecord_ == nullptr) return;
    const OrdnanceMeleeThrowClass* level = GetThrowClass();

    // Sub-steps short enough for the blade's speed and spin.
    const float span = std::fabs(s);
    // The return covers the remaining way in a set time and may be faster than the throw, so the
    // larger speed counts.
    const float speed = span > 0.0f ? std::max(speed_, D3DXVec3Length(&move) / span) : speed_;
    const float rate = speed + std::fabs(level->spinRate);
    // Speed 30 and spin 10 give a rate of 40 and sub-steps of 0.0125 s; a frame of 0.0167 s is
    // then tested in 2.
    const float e = rate > 0.0f ? std::min(0.5f / rate, kMaxSubStep) : kMaxSubStep;
    const int n = std::clamp(static_cast<int>(span / e) + 1, 1, kMaxSubSteps);

    // Candidates about the blades' bases after the first sub-step and after the whole step.
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    float reach = 0.0f;
    const Matrix4 ends[2] = {StepFrame(move, turn, 1.0f / static_cast<float>(n)), StepFrame(move, turn, 1.0f)};
    for (int32_t b = 0; b < cls->bladeCount; ++b) {
        const BladeRecord* blade = HandBlade(*cls, b);
        if (blade == nullptr) continue;
        reach = std::max(reach, level->BladeReach(blade->length) + level->BladeRadius(blade->width));
        for (const Matrix4& m : ends) {
            const Vector3 p = Transform(blade->base, m);
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    // Still inverted when no hand blade was found, so there is nothing to sweep.
    if (lo.x > hi.x) return;
    const Vector3 halfDiagonal = (hi - lo) * 0.5f;
    // Half the diagonal of the box of bases plus the longest reach and a tenth: a half diagonal of
    // 2.5 and a reach of 2 give 4.7.
    const float radius = D3DXVec3Length(&halfDiagonal) + reach * kBoundMargin;
    GameObject* found[kGatherCapacity];
    const int gathered = CollisionGatherInRadius((lo + hi) * 0.5f, found, radius, kGatherCapacity, thrower, kGatherMask);
    int candidates = 0;
    // Packs the list in place, dropping objects without a model, those already hit on this way and
    // duplicates. The write index cannot pass the read index, so no unread entry is lost.
    for (int g = 0; g < gathered; ++g) {
        GameObject* o = found[g];
        if (o == nullptr || o->GetModel() == nullptr || hitRecord_->Holds(o)) continue;
        if (std::find(found, found + candidates, o) != found + candidates) continue;
        found[candidates++] = o;
    }
    if (candidates == 0) return;

    const Vector3 flight = UnitOr(move, UnitOr(velocity_, Vector3(0.0f, 0.0f, 1.0f)));
    OvEffectClass* impact = cls->impactEffectCount > 0 ? OvEffectClass::Find(cls->impactEffects[0]) : nullptr;
    GameObject* firstHit = nullptr;
    Vector3 firstAt(0.0f, 0.0f, 0.0f);
    for (int l = 0; l < n && candidates > 0; ++l) {
        // The last sub-step is set to the end of the move: with n = 4 the shares are 0, 0.25, 0.5
        // and 1, and with n = 1 just the end is tested.
        const float share = l == n - 1 ? 1.0f : static_cast<float>(l) / static_cast<float>(n);
        const Matrix4 frame = StepFrame(move, turn, share);
        for (int32_t b = 0; b < cls->bladeCount && candidates > 0; ++b) {
            const BladeRecord* blade = HandBlade(*cls, b);
            if (blade == nullptr) continue;
            const float length = level->BladeReach(blade->length), bladeRadius = level->BladeRadius(blade->width);
            Vector3 direction;
            D3DXVec3TransformNormal(&direction, &blade->direction, &frame);
            direction = UnitOr(direction, frame.Row(2));
            // The ray starts behind the base so that an object covering the base is met from
            // outside. Its length is unchanged, so it ends the same distance before the tip.
            const Vector3 start = Transform(blade->base, frame) - direction * kSampleBack;
            for (int c = 0; c < candidates;) {
                GameObject* o = found[c];
                const float f = o->RayTest(start, direction, length, nullptr, nullptr, false, bladeRadius);
                // The result is a fraction of the ray; 1 or more is a miss, and the negated test
                // makes a NaN one too.
                if (!(f < 1.0f)) {
                    ++c;
                    continue;
                }
                // The last candidate fills the gap and c stays put, so that the one moved here is
                // tested next. The object hit is out for the other blades and sub-steps of this
                // frame.
                found[c] = found[--candidates];
                if (hitRecord_->hitCount < MeleeHitRecord::kMaxObjects) hitRecord_->objects[hitRecord_->hitCount++] = o;
                const Vector3 point = start + direction * (f * length);
                if (firstHit == nullptr) {
                    firstHit = o;
                    // Copied before the damage is dealt, which may move or change the object.
                    firstAt = o->GetPosition();
                }
                // An object that answers true takes neither damage nor the impact effect, though
                // it has already been taken off the candidates.
                if (o->WeaponQuery(nullptr, point, flight)) continue;
                DamageDesc desc;
                MakeDamage(desc);
                o->TakeDamage(&desc, &flight, &point, -1, Damageable::kDamageAll);
                if (impact != nullptr && NetShowsEffects())
                    if (OvEffectObject* effect = impact->CreateInstance()) effect->PlaceAtPointUpright(&point, false);
            }
        }
    }
    // One sound per sweep, at the first object, however many were hit.
    if (firstHit != nullptr) {
        const Vector3 still(0.0f, 0.0f, 0.0f);
        cls->hitSound.Play(&firstAt, &still);
    }
}

bool OrdnanceMeleeThrow::Run(float dt) {
    if (NetIsPaused()) return true;
    GameObject* thrower = GetOwner();
    // Ends the blade when its thrower or weapon is gone, or in the run after the catch.
    if (thrower == nullptr || done_ != 0 || throwWeapon_ == nullptr) return false;
    const OrdnanceMeleeThrowClass* level = GetThrowClass();
    WeaponMelee* melee = Melee();

    if (lifeLeft_ > 0.0f) {
        // Done once, on the first unpaused run: looks along the whole way out and moves the turn
        // to the first obstacle. At speed 20 for 3 s the ray is 60 long; a hit at 0.25 leaves 0.75
        // s and a turn after 15.
        if (rayCast_ == 0) {
            rayCast_ = 1;
            const float reach = speed_ * lifeLeft_;
            if (reach > 0.0f && std::isfinite(reach)) {
                GameObject* const ignore[1] = {thrower};
                CollisionObject* hit = nullptr;
                Vector3 normal(0.0f, 1.0f, 0.0f);
                const float f = CollisionRayCast(position_, UnitOr(velocity_, Vector3(0.0f, 0.0f, 1.0f)), reach, &hit,
                                                 &normal, ignore, 1, kTurnMask, false);
                if (f < 1.0f) {
                    outboundTime_ *= f;
                    lifeLeft_ *= f;
                }
            }
        }
        // Kept because lifeLeft_ may drop below zero next; that excess then counts as time already
        // spent on the return.
        const float before = lifeLeft_;
        lifeLeft_ -= dt;
        float s = dt;
        if (!(lifeLeft_ > 0.0f)) {
            // The turn: every object may be hit again on the way back; this frame flies on to the turning point.
            if (hitRecord_ != nullptr) *hitRecord_ = MeleeHitRecord();
            s = std::max(before, 0.0f);
        }
        flightClock_ += s;
        const Vector3 move = velocity_ * s;
        const float turn = level->spinRate * s;
        // Must come before the move and the turn, as it works out the step from the old position_
        // and matrix_.
        Sweep(s, move, turn);
        previousPosition_ = position_;
        position_ += move;
        Turn(turn);
        // A flight update that reports the end of the shot just starts the return here.
        if (!UpdateFlight(dt) && lifeLeft_ > 0.0f) EndOutbound();
        if (melee != nullptr)
            melee->UpdateBladeSounds(position_, velocity_, level->flightHum.IsSet() ? &level->flightHum : nullptr, dt);
        SetCenter(position_);
        MoveLight((previousPosition_ + position_) * 0.5f);
        if (!(lifeLeft_ > 0.0f)) {
            EndOutbound();
            SK_LOG(LOG_INFORM, "thrown blade turns at (%.1f, %.1f, %.1f) after %.2f s", position_.x, position_.y,
                   position_.z, outboundTime_);
        }
        return true;
    }

    lifeLeft_ -= dt;
    const float e = -lifeLeft_;
    // The return time shrinks with the way out: turned after 0.75 s of 3, a returnTime of 2
    // becomes 0.5 s.
    const float T = level->lifetime > 0.0f ? outboundTime_ / level->lifetime * level->returnTime : 0.0f;
    Vector3 hand = position_;
    // Fetched every frame, so a moving thrower is still reached; if it fails, the blade stays
    // where it is.
    HandPosition(&hand);
    // The last frame of the return covers what is left of the way; the catch follows.
    float k = 1.0f;
    if (e < T) {
        const float q = (e - dt) / T;
        // Turns progress over the whole return into a share of the way left. With T = 0.5, dt =
        // 0.1 and e = 0.3 progress goes from 0.4 to 0.6, so the blade covers 0.2 / 0.6, a third of
        // what remains. A T of zero skips this division and is caught at once.
        k = q < 1.0f ? (e / T - q) / (1.0f - q) : 1.0f;
    }
    const Vector3 move = (hand - position_) * k;
    // The blade spins at half its rate on the way back.
    const float turn = level->spinRate * dt * 0.5f;
    Sweep(dt, move, turn);
    previousPosition_ = position_;
    position_ += move;
    Turn(turn);
    if (melee != nullptr) melee->UpdateBladeSounds(position_, velocity_, nullptr, dt);
    SetCenter(position_);
    MoveLight(position_);
    if (e >= T) {
        if (melee != nullptr) melee->SetTrailBits(0);
        throwWeapon_->SetCaught();
        // The object lives on for this frame and is ended by the next run.
        done_ = 1;
        SK_LOG(LOG_INFORM, "thrown blade caught at (%.1f, %.1f, %.1f)", position_.x, position_.y, position_.z);
    }
    return true;
}

bool OrdnanceMeleeThrow::OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) {
    // Contacts on the way back have no effect here; the return is steered by Run alone.
    if (!(lifeLeft_ > 0.0f)) return false;
    MoveLight(point + normal * kLightOffset);
    GameObject* target = hit != nullptr ? hit->AsGameObject() : nullptr;
    if (target != nullptr && target->WeaponQuery(this, point, UnitOr(velocity_, Vector3(0.0f, 0.0f, 1.0f)))) {
        EndOutbound();
    } else if (hit != nullptr && hit->GetCollisionClass() == COLLISION_CLASS_FOLIAGE && flightClock_ < kLeafTime) {
        // Leaves drift level, away from the surface; a normal pointing straight up or down gives
        // no drift.
        const Vector3 drift = UnitOr(Vector3(normal.x, 0.0f, normal.z), Vector3(0.0f, 0.0f, 0.0f)) * 2.0f;
        for (int i = 0; i < 3; ++i) AddFallingLeaves(point, drift);
        if (RandomFloat() < kBirdChance) StartBirds(point, 2);
    }
    // The base's impact effects and sounds; the blade flies on from where it is, not from the hit point.
    const Vector3 at = position_;
    Ordnance::OnHit(hit, point, normal, hitPart);
    position_ = at;
    // A contact does not finish the blade, which still has to come back.
    return false;
}

void OrdnanceMeleeThrow::Render(int, float, uint32_t passFlags) {
    WeaponMelee* melee = GetOwner() != nullptr ? Melee() : nullptr;
    if (melee == nullptr) return;
    // Draws the melee weapon's own model at the blade's matrix, so nothing is drawn once the
    // thrower or that weapon is gone.
    melee->UpdateModel(matrix_, nullptr, false, passFlags | 1u, true);
}
