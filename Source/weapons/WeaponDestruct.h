// WeaponDestruct ("destruct"): a charged weapon that, fired, launches its
// ordinary ordnance from its owner's centre and calls an orbital strike down
// on its owner (the class's second base, OrbitalStrikeClass); once the strike
// is over the firing ends with the class's `explosion` at the owner and the
// owner's death, credited to itself. A robot unit (EntityAutomek) charges
// with the weapon and is told to detonate 1 s after the firing instead.
//
//   auto* c = static_cast<WeaponDestructClass*>(FindWeaponClass(HashName("tst_self_destruct")));
//   c->shotCount;        // the strike's settings
//   c->chargeTime;       // held this long before it fires
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrbitalStrike.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class ExplosionClass;

class WeaponDestructClass : public WeaponClass, public OrbitalStrikeClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDestructClass");
    static constexpr uint32_t kPropChargeTime = 0x2819FFA0u;
    static constexpr uint32_t kPropChargePitch = 0x4C5AA5AAu;
    static constexpr uint32_t kPropExplosion = 0xCA0C1378u;

    // The root: none of the base's default flags.
    explicit WeaponDestructClass(uint32_t labelHash) : WeaponClass(labelHash) { classFlags = classFlags2 = 0; }
    WeaponDestructClass(WeaponDestructClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), OrbitalStrikeClass(*source), chargeTime(source->chargeTime),
          explosion(source->explosion) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponDestructClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDestructClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

    float chargeTime = 0.0f;
    ExplosionClass* explosion = nullptr;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponDestruct : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDestruct");
    // A robot unit goes off this long after the firing.
    static constexpr float kDetonationDelay = 1.0f;

    WeaponDestruct(WeaponDestructClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDestruct"; }
    bool IsMidSalvo() const override;
    void BeginFire() override;
    void EndFire() override;
    void BeginCharge() override;
    bool UpdateCharge(float dt) override;
    bool CanCharge() const override;
    bool CanFire() const override;
    bool IsFireFinished() override;

    // The strike of the current firing while it lives.
    OrbitalStrike* GetStrike() const { return strike_.Get(); }

private:
    const WeaponDestructClass* GetDestructClass() const { return static_cast<const WeaponDestructClass*>(weaponClass_); }
    // The owner entity's centre: its collision position.
    Vector3 OwnerCentre() const;

    mutable KtlHandleRef<OrbitalStrike> strike_;
};
