/*
 * Runs a shield whose energy and up/down bit live in the owner, not in the weapon. Each Run
 * decides from the owner's state, the ammunition and the fire button whether the shield is up,
 * then calls Raise or Lower, which bring effect, hum and collision object into line. Firing
 * refills the energy: BeginFire resets the timer and the first UpdateFire after it fills the
 * shield and takes the ammunition. The collision box is built once per class by Finish and shared
 * by its weapons, so Finish has to run before a shield can be hit.
 */
#include "Source/weapons/WeaponShield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityRollgard.h"
#include "Source/weapons/AmmoCounter.h"

namespace {

// Bit 0 alone counts as held, while a press needs bits 0 and 1 together: a word of 1 is Down but
// not PressedNow, a word of 3 is both.
bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }
bool PressedNow(const uint32_t* word) { return word != nullptr && (*word & 3u) == 3u; }

// Writes the result only on success, so a rejected value keeps the earlier or inherited setting.
bool ReadFinite(const char* value, float* out) {
    float v = 0.0f;
    if (!ParsePropertyFloat(value, &v) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// "x y z"; one value gives all three, two give the third the first.
bool ReadSize(const char* value, Vector3* out) {
    float v[3] = {};
    const int n = std::sscanf(value, "%f %f %f", &v[0], &v[1], &v[2]);
    if (n < 1) return false;
    if (n == 1) v[1] = v[2] = v[0];
    if (n == 2) v[2] = v[0];
    // The %f conversion also accepts "inf" and "nan", which would spoil the box and its bounds.
    for (float f : v)
        if (!std::isfinite(f)) return false;
    *out = Vector3(v[0], v[1], v[2]);
    return true;
}

// A rolling robot unit folding, rolling or unfolding holds no shield.
bool IsRollingUp(const GameObject* o) {
    if (!o->IsKindOf(EntityRollgard::kTypeId)) return false;
    const int32_t s = static_cast<const EntityRollgard*>(o)->GetState();
    return s == EntityRollgard::kFold || s == EntityRollgard::kRoll || s == EntityRollgard::kUnfold;
}

}  // namespace

// ---------------------------------------------------------------------------
// The class

bool WeaponShieldClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropShieldMax: return ReadFinite(value, &shieldMax);
        case kPropUpRegen: return ReadFinite(value, &upRegen);
        case kPropDownRegen: return ReadFinite(value, &downRegen);
        case kPropShieldOffset: {
            Vector3 v;
            if (!ParsePropertyVector(value, &v) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
            shieldOffset = v;
            return true;
        }
        case kPropShieldSize: return ReadSize(value, &shieldSize);
        // The key counts as handled whatever Find returns; Raise tests the pointer before it uses
        // it.
        case kPropShieldEffect: shieldEffect = OvEffectClass::Find(HashName(value)); return true;
        case kPropShieldUpSound: shieldUpSound.SetFromName(value); return true;
        case kPropShieldDownSound: shieldDownSound.SetFromName(value); return true;
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

// Starts from an empty model and clears the pointer with it, so a repeated call leaves one box.
// Negative sizes count as 0, and the largest side goes in as the last argument: 2, 3, 1 passes 3.
void WeaponShieldClass::Finish() {
    shieldModel.Clear(true);
    shieldPrimitive = nullptr;
    const float x = std::max(shieldSize.x, 0.0f), y = std::max(shieldSize.y, 0.0f), z = std::max(shieldSize.z, 0.0f);
    CollisionPrimitive box;
    box.SetBox(x, y, z, std::max({x, y, z}));
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = shieldOffset;
    shieldPrimitive = new (std::nothrow) CollisionBodyPrimitive(HashName("shield"), at, 0, box);
    // A body the model did not take still belongs to this method. The null pointer then keeps
    // Raise from registering a shield without a box.
    if (shieldPrimitive != nullptr && !shieldModel.AddBody(shieldPrimitive)) {
        delete shieldPrimitive;
        shieldPrimitive = nullptr;
    }
}

Weapon* WeaponShieldClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponShield(this, desc); }

// ---------------------------------------------------------------------------
// The collision object

WeaponShield::ShieldCollision::ShieldCollision(WeaponShield* weapon, CollisionModel* model)
    : CollisionObject(kCollisionClass, model, nullptr, nullptr), weapon_(weapon) {}

const Matrix4& WeaponShield::ShieldCollision::GetMatrix() const {
    // Static because the method returns a reference; a local matrix would be gone by the time the
    // caller read it.
    static const Matrix4 s_identity = Matrix4::Identity();
    const GameObject* owner = weapon_->OwnerEntity();
    return owner != nullptr ? owner->GetMatrix() : s_identity;
}

bool WeaponShield::ShieldCollision::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    GameObject* owner = weapon_->OwnerEntity();
    return owner != nullptr ? owner->OnCollision(contact, other, planes) : false;
}

GameObject* WeaponShield::ShieldCollision::AsGameObject() { return weapon_->OwnerEntity(); }
const GameObject* WeaponShield::ShieldCollision::AsGameObject() const { return weapon_->OwnerEntity(); }

// ---------------------------------------------------------------------------
// The weapon

WeaponShield::WeaponShield(WeaponShieldClass* cls, const WeaponDesc& desc)
    : Weapon(cls, desc), collision_(this, cls != nullptr ? &cls->shieldModel : nullptr) {
    if (IsMultiplayerClient()) EnsureRunning();
    if (cls == nullptr) return;
    // The x size alone decides whether the class has a collision volume, here and in Raise.
    if (cls->shieldSize.x > 0.0f) {
        const float r = std::max({cls->shieldSize.x, cls->shieldSize.y, cls->shieldSize.z});
        collision_.SetBoundRadius(r);
        collision_.SetGridRadius(r);
    }
    if (GameObject* owner = OwnerEntity()) {
        owner->SetMaxShield(cls->shieldMax);
        // An unlimited shield starts full, so the first Run can raise it. A limited one starts at
        // 0, which Run treats as down until a firing fills it.
        owner->SetShield(Unlimited() ? cls->shieldMax : 0.0f);
        owner->SetShieldRegen(cls->downRegen);
        owner->SetShieldActive(false);
    }
}

WeaponShield::~WeaponShield() {
    if (OvEffectObject* e = effect_.Get()) e->Remove();
    effect_.Clear();
    loopVoice_.Stop();
    // Must happen before collision_ is destroyed with the weapon, since the object also reaches
    // the owner through its weapon pointer.
    if (collision_.IsRegistered()) collision_.Unregister();
}

bool WeaponShield::HasEffect() const { return effect_.Get() != nullptr; }

GameObject* WeaponShield::OwnerEntity() const { return owner_ != nullptr ? owner_->GetEntity() : nullptr; }

// A weapon without a counter counts as unlimited.
bool WeaponShield::Unlimited() const { return ammo_ == nullptr || ammo_->IsUnlimited(); }

float WeaponShield::HumGain(float shield, float maximum) {
    // Written as a negated test so that a NaN maximum gives 0 as well.
    if (!(maximum > 0.0f)) return 0.0f;
    // The gain falls slowly at first and fast near the end: 50 of 100 gives f = 0.5 and a gain of
    // 0.75, 10 of 100 gives f = 0.9 and 0.19.
    const float f = 1.0f - std::clamp(shield / maximum, 0.0f, 1.0f);
    return 1.0f - f * f;
}

// Called on each Run while the shield is up, so it both starts and refreshes. Start-up is tied to
// the effect: hum and fire sounds begin only when the class has an effect and none is live.
void WeaponShield::Raise(GameObject* owner) {
    const WeaponShieldClass* c = GetShieldClass();
    owner->SetShieldRegen(c->upRegen);
    const Vector3 at = owner->GetPosition(), velocity = owner->GetVelocity();
    if (effect_.Get() == nullptr && c->shieldEffect != nullptr) {
        loopVoice_.Play(c->shieldUpSound, &at, &velocity);
        PlayFireSounds(true);
        if (OvEffectObject* e = c->shieldEffect->CreateInstance()) {
            Matrix4 offset = Matrix4::Identity();
            offset.Row(3) = c->shieldOffset;
            e->AttachToObjectWithOffset(owner, &offset);
            e->Activate();
            effect_.Set(e);
        }
    }
    if (loopVoice_.IsActive()) {
        loopVoice_.Update(c->shieldUpSound, &at, &velocity);
        loopVoice_.SetGain(c->shieldUpSound.GetGain() * HumGain(owner->GetShield(), owner->GetMaxShield()));
    }
    if (c->shieldSize.x > 0.0f && c->shieldPrimitive != nullptr) {
        const Matrix4& m = owner->GetMatrix();
        const Vector3 o = c->shieldOffset;
        // GetMatrix returns the owner's plain matrix because the box already holds the offset from
        // Finish. The bound centre has no such help, so the offset is turned into the owner's axes
        // here: offset (0, 1, 0) on an unrotated owner at (10, 0, 5) gives (10, 1, 5).
        collision_.position = m.Row(0) * o.x + m.Row(1) * o.y + m.Row(2) * o.z + m.Row(3);
        collision_.SetCenter(collision_.position);
        collision_.UpdateBounds();
        // Registered after centre and bounds are set, so it enters the collision world at its
        // current place.
        if (!collision_.IsRegistered()) collision_.RegisterAsShield();
    }
}

// Runs again on each Run while the shield is down, so its steps must bear repeating.
void WeaponShield::Lower(GameObject* owner) {
    const WeaponShieldClass* c = GetShieldClass();
    owner->SetShieldRegen(c->downRegen);
    if (OvEffectObject* e = effect_.Get()) e->Remove();
    effect_.Clear();
    // The active hum marks the change from up to down; without this test the down sound would
    // restart on each Run.
    if (loopVoice_.IsActive()) {
        loopVoice_.Stop();
        const Vector3 at = owner->GetPosition(), velocity = owner->GetVelocity();
        c->shieldDownSound.Play(&at, &velocity);
    }
    if (collision_.IsRegistered()) collision_.Unregister();
}

bool WeaponShield::Run(float dt) {
    GameObject* owner = OwnerEntity();
    if (GetShieldClass() != nullptr && owner != nullptr) {
        bool up = owner->IsShieldActive();
        // The order of the cases matters: an empty shield, a dead owner or a rolling one beats
        // both unlimited ammunition and a press, so a press cannot raise an empty shield here.
        // That takes a firing, which fills it and sets the active bit itself.
        if (owner->GetShield() <= 0.0f || !owner->IsAlive() || IsRollingUp(owner)) up = false;
        else if (Unlimited()) up = true;
        else if (PressedNow(fireButton_)) up = !up;
        if (up) Raise(owner);
        else Lower(owner);
        owner->SetShieldActive(up);
    }
    return Weapon::Run(dt);
}

void WeaponShield::BeginFire() {
    Weapon::BeginFire();
    // A timer of 0 tells UpdateFire that the refill is still due.
    timer_ = 0.0f;
    duration_ = 0.0001f;
    const WeaponShieldClass* c = GetShieldClass();
    // Clears bits 0 and 1 in the button word itself, so Down and PressedNow turn false and the
    // press that fired cannot also toggle the shield off in Run. Bits 2 to 7 and 29 to 31 are kept
    // and bits 2 to 4 set: 0x3 becomes 0x1C.
    if (c != nullptr && c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

bool WeaponShield::UpdateFire(float dt) {
    const WeaponShieldClass* c = GetShieldClass();
    GameObject* owner = OwnerEntity();
    if (timer_ == 0.0f && c != nullptr && owner != nullptr) {
        owner->SetMaxShield(c->shieldMax);
        owner->SetShield(c->shieldMax);
        owner->SetShieldRegen(c->upRegen);
        owner->SetShieldActive(true);
        if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot);
        if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
    }
    // Moving off 0 ends the refill step. One update of 0.033 s also passes the 0.0001 s duration.
    timer_ += dt;
    return true;
}

// An unlimited shield never fires, as Run keeps it up without a refill.
bool WeaponShield::CanFire() const { return fireButton_ != nullptr && !IsOverheated() && !Unlimited() && Down(fireButton_); }

bool WeaponShield::IsFireFinished() {
    const WeaponShieldClass* c = GetShieldClass();
    // A precision class ends as soon as the time is over. Others stay in the firing until the
    // button is released or another condition of CanFire fails, or until clip or ammunition is
    // empty.
    return timer_ >= duration_ && ((c != nullptr && c->IsPrecision()) || !CanFire() || IsClipEmpty() || IsOutOfAmmo());
}

bool WeaponShield::IsMidSalvo() const {
    // With a duration of 0.0001 this is false for ordinary steps, even at timer 0: 0.0001 is not
    // above 0.033.
    return (state_ == kStateFiring || state_ == kStateFiringSingle) && duration_ > timer_ + GetSimDt();
}
