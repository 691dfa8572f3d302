/*
 * Runs the throw of a melee weapon as one fire cycle: BeginFire takes the energy, UpdateFire waits
 * for the release delay and launches the blade, and the cycle can't finish while the blade is
 * away. The bits in throwFlags_ carry that progress between this weapon, the flying blade and the
 * melee weapon that reads them. The melee weapon is held by a plain pointer, which GetMeleeWeapon
 * checks against the owner's list before each use.
 */
#include "Source/weapons/WeaponMeleeThrow.h"

#include <cmath>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/Aimer.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/OrdnanceMeleeThrow.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponNetBits.h"

bool WeaponMeleeThrowClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropReleaseDelay: return ParsePropertyFloat(value, &releaseDelay);
        case kPropMeleeIndex: return ParsePropertyInt(value, &meleeIndex);
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponMeleeThrowClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponMeleeThrow(this, desc);
}

// The melee weapon may not be in the owner's list yet at this point; Select looks again.
WeaponMeleeThrow::WeaponMeleeThrow(WeaponMeleeThrowClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {
    FindMeleeWeapon();
}

WeaponMeleeThrow::~WeaponMeleeThrow() {
    if (blade_ != nullptr) blade_->ForgetWeapon();
    blade_ = nullptr;
    // The link is cleared only when it still leads here, so that another throwing weapon selected
    // since then keeps its own.
    if (WeaponMelee* m = GetMeleeWeapon(); m != nullptr && m->GetThrownWeapon() == this) m->SetThrownWeapon(nullptr);
}

// Only compares pointers and never reads through meleeWeapon_ before it is found in the list, so a
// melee weapon already deleted does no harm.
WeaponMelee* WeaponMeleeThrow::GetMeleeWeapon() const {
    if (meleeWeapon_ == nullptr || owner_ == nullptr) return nullptr;
    for (int32_t i = 0, n = owner_->GetWeaponCount(); i < n; ++i)
        if (owner_->GetWeapon(i) == meleeWeapon_) return meleeWeapon_;
    return nullptr;
}

void WeaponMeleeThrow::FindMeleeWeapon() {
    const WeaponMeleeThrowClass* c = GetThrowClass();
    if (c == nullptr || owner_ == nullptr || c->meleeIndex < 0) return;
    int32_t seen = 0;
    for (int32_t i = 0, n = owner_->GetWeaponCount(); i < n && meleeWeapon_ == nullptr; ++i) {
        Weapon* w = owner_->GetWeapon(i);
        if (w == nullptr || !w->IsMelee() || !w->IsKindOf(WeaponMelee::kTypeId)) continue;
        // Counts melee weapons only: with a gun, a saber, a gun and a second saber, meleeIndex 1
        // picks the second saber.
        if (seen++ == c->meleeIndex) meleeWeapon_ = static_cast<WeaponMelee*>(w);
    }
    if (meleeWeapon_ == nullptr) return;
    Matrix4 pose;
    if (GetAnimationBonePose(meleeWeapon_->GetOwnerAnimationBank(), meleeWeapon_->GetThrowAnimation(),
                             WeaponClass::kHandPoint, c->releaseDelay, &pose))
        releasePose_ = pose;
}

void WeaponMeleeThrow::Select(int32_t ignored, bool silent) {
    Weapon::Select(ignored, silent);
    if (GetMeleeWeapon() == nullptr) {
        // FindMeleeWeapon searches only while this pointer is null, so the stale one has to go
        // first.
        meleeWeapon_ = nullptr;
        FindMeleeWeapon();
    }
    if (WeaponMelee* m = GetMeleeWeapon()) m->SetThrownWeapon(this);
}

void WeaponMeleeThrow::UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible,
                                   uint32_t renderFlags, bool useSecondModel) {
    WeaponMelee* m = GetMeleeWeapon();
    if (m == nullptr) return;
    if (ownerNodes != nullptr && (throwFlags_ & kAway) != 0) {
        // A copy without the hand: the owner's own table is never changed.
        BoneMatrixTable handless = *ownerNodes;
        // Without this bone the extra models hung at the hand find no anchor and vanish along with
        // model 0.
        handless.RemoveBone(WeaponClass::kHandPoint);
        m->UpdateModel(mount, &handless, visible, renderFlags | 1u, useSecondModel);
        return;
    }
    m->UpdateModel(mount, ownerNodes, visible, renderFlags | 1u, useSecondModel);
}

// Busy from the press to the release, and after that for as long as the blade is away.
bool WeaponMeleeThrow::IsMidSalvo() const {
    return (state_ == kStateFiring || state_ == kStateFiringSingle) &&
           ((throwFlags_ & kReleased) == 0 || (throwFlags_ & kAway) != 0);
}

void WeaponMeleeThrow::BeginFire() {
    Weapon::BeginFire();
    timer_ = 0.0f;
    const WeaponMeleeThrowClass* c = GetThrowClass();
    // The energy is paid at the press, even if the launch later makes no blade.
    if (EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr; bar != nullptr && c != nullptr)
        bar->Consume(c->energyCost);
    throwFlags_ = static_cast<uint8_t>(throwFlags_ & ~kReleased);
    // kFlag6 decides when the shot counts as fired: here at the press, or else at the release in
    // UpdateFire.
    if (c != nullptr && (c->classFlags & WeaponClassData::kFlag6) != 0) flags_ |= kFlagShotFired;
}

bool WeaponMeleeThrow::UpdateFire(float dt) {
    timer_ += dt;
    if ((throwFlags_ & kReleased) == 0) {
        const WeaponMeleeThrowClass* c = GetThrowClass();
        // With a delay of 0.25 and steps of 0.125 the first update waits and the second one
        // launches.
        if (c == nullptr || timer_ < c->releaseDelay) return true;
        if ((c->classFlags & WeaponClassData::kFlag6) == 0) flags_ |= kFlagShotFired;
        Launch();
        throwFlags_ = static_cast<uint8_t>(throwFlags_ | kReleased);
        // Restarted so that the base class's fire timing runs from the release, beginning in this
        // same update.
        timer_ = 0.0f;
    }
    return Weapon::UpdateFire(dt);
}

void WeaponMeleeThrow::EndFire() {
    Weapon::EndFire();
    const WeaponMeleeThrowClass* c = GetThrowClass();
    if (heat_ != nullptr && c != nullptr) heat_->Consume(c->heatPerShot);
}

bool WeaponMeleeThrow::CanFire() const {
    if (fireButton_ == nullptr) return false;
    const WeaponMeleeThrowClass* c = GetThrowClass();
    EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr;
    // An empty bar blocks the throw only when the class has an energy cost; a free throw needs no
    // energy.
    const bool energy = bar == nullptr || !bar->IsDepleted() || c == nullptr || !(c->energyCost > 0.0f);
    // Both low bits of the button must be set; 1 or 2 alone does not fire.
    return energy && !IsOverheated() && (*fireButton_ & 3u) == 3u;
}

bool WeaponMeleeThrow::IsFireFinished() {
    // If the launch made no blade, the away bit was never set and the base class ends the cycle as
    // usual.
    if ((throwFlags_ & kReleased) != 0 && (throwFlags_ & kAway) == 0) return Weapon::IsFireFinished();
    return false;
}

bool WeaponMeleeThrow::IsOutOfAmmo() const {
    const WeaponMeleeThrowClass* c = GetThrowClass();
    EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr;
    if (bar != nullptr && bar->IsDepleted() && c != nullptr && c->energyCost > 0.0f) return true;
    return Weapon::IsOutOfAmmo();
}

Ordnance* WeaponMeleeThrow::CreateShot(const OrdnanceDesc& desc) {
    OrdnanceClass* o = weaponClass_ != nullptr ? weaponClass_->ordnanceClass : nullptr;
    return o != nullptr ? o->CreateOrdnance(desc) : nullptr;
}

// Aims along the aimer, else along the forward row of the owner's entity, else along +z. It runs
// once per throw, from UpdateFire.
void WeaponMeleeThrow::Launch() {
    const WeaponMeleeThrowClass* c = GetThrowClass();
    if (c == nullptr || c->ordnanceClass == nullptr) return;
    Matrix4 frame = Matrix4::Identity();
    Vector3 direction(0.0f, 0.0f, 1.0f);
    if (aimer_ != nullptr) {
        aimer_->GetFiringFrame(&frame);
        direction = aimer_->GetAimDirection();
    } else if (const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr) {
        direction = e->GetMatrix().Row(2);
    }
    const float l = D3DXVec3Length(&direction);
    // Scales to length 1: (3, 0, 4) becomes (0.6, 0, 0.8). A direction too short or not finite
    // falls back to +z, so the ordnance never gets a NaN.
    direction = l > 1e-6f && std::isfinite(l) ? direction * (1.0f / l) : Vector3(0.0f, 0.0f, 1.0f);
    OrdnanceDesc desc;
    desc.position = GetFirePoint();
    desc.direction = direction;
    desc.charge = 1.0f;
    FillShotOwner(desc);
    desc.weapon = this;
    // When this declines, no shot is made and a kFlag6 class leaves with kFlagShotFired still set.
    if (!ShotIsMadeHere(c->ordnanceClass, desc, frame)) return;
    Ordnance* o = CreateShot(desc);
    if ((c->classFlags & WeaponClassData::kFlag6) != 0) flags_ &= ~kFlagShotFired;
    // The ordnance may be null here, so an override has to allow for that.
    OnShotCreated(o);
}

void WeaponMeleeThrow::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    // Lowest bit first, after the base state: released and away without caught goes out as 1, 1,
    // 0. ReadNetState must take the bits in the same order.
    for (int bit = 0; bit < 3; ++bit) out.WriteBits((throwFlags_ >> bit) & 1u, 1);
}

bool WeaponMeleeThrow::ReadNetState(WeaponNetBits& in) {
    // If the base state can't be read, the throw flags keep their old value.
    if (!Weapon::ReadNetState(in)) return false;
    uint8_t flags = 0;
    for (int bit = 0; bit < 3; ++bit) flags = static_cast<uint8_t>(flags | (in.ReadBits(1) & 1u) << bit);
    throwFlags_ = flags;
    return true;
}
