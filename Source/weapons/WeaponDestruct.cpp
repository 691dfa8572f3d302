/*
 * Runs a self-destruct weapon through charge, fire and end. BeginCharge takes the cost and starts
 * a timer, UpdateCharge advances it, and CanFire opens once the class's charge time is reached.
 * BeginFire makes the ordnance and the orbital strike, whose handle then decides how long the
 * firing lasts: IsFireFinished turns true when it is empty. EndFire explodes at the owner and
 * kills it, or has an EntityAutomek detonate later.
 */
#include "Source/weapons/WeaponDestruct.h"

#include <cmath>

#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityAutomek.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponClasses.h"

namespace {

// Both low bits must be set: 3 counts as held, 1 or 2 does not, and neither does a null word.
bool Held(const uint32_t* word) { return word != nullptr && (*word & 3u) == 3u; }

}  // namespace

bool WeaponDestructClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropChargeTime: return ParsePropertyFloat(value, &chargeTime);
        case kPropChargePitch: return ParsePropertyFloat(value, &chargePitchStart);
        // An unknown name stores null and still counts as handled; EndFire then skips the
        // explosion.
        case kPropExplosion: explosion = FindExplosionClass(HashName(value)); return true;
        default: return OrbitalStrikeClass::SetProperty(nameHash, value) || WeaponClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponDestructClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponDestruct(this, desc);
}

Vector3 WeaponDestruct::OwnerCentre() const { return OwnerPosition(); }

// Ammunition and heat are paid here, at the start, so a charge that never fires has still cost
// them.
void WeaponDestruct::BeginCharge() {
    Weapon::BeginCharge();
    const WeaponDestructClass* c = GetDestructClass();
    timer_ = 0.0f;
    duration_ = c != nullptr ? c->chargeTime : 0.0f;
    if (c != nullptr) {
        if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot);
        if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
    }
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    // Stops a health drain when the charge begins; zero or positive regeneration stays as it is.
    if (entity != nullptr && entity->GetHealthRegen() < 0.0f) entity->SetHealthRegen(0.0f);
}

bool WeaponDestruct::UpdateCharge(float dt) {
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (entity != nullptr && entity->IsKindOf(EntityAutomek::kTypeId)) static_cast<EntityAutomek*>(entity)->BeginCharge();
    timer_ += dt;
    return Weapon::UpdateCharge(dt);
}

bool WeaponDestruct::CanCharge() const {
    // The button matters only while idle: once begun, the charge runs on after release. With
    // duration 2, timer 1.5 still charges; at 2.0 this turns false and CanFire true.
    if (state_ != kStateIdle) return duration_ > timer_;
    return Held(fireButton_);
}

bool WeaponDestruct::CanFire() const { return state_ == kStateCharging && timer_ >= duration_; }

void WeaponDestruct::BeginFire() {
    Weapon::BeginFire();
    WeaponDestructClass* c = static_cast<WeaponDestructClass*>(weaponClass_);
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (c == nullptr || entity == nullptr) return;
    OrdnanceDesc desc;
    FillShotOwner(desc);
    desc.position = OwnerCentre();
    desc.direction = Vector3(0.0f, 0.0f, 0.0f);
    desc.weapon = this;
    if (c->ordnanceClass != nullptr) {
        Matrix4 at = entity->GetMatrix();
        if (ShotIsMadeHere(c->ordnanceClass, desc, at)) c->ordnanceClass->CreateOrdnance(desc);
    }
    // Independent of the shot above: ordnance gates the strike, ordnanceClass the shot, and either
    // may be null.
    if (c->ordnance != nullptr) {
        OrbitalStrikeTarget target;
        target.point = desc.position;
        target.owner = desc.damageOwner;
        strike_.Set(new (std::nothrow) OrbitalStrike(c, target));
    }
}

bool WeaponDestruct::IsFireFinished() { return strike_.Get() == nullptr; }

bool WeaponDestruct::IsMidSalvo() const {
    return (state_ == kStateFiring || state_ == kStateFiringSingle) && strike_.Get() != nullptr;
}

void WeaponDestruct::EndFire() {
    Weapon::EndFire();
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    if (entity == nullptr) return;
    DamageOwner self(owner_->GetCharacter(), entity, entity->GetTeam(), entity->GetObjectClass(), this);
    // The explosion comes first, so the owner's centre is read before Kill or RequestDetonation
    // acts on the entity.
    if (const WeaponDestructClass* c = GetDestructClass(); c != nullptr && c->explosion != nullptr)
        c->explosion->Explode(OwnerCentre(), self, false);
    if (entity->IsKindOf(EntityAutomek::kTypeId)) static_cast<EntityAutomek*>(entity)->RequestDetonation(kDetonationDelay);
    else entity->Kill(&self, false);
}
