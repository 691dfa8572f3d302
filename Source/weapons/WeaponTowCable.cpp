/*
 * Tracks the one live cable of a tow weapon and plays a sound as it goes out or comes back.
 * SetCableOut is the single place where the state changes: OnShotCreated passes it a new cable,
 * and ReleaseCable passes null on a client.
 */
#include "Source/weapons/WeaponTowCable.h"

#include "Source/collision/CollisionManager.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/weapons/OrdnanceTowCable.h"

bool WeaponTowCableClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropCableOutSound: cableOutSound.SetFromName(value); return true;
        case kPropCableInSound: cableInSound.SetFromName(value); return true;
        default: return WeaponCannonClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponTowCableClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponTowCable(this, desc); }

WeaponTowCable::~WeaponTowCable() {
    // The cable can outlive the weapon, so it is told to drop its link; the kind test makes the
    // cast valid.
    if (cable_ != nullptr && cable_->IsKindOf(OrdnanceTowCable::kTypeId)) static_cast<OrdnanceTowCable*>(cable_)->ForgetWeapon();
    StopLoopVoice();
}

void WeaponTowCable::OnShotCreated(Ordnance* shot) {
    if (shot != nullptr && shot->IsKindOf(kCableTypeId)) SetCableOut(shot);
}

Ordnance* WeaponTowCable::CreateShot(const OrdnanceDesc& desc) {
    Ordnance* shot = WeaponCannon::CreateShot(desc);
    if (shot != nullptr && IsMultiplayerClient() && shot->IsKindOf(OrdnanceTowCable::kTypeId))
        static_cast<OrdnanceTowCable*>(shot)->SetPredicted();
    return shot;
}

void WeaponTowCable::SetCableOut(Ordnance* cable) {
    // Acts only on a change between none and one, so a second cable is ignored while one is out.
    if ((cable != nullptr) == (cableOut_ != 0)) return;
    StopLoopVoice();
    const auto* c = static_cast<const WeaponTowCableClass*>(weaponClass_);
    if (c != nullptr) {
        // cableOut_ still holds the old state here: 0 means the cable is going out now. It must be
        // updated after this choice.
        loopVoiceRef_ = cableOut_ == 0 ? c->cableOutSound : c->cableInSound;
        const Vector3 p = OwnerPosition(), v = OwnerVelocity();
        loopVoice_.Play(loopVoiceRef_, &p, &v);
    }
    cable_ = cable;
    cableOut_ = cable != nullptr ? 1 : 0;
}

void WeaponTowCable::ReleaseCable() {
    if (!IsMultiplayerClient() || cable_ == nullptr) return;
    // Kept in a local because SetCableOut(nullptr) clears cable_ before Destroy is called.
    Ordnance* cable = cable_;
    CollisionRemoveOrdnance(cable);
    if (GameObject* owner = cable->GetOwner(); owner != nullptr && owner->IsKindOf(EntityFlyer::kTypeId))
        static_cast<EntityFlyer*>(owner)->SetLookTarget(nullptr);
    SetCableOut(nullptr);
    cable->Destroy();
}
