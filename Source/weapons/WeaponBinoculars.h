// WeaponBinoculars ("binoculars"): a weapon that never fires; it is selected
// and zoomed (the base zoom of Weapon). Its root class clears the lock-on
// relation and both kind masks, so it locks on to nothing.
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_binoculars"));
//   Weapon* w = c->CreateWeapon(desc);   // w->CanFire() is always false
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"

class WeaponBinocularsClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponBinocularsClass");

    explicit WeaponBinocularsClass(uint32_t labelHash) : WeaponClass(labelHash) {
        lockRelationMask = trackKindMask = lockKindMask = 0;
    }
    WeaponBinocularsClass(WeaponBinocularsClass* source, uint32_t nameHash) : WeaponClass(source, nameHash) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponBinocularsClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponBinocularsClass"; }

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponBinoculars : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponBinoculars");

    WeaponBinoculars(WeaponBinocularsClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponBinoculars"; }
};
