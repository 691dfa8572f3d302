#include "Source/weapons/WeaponGrapplingHook.h"

#include "Source/weapons/OrdnanceGrapplingHook.h"

Weapon* WeaponGrapplingHookClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponGrapplingHook(this, desc);
}

WeaponGrapplingHook::~WeaponGrapplingHook() {
    if (hook_ != nullptr && hook_->IsKindOf(OrdnanceGrapplingHook::kTypeId))
        static_cast<OrdnanceGrapplingHook*>(hook_)->ForgetWeapon();
}

void WeaponGrapplingHook::SetCableOut(Ordnance* hook) {
    hook_ = hook;
    cableOut_ = hook != nullptr ? 1 : 0;
}
