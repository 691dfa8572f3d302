// The root classes of the weapon kinds, one per label of
// RegisterWeaponClasses ("weapon" and "cannon" both make a cannon class):
// detonator and remote under dispenser, the others under WeaponClass. Each answers IsKindOf for
// its own type id (the NameHash of its class name) and every one above it,
// and clones into its own kind. The cannon and repair roots clear
// `precision`.
//
//   WeaponClass* c = FindWeaponClass(HashName("weapon"));
//   c->IsKindOf(WeaponCannonClass::kTypeId);      // true
//
// Every kind is built in its own files (WeaponCannonClass.h, WeaponLauncher.h,
// WeaponGrapplingHook.h, WeaponTowCable.h, WeaponGrenade.h, WeaponLaser.h, WeaponBinoculars.h,
// WeaponCatapult.h, WeaponAreaEffect.h, WeaponMeleeClass.h, WeaponMeleeThrow.h, WeaponRepairClass.h with
// WeaponRepair.h, WeaponDestruct.h, WeaponDisguise.h, WeaponInvisibility.h, WeaponDispenser.h,
// WeaponDetonator.h, WeaponRemote.h, WeaponShield.h). A kind not built yet
// would be a row of SK_WEAPON_KIND_CLASS here: it reads the keys of its
// parent and makes the plain Weapon of WeaponClass::CreateWeapon.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/WeaponAreaEffect.h"
#include "Source/weapons/WeaponBinoculars.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponCatapult.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponDestruct.h"
#include "Source/weapons/WeaponDetonator.h"
#include "Source/weapons/WeaponDispenser.h"
#include "Source/weapons/WeaponDisguise.h"
#include "Source/weapons/WeaponGrapplingHook.h"
#include "Source/weapons/WeaponGrenade.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "Source/weapons/WeaponLaser.h"
#include "Source/weapons/WeaponLauncher.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponMeleeThrow.h"
#include "Source/weapons/WeaponRemote.h"
#include "Source/weapons/WeaponRepairClass.h"
#include "Source/weapons/WeaponShield.h"
#include "Source/weapons/WeaponTowCable.h"
#include "base/NameHash.h"

#define SK_WEAPON_KIND_CLASS(Name, Parent, RootSetting)                                                  \
    class Name : public Parent {                                                                         \
    public:                                                                                              \
        static constexpr uint32_t kTypeId = HashName(#Name);                                            \
        explicit Name(uint32_t labelHash) : Parent(labelHash) { RootSetting; }                          \
        Name(Name* source, uint32_t nameHash) : Parent(source, nameHash) {}                             \
        WeaponClass* CreateDerivedClass(uint32_t nameHash) override {                                   \
            return new (std::nothrow) Name(this, nameHash);                                             \
        }                                                                                                \
        bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Parent::IsKindOf(typeId); } \
        uint32_t GetTypeId() const override { return kTypeId; }                                         \
        const char* GetTypeName() const override { return #Name; }                                      \
    }
