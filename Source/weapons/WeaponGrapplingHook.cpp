/*
 * Ties the weapon to the one hook it has out: a created shot that is a grappling hook is stored
 * and sets cableOut_, which blocks firing until SetCableOut(nullptr). A weapon destroyed first
 * makes its hook forget it.
 */
#include "Source/weapons/WeaponGrapplingHook.h"

#include "Source/weapons/OrdnanceGrapplingHook.h"

Weapon* WeaponGrapplingHookClass::NewWeapon(const WeaponDesc& desc) {
    return new (std::nothrow) WeaponGrapplingHook(this, desc);
}

WeaponGrapplingHook::~WeaponGrapplingHook() {
    if (hook_ != nullptr && hook_->IsKindOf(OrdnanceGrapplingHook::kTypeId))
        static_cast<OrdnanceGrapplingHook*>(hook_)->ForgetWeapon();
}

void WeaponGrapplingHook::OnShotCreated(Ordnance* shot) {
    if (shot != nullptr && shot->IsKindOf(OrdnanceGrapplingHook::kTypeId)) SetCableOut(shot);
}

void WeaponGrapplingHook::SetCableOut(Ordnance* hook) {
    // A replaced hook is detached first, so its later end does not free the weapon while the newer
    // one is out.
    if (hook_ != nullptr && hook != nullptr && hook_ != hook && hook_->IsKindOf(OrdnanceGrapplingHook::kTypeId))
        static_cast<OrdnanceGrapplingHook*>(hook_)->ForgetWeapon();
    hook_ = hook;
    cableOut_ = hook != nullptr ? 1 : 0;
}
