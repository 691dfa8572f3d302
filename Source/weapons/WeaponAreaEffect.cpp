/*
 * Runs a weapon that strikes objects directly within a volume ahead of its aimer, from reading its
 * class properties to applying damage and pushes. A shot passes through BeginFire, UpdateFire and
 * EndFire, with BeginCharge and UpdateCharge before them for the charge kind. When the delay ends,
 * UpdateFire gathers candidates, ShapeKey tests and rates each one, Insert keeps a short sorted
 * list, and Hit walks that list. The steps share timer_, acting_, shotScale_ and the parallel
 * arrays targets_ and keys_, so their order matters. Multiplayer clients skip selection and hits
 * and take only the acting state and a has-targets bit from the net state.
 */
#include "Source/weapons/WeaponAreaEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

using D = WeaponAreaEffectClassData;

constexpr uint32_t kSoldierTypeId = HashName("EntitySoldier");
constexpr float kDegrees = 0.017453292f;
// The edge term: 0 at 75 % of the way to an edge, 1 at the edge.
constexpr float kEdgeStart = 0.5625f;
// K and M map a squared ratio linearly, so 0.5625 (0.75 squared) gives 0 and 1 gives 1. Below
// 0.5625 the result is negative and loses the max in ShapeKey, so the term counts only near an
// edge.
constexpr float kEdgeK = 1.0f / (1.0f - kEdgeStart);
constexpr float kEdgeM = -kEdgeStart / (1.0f - kEdgeStart);
// The owner's current target comes before every other object.
constexpr float kTargetKeyScale = 0.0001f;
constexpr int32_t kSoldierKind = 1;

// Bit 0 of the button word means held; bit 1 set with bit 0 clear means just released. A null word
// reads as neither.
bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }
bool Released(const uint32_t* word) { return word != nullptr && (*word & 3u) == 2u; }

float Square(float x) { return x * x; }

// The vertical falloff of a cylinder or wedge of height h at vertical offset g of a part of radius r.
float VerticalTerm(float g, float r, float h) { return Square(std::max(g - r, 0.0f)) * 4.0f / Square(h) * kEdgeK + kEdgeM; }

// A word that matches neither constant falls back to the single kind, so a misspelt property value
// is accepted without an error.
int32_t FireKindOf(uint32_t word) {
    return word == WeaponAreaEffectClass::kWordContinuous ? D::kContinuous
           : word == WeaponAreaEffectClass::kWordCharge   ? D::kCharge
                                                          : D::kSingle;
}

int32_t PushKindOf(uint32_t word) {
    switch (word) {
        case WeaponAreaEffectClass::kWordPull: return D::kPullIn;
        case WeaponAreaEffectClass::kWordStagger: return D::kStagger;
        // Kinds 3 and 4 have no case of their own in Hit, so a weapon with them deals damage but
        // moves nothing.
        case WeaponAreaEffectClass::kWordNoPush3: return 3;
        case WeaponAreaEffectClass::kWordNoPush4: return 4;
        default: return D::kPushAway;
    }
}

int32_t ShapeOf(uint32_t word) {
    return word == WeaponAreaEffectClass::kWordCylinder     ? D::kCylinder
           : word == WeaponAreaEffectClass::kWordWedge      ? D::kWedgeByDistance
           : word == WeaponAreaEffectClass::kWordAngleWedge ? D::kWedgeByAngle
                                                            : D::kSphere;
}

}  // namespace

// The result tells whether the value was taken. Names not handled here go on to the base class,
// and a null value is refused before anything is hashed or parsed.
bool WeaponAreaEffectClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropFireKind: fireKind = FireKindOf(HashName(value)); return true;
        case kPropPushKind: pushKind = PushKindOf(HashName(value)); return true;
        case kPropShape: shape = ShapeOf(HashName(value)); return true;
        case kPropFireDelay: return ParsePropertyFloat(value, &fireDelay);
        case kPropReach: return ParsePropertyFloat(value, &reach);
        case kPropSize: return ParsePropertyFloat(value, &size);
        case kPropHeight: return ParsePropertyFloat(value, &height);
        case kPropMaxTargets: {
            int32_t n = 0;
            if (!ParsePropertyInt(value, &n)) return false;
            // Only the upper bound is applied here, because the slot arrays have kMaxTargets
            // entries. A negative count is stored as it is and becomes 0 in Insert.
            maxTargets = std::min(n, kMaxTargets);
            return true;
        }
        case kPropDamage: return ParsePropertyFloat(value, &damage);
        case kPropPushStrength: return ParsePropertyFloat(value, &pushStrength);
        case kPropFalloffMin: return ParsePropertyFloat(value, &falloffMin);
        case kPropEnergyDrain: return ParsePropertyFloat(value, &energyDrain);
        case kPropChargeTime: return ParsePropertyFloat(value, &chargeTime);
        case kPropChargeMin: return ParsePropertyFloat(value, &chargeMin);
        case kPropFiringMoveScale: return ParsePropertyFloat(value, &firingMoveScale);
        case kPropFlag: flag = std::atoi(value) != 0 ? 1 : 0; return true;
        case kPropSoldierAnimation: soldierAnimation = RegisterAnimationBankName(value); return true;
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponAreaEffectClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponAreaEffect(this, desc);
}

// ---------------------------------------------------------------------------
// The cycle's tests

bool WeaponAreaEffect::OwnerEnergyDepleted() const {
    EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr;
    // A weapon whose class has no energy cost is not held back by an empty bar, nor is one whose
    // owner is missing or has no bar.
    return bar != nullptr && bar->IsDepleted() && weaponClass_ != nullptr && weaponClass_->energyCost > 0.0f;
}

bool WeaponAreaEffect::CanCharge() const {
    return fireButton_ != nullptr && IsKind(D::kCharge) && !IsOverheated() && Down(fireButton_);
}

bool WeaponAreaEffect::CanFire() const {
    if (fireButton_ == nullptr || OwnerEnergyDepleted() || IsOverheated() || GetAreaClass() == nullptr) return false;
    // A charge weapon fires on the release of the button, since holding it is what charges; the
    // other kinds fire while it is held.
    return IsKind(D::kCharge) ? Released(fireButton_) : Down(fireButton_);
}

bool WeaponAreaEffect::IsOutOfAmmo() const { return OwnerEnergyDepleted() || Weapon::IsOutOfAmmo(); }

bool WeaponAreaEffect::IsFireFinished() {
    // Until the fire delay has run out and the weapon has acted, the shot cannot finish, even if
    // the button is let go.
    if (acting_ == 0) return false;
    if (IsKind(D::kContinuous)) {
        EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr;
        const bool energy = bar == nullptr || !bar->IsDepleted();
        // A continuous shot goes on only while there is energy, the button is held and at least
        // one target remains. On a client targetCount_ comes from ReadNetState, so this test works
        // there without knowing the objects.
        if (energy && Down(fireButton_) && targetCount_ > 0) return false;
    }
    return Weapon::IsFireFinished();
}

bool WeaponAreaEffect::KeepOwnerAiming() {
    const WeaponAreaEffectClass* c = GetAreaClass();
    if (c != nullptr && owner_ != nullptr && (state_ == kStateFiring || state_ == kStateFiringSingle) &&
        c->firingMoveScale != 1.0f)
        owner_->SetMoveAxes(owner_->GetStrafeAxis() * c->firingMoveScale, owner_->GetForwardAxis() * c->firingMoveScale);
    return Weapon::KeepOwnerAiming();
}

float WeaponAreaEffect::AdjustEnergyRate(float rate) const {
    const WeaponAreaEffectClass* c = GetAreaClass();
    if (c == nullptr || c->energyDrain == 0.0f) return rate;
    const bool firing = state_ == kStateFiring || state_ == kStateFiringSingle;
    // While a continuous weapon acts or a charge weapon charges, the drain replaces the given rate
    // altogether and is negated, so the bar empties instead of refilling. The fire delay of a
    // continuous weapon does not drain yet, because acting_ is still 0.
    if ((c->fireKind == D::kContinuous && firing && acting_ != 0) ||
        (c->fireKind == D::kCharge && state_ == kStateCharging))
        return -c->energyDrain;
    return rate;
}

// ---------------------------------------------------------------------------
// Firing

void WeaponAreaEffect::MakeButtonInert() {
    // Clearing bits 0 and 1 makes both Down and Released false, so the same press cannot start
    // another shot. The cast is needed because the weapon holds the button word as const.
    if (fireButton_ != nullptr) *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

void WeaponAreaEffect::BeginCharge() {
    timer_ = 0.0f;
    duration_ = GetAreaClass() != nullptr ? GetAreaClass()->chargeTime : 0.0f;
    Weapon::BeginCharge();
}

bool WeaponAreaEffect::UpdateCharge(float dt) {
    // The timer stops at the full charge time, so holding longer adds nothing to the shot.
    timer_ = std::min(timer_ + dt, duration_);
    Weapon::UpdateCharge(dt);
    return true;
}

void WeaponAreaEffect::BeginFire() {
    const WeaponAreaEffectClass* c = GetAreaClass();
    if (c == nullptr) return;
    Weapon::BeginFire();
    // timer_ still holds the time charged, so the scale must be worked out before the timer is
    // reset below. With chargeTime 2, chargeMin 0.25 and 1 second held, the scale is 0.25 + 0.75 *
    // 1 / 2 = 0.625. A full charge, a zero charge time or another fire kind gives 1.
    shotScale_ = c->fireKind == D::kCharge && c->chargeTime > 0.0f && timer_ < c->chargeTime
                     ? c->chargeMin + (1.0f - c->chargeMin) * std::max(timer_, 0.0f) / c->chargeTime
                     : 1.0f;
    timer_ = 0.0f;
    if (EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr) bar->Consume(c->energyCost);
    acting_ = 0;
    // With this class flag the shot counts as fired at once; without it UpdateFire sets the flag
    // when the delay ends.
    if ((c->classFlags & WeaponClassData::kFlag6) != 0) flags_ |= kFlagShotFired;
    // A continuous weapon is left out because IsFireFinished needs to see its button held; EndFire
    // makes that button inert instead.
    if (c->IsPrecision() && c->fireKind != D::kContinuous) MakeButtonInert();
}

bool WeaponAreaEffect::UpdateFire(float dt) {
    const WeaponAreaEffectClass* c = GetAreaClass();
    if (c == nullptr) return true;
    timer_ += dt;
    const bool simulated = !IsMultiplayerClient();
    // acting_ splits the shot in two: at 0 the timer counts the fire delay, and from 1 on it
    // counts the time since the last target check.
    if (acting_ == 0) {
        if (timer_ < c->fireDelay) return true;
        if ((c->classFlags & WeaponClassData::kFlag6) == 0) flags_ |= kFlagShotFired;
        if (!IsDedicatedServer()) weaponClass_->SpawnFireEffect(matrix_);
        // Clients show the effect but neither select nor hit.
        if (simulated) {
            GatherAndSelect();
            if (targetCount_ > 0) Hit(dt);
        }
        timer_ = 0.0f;
        acting_ = 1;
    } else if (c->fireKind == D::kContinuous && simulated) {
        if (timer_ >= kRecheckTime) {
            // The check draws only on the current slots, so a continuous shot can lose targets but
            // does not pick up new ones.
            Reselect();
            timer_ = 0.0f;
        }
        if (targetCount_ > 0) Hit(dt);
    }
    return Weapon::UpdateFire(dt);
}

void WeaponAreaEffect::EndFire() {
    const WeaponAreaEffectClass* c = GetAreaClass();
    targetCount_ = 0;
    // The slots are emptied before the class test, so no target outlives the shot even when the
    // class is missing.
    for (auto& t : targets_) t.Clear();
    shotScale_ = 0.0f;
    Weapon::EndFire();
    if (c == nullptr) return;
    if (c->IsPrecision() && c->fireKind == D::kContinuous) MakeButtonInert();
    if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
}

// ---------------------------------------------------------------------------
// Targets

GameObject* WeaponAreaEffect::GetTarget(int32_t i) const {
    return i >= 0 && i < targetCount_ ? targets_[i].Get() : nullptr;
}

// Gathers with a sphere around the shape as a cheap first pass; Select then applies the exact
// test. The class must exist, which UpdateFire checks before calling.
void WeaponAreaEffect::GatherAndSelect() {
    const WeaponAreaEffectClass* c = GetAreaClass();
    targetCount_ = 0;
    if (aimer_ == nullptr) return;
    const Vector3 o = aimer_->GetFirePoint();
    Vector3 f = aimer_->GetAimDirection();
    D3DXVec3Normalize(&f, &f);
    const float d = c->reach, s = c->size, h = c->height;
    Vector3 centre = o + f * d;
    float radius = s;
    switch (c->shape) {
        // This sphere reaches the rim of the cylinder's caps: size 3 and height 2 give sqrt(1 +
        // 9), about 3.16.
        case D::kCylinder: radius = std::sqrt(h * h / 4.0f + s * s); break;
        case D::kWedgeByDistance:
        case D::kWedgeByAngle: {
            // For wedges size is the half angle in degrees, not a length.
            const float a = s * kDegrees;
            if (a >= 90.0f * kDegrees) {
                centre = o;
                radius = std::sqrt(h * h / 4.0f + d * d);
            } else {
                // Below 45 degrees the centre is the point on the axis equally far from the tip
                // and the arc's corners. With reach 3 and 30 degrees it lies 1.5 / 0.866 = 1.73
                // ahead, and height 2 makes the radius sqrt(1 + 3) = 2.
                const float along = a >= 45.0f * kDegrees ? d * std::cos(a) : d * 0.5f / std::cos(a);
                centre = o + f * along;
                radius = std::sqrt(h * h / 4.0f + along * along);
            }
            break;
        }
        default: break;
    }
    GameObject* found[kGatherCapacity];
    const GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    const int n = CollisionGatherInRadius(centre, found, radius, kGatherCapacity, self, kGatherMask);
    Select(found, n);
}

void WeaponAreaEffect::Reselect() {
    // The live pointers are copied out first because Select clears the handles before it reads its
    // input. Objects that are gone drop out here.
    GameObject* current[kMaxTargets];
    int n = 0;
    for (int32_t i = 0; i < targetCount_; ++i)
        if (GameObject* o = targets_[i].Get()) current[n++] = o;
    Select(current, n);
}

void WeaponAreaEffect::Select(GameObject* const* objects, int count) {
    targetCount_ = 0;
    for (auto& t : targets_) t.Clear();
    for (int i = 0; i < count; ++i) {
        GameObject* o = objects[i];
        if (o == nullptr || std::find(objects, objects + i, o) != objects + i) continue;   // the gather may name one twice
        float key = 0.0f;
        if (!ShapeKey(o, &key)) continue;
        // The smaller key puts the owner's target ahead in the list, and since Hit reads the same
        // key for the falloff, that target also takes nearly the full effect: a key of 0.5 becomes
        // 0.00005.
        if (owner_ != nullptr && owner_->GetTarget() == o) key *= kTargetKeyScale;
        Insert(o, key);
    }
}

// Keys are built from squared ratios and can exceed 1, because an object counts as soon as its
// bounding sphere overlaps the cylinder or wedge, even with its centre outside.
bool WeaponAreaEffect::ShapeKey(GameObject* object, float* key) const {
    const WeaponAreaEffectClass* c = GetAreaClass();
    if (aimer_ == nullptr) return false;
    const Vector3 o = aimer_->GetFirePoint();
    Vector3 f = aimer_->GetAimDirection();
    if (D3DXVec3Length(&f) <= 0.0f) return false;
    D3DXVec3Normalize(&f, &f);
    const float d = c->reach, s = c->size, h = c->height;
    const Vector3 p = object->GetBoundCenter();
    const float r = object->GetBoundRadius();
    // The ray runs to the object's centre, so the object and the owner must be ignored; a fraction
    // below 1 then means something else blocks the view.
    GameObject* ignore[2] = {owner_ != nullptr ? owner_->GetEntity() : nullptr, object};
    CollisionObject* hit = nullptr;
    if (CollisionRayCastBetween(o, p, &hit, nullptr, ignore, 2, kSightMask, false) < 1.0f) return false;
    switch (c->shape) {
        case D::kCylinder: {
            // Both values are divisors below, so a shape without extent selects nothing.
            if (s <= 0.0f || h <= 0.0f) return false;
            const Vector3 centre = o + f * d;
            const float g = std::fabs(p.y - centre.y);
            if (g > h / 2.0f + r) return false;
            // The larger of the horizontal and vertical terms wins. With size 3 and height 2, an
            // object 1.5 off the axis at mid height gets 2.25 / 9 = 0.25; a point-sized one 0.9
            // above the middle gets 0.81 * 2.286 - 1.286, about 0.57.
            const float horizontal = Square(p.x - centre.x) + Square(p.z - centre.z);
            if (horizontal > Square(s + r)) return false;
            *key = std::max(horizontal / (s * s), VerticalTerm(g, r, h));
            return true;
        }
        case D::kWedgeByDistance:
        case D::kWedgeByAngle: {
            if (s <= 0.0f || h <= 0.0f || d <= 0.0f) return false;
            const float a = s * kDegrees, cosA = std::cos(a), sinA = std::sin(a);
            const GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
            const Vector3 right = self != nullptr ? self->GetMatrix().Row(0) : Vector3(1, 0, 0);
            Vector3 n;
            // The wedge lies in the plane of the aim and the owner's right axis, so it tilts with
            // the aim; n points out of that plane and measures the height offset.
            D3DXVec3Cross(&n, &f, &right);
            const Vector3 v = p - o;
            const float t = std::fabs(D3DXVec3Dot(&v, &n));
            if (t > h / 2.0f + r) return false;
            const float fwd = D3DXVec3Dot(&v, &f);
            const float side = std::fabs(D3DXVec3Dot(&v, &right));
            // side * cosA - fwd * sinA is the distance beyond the wedge's flank. At 30 degrees, an
            // object 1 ahead and 1 aside is 0.366 outside and counts only if its radius is at
            // least that.
            if (side * cosA - r > fwd * sinA || side * side + fwd * fwd > Square(d + r)) return false;
            // Gives a ratio that is 0 on the axis and 1 on the flank without an arc tangent. With
            // a half angle of 60 degrees, an object at 30 degrees has side 0.5 and fwd 0.866, so
            // the denominator is 0.25 + 0.75 = 1 and the ratio 0.5.
            const float denominator = (1.0f - cosA) * side + fwd * sinA;
            const float angle = side <= 0.001f || denominator <= 0.0f ? 0.0f : side / denominator;
            const float distance = (side * side + fwd * fwd) / (d * d);
            // The two wedge kinds differ in which measure counts over its whole range and which
            // only near the edge. At half the reach and an angle ratio of 0.9, the first takes the
            // angle's edge term, about 0.57, over 0.25, while the second takes 0.81.
            const float vertical = VerticalTerm(t, r, h);
            *key = c->shape == D::kWedgeByDistance
                       ? std::max({distance, angle * angle * kEdgeK + kEdgeM, vertical})
                       : std::max({distance * kEdgeK + kEdgeM, angle * angle, vertical});
            return true;
        }
        default: {
            if (s <= 0.0f) return false;
            // The key is the squared distance from the sphere's centre over the squared size: 1.5
            // away with size 3 gives 0.25.
            const Vector3 v = p - (o + f * d);
            *key = D3DXVec3LengthSq(&v) / (s * s);
            return true;
        }
    }
}

void WeaponAreaEffect::Insert(GameObject* object, float key) {
    // Keeps the list sorted by rising key within the class's limit. With limit 4 and keys 0.1,
    // 0.3, 0.5 and 0.7, a new 0.4 takes slot 2, 0.5 moves to slot 3 and 0.7 falls out. Equal keys
    // keep their order of arrival, and a limit of 0 admits nothing.
    const int32_t limit = std::clamp(GetAreaClass()->maxTargets, 0, kMaxTargets);
    int32_t at = 0;
    while (at < targetCount_ && keys_[at] <= key) ++at;
    if (at >= limit) return;
    const int32_t last = std::min(targetCount_, limit - 1);   // the entry that falls out when the list is full
    // Shifting runs from the back so that no entry is overwritten before it is copied, and key and
    // handle move together because Hit pairs them by index.
    for (int32_t i = last; i > at; --i) {
        keys_[i] = keys_[i - 1];
        targets_[i] = targets_[i - 1];
    }
    keys_[at] = key;
    targets_[at].Set(object);
    targetCount_ = std::min(targetCount_ + 1, limit);
}

void WeaponAreaEffect::Hit(float dt) {
    const WeaponAreaEffectClass* c = GetAreaClass();
    // A continuous weapon hits on every update, so its damage and push are per second and scaled
    // by the step.
    const float scale = c->fireKind == D::kContinuous ? shotScale_ * dt : shotScale_;
    GameObject* self = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    const Vector3 from = self != nullptr ? self->GetPosition() : (aimer_ != nullptr ? aimer_->GetFirePoint() : Vector3(0, 0, 0));
    for (int32_t i = 0; i < targetCount_; ++i) {
        GameObject* o = targets_[i].Get();
        if (o == nullptr) continue;   // gone: its slot stays empty
        float factor = scale;
        if (c->falloffMin < 1.0f) {
            // The factor eases from 1 at key 0 down to falloffMin at key 1. With falloffMin 0.2
            // and key 0.5, u squared is 0.25 and the factor 0.75 * 0.2 + 0.25 = 0.4.
            const float u = 1.0f - keys_[i];
            factor = keys_[i] < 1.0f ? ((1.0f - u * u) * c->falloffMin + u * u) * scale : c->falloffMin * scale;
        }
        Vector3 direction = o->GetPosition() - from;
        const float length = D3DXVec3Length(&direction);
        // An object exactly at the origin point has no direction; it still takes damage, with a
        // null direction, but the push is skipped.
        direction = length > 0.0f ? direction * (1.0f / length) : Vector3(0, 0, 0);
        if (c->damage > 0.0f) {
            DamageDesc desc(DamageOwner(owner_ != nullptr ? owner_->GetCharacter() : nullptr, self,
                                        self != nullptr ? self->GetTeam() : 0,
                                        self != nullptr ? static_cast<const void*>(self->GetObjectClass()) : nullptr, this),
                            c->damage * factor);
            const Vector3 point = o->GetBoundCenter();
            o->TakeDamage(&desc, length > 0.0f ? &direction : nullptr, &point, -1, Damageable::kDamageAll);
        }
        if (c->pushStrength <= 0.0f || length <= 0.0f) continue;   // no direction: no push
        switch (c->pushKind) {
            case D::kPushAway: o->ApplyImpulse(direction, c->pushStrength * factor, false); break;
            case D::kPullIn: o->ApplyImpulse(-direction, c->pushStrength * factor, false); break;
            case D::kStagger:
                // The kind and type are both checked before the cast, so other objects are left
                // alone. A stagger needs a positive pushStrength to get here but does not scale
                // with it.
                if (o->GetObjectKind() == kSoldierKind && o->IsKindOf(kSoldierTypeId))
                    static_cast<EntitySoldier*>(o)->StartMeleeCombo(direction, c->soldierAnimation);
                break;
            default: break;
        }
    }
}

// ---------------------------------------------------------------------------
// Network state

void WeaponAreaEffect::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    // The extra bits exist only in the firing state, and the target bit only for an acting
    // continuous weapon. ReadNetState must test the same conditions in the same order, or
    // everything read after them would be shifted.
    if (state_ != kStateFiring) return;
    out.WriteBits(acting_ != 0 ? 1u : 0u, 1);
    if (IsKind(D::kContinuous) && acting_ != 0) out.WriteBits(targetCount_ > 0 ? 1u : 0u, 1);
}

bool WeaponAreaEffect::ReadNetState(WeaponNetBits& in) {
    if (!Weapon::ReadNetState(in)) return false;
    // state_ is tested after the base class has read its part, matching the order in which
    // WriteNetState writes.
    if (state_ != kStateFiring) return true;
    acting_ = static_cast<uint8_t>(in.ReadBits(1));
    if (IsKind(D::kContinuous) && acting_ != 0) {
        // A client only knows whether there are targets, not which.
        targetCount_ = static_cast<int32_t>(in.ReadBits(1));
        for (auto& t : targets_) t.Clear();
    }
    return true;
}
