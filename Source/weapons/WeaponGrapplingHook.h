// WeaponGrapplingHook ("grapplinghookweapon"): a cannon that fires a
// grappling hook and cannot fire again while the hook is out. The hook
// ordnance reports its end through SetCableOut(nullptr).
//
//   auto* w = static_cast<WeaponGrapplingHook*>(hookClass->CreateWeapon(desc));
//   // a press fires the hook; w->IsCableOut() until the hook ends
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "base/NameHash.h"

class WeaponGrapplingHookClass : public WeaponCannonClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponGrapplingHookClass");

    explicit WeaponGrapplingHookClass(uint32_t labelHash) : WeaponCannonClass(labelHash) {}
    WeaponGrapplingHookClass(WeaponGrapplingHookClass* source, uint32_t nameHash) : WeaponCannonClass(source, nameHash) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponGrapplingHookClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponCannonClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponGrapplingHookClass"; }

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponGrapplingHook : public WeaponCannon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponGrapplingHook");

    WeaponGrapplingHook(WeaponGrapplingHookClass* cls, const WeaponDesc& desc) : WeaponCannon(cls, desc) {}
    // A hook still out no longer reports to the weapon.
    ~WeaponGrapplingHook() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponCannon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponGrapplingHook"; }
    bool CanFire() const override { return cableOut_ == 0 && WeaponCannon::CanFire(); }
    // Only a grappling hook reports its end: other ordnance leaves the weapon free.
    void OnShotCreated(Ordnance* shot) override;

    // The hook made by a shot, or null when it ended (a newer hook out forgets the weapon's older one).
    void SetCableOut(Ordnance* hook);
    bool IsCableOut() const { return cableOut_ != 0; }
    Ordnance* GetHook() const { return hook_; }

private:
    Ordnance* hook_ = nullptr;
    uint8_t cableOut_ = 0;
};
