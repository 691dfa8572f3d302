/*
 * Sets off, at one press, the charges listed for the owner's character, and until then holds back
 * new ones. HasLiveCharges is the switch: while it is true, Run detonates on the fire button and
 * CanCharge and CanFire refuse; once the lists are cleared, the dispenser's own rules apply again.
 */
#include "Source/weapons/WeaponDetonator.h"

#include "Source/objects/GameObject.h"

bool WeaponDetonatorClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropArmedDisplayId) {
        armedDisplayId = HashName(value);
        return true;
    }
    return WeaponDispenserClass::SetProperty(nameHash, value);
}

Weapon* WeaponDetonatorClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponDetonator(this, desc); }

bool WeaponDetonator::HasLiveCharges() const {
    // A negative index means no character, hence no list to look in.
    const int32_t c = OwnerCharacterIndex();
    if (c < 0) return false;
    bool live = false;
    ForEachChargeLevel([c, &live](WeaponDispenserClass* level) { live = live || level->GetCount(c) > 0; });
    return live;
}

bool WeaponDetonator::Run(float dt) {
    WeaponDispenser::Run(dt);
    const bool pressed = fireButton_ != nullptr && (*fireButton_ & 3u) == 3u;
    // Once the charges are set off, the button word is rewritten so this press cannot count twice:
    // a word of 3 becomes 0x1C, whose low two bits are 0.
    if (IsSelected() && pressed && HasLiveCharges()) {
        const int32_t c = OwnerCharacterIndex();
        ForEachChargeLevel([c](WeaponDispenserClass* level) {
            for (int32_t i = 0; i < level->GetCount(c); ++i)
                if (GameObject* charge = level->GetEntry(c, i); charge != nullptr && charge->IsAlive())
                    charge->OnDestroyed();
            // Null and dead entries go too, so HasLiveCharges turns false.
            level->ClearList(c);
        });
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
    }
    return true;
}

uint32_t WeaponDetonator::GetDisplayId() const {
    const auto* c = static_cast<const WeaponDetonatorClass*>(weaponClass_);
    if (c != nullptr && c->armedDisplayId != 0 && HasLiveCharges()) return c->armedDisplayId;
    return WeaponDispenser::GetDisplayId();
}

bool WeaponDetonator::CanCharge() const { return !HasLiveCharges() && WeaponDispenser::CanCharge(); }

bool WeaponDetonator::CanFire() const { return !HasLiveCharges() && WeaponDispenser::CanFire(); }
