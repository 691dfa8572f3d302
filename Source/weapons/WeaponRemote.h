// WeaponRemote ("remote"): a dispenser that keeps the first of its live
// objects as its remote one: a press of fire puts a player owner in control
// of it, a press of reload destroys it (when the class says so). While it
// lives the weapon throws no other. A remote weapon that goes kills its live
// remote object.
//
//   auto* r = static_cast<WeaponRemote*>(cls->CreateWeapon(desc));
//   r->GetRemoteObject();   // null once it died
//
// Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/WeaponDispenser.h"

class WeaponRemoteClass : public WeaponDispenserClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponRemoteClass");
    static constexpr uint32_t kPropControlOnDispense = 0xC43B77DDu;
    static constexpr uint32_t kPropSelfDestructOnReload = 0xED422F60u;

    explicit WeaponRemoteClass(uint32_t labelHash) : WeaponDispenserClass(labelHash) {}
    WeaponRemoteClass(WeaponRemoteClass* source, uint32_t nameHash)
        : WeaponDispenserClass(source, nameHash), controlOnDispense(source->controlOnDispense),
          selfDestructOnReload(source->selfDestructOnReload) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponRemoteClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponDispenserClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponRemoteClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

    uint8_t controlOnDispense = 0;
    uint8_t selfDestructOnReload = 1;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponRemote : public WeaponDispenser {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponRemote");

    WeaponRemote(WeaponRemoteClass* cls, const WeaponDesc& desc) : WeaponDispenser(cls, desc) {}
    ~WeaponRemote() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponDispenser::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponRemote"; }
    bool Run(float dt) override;
    bool CanCharge() const override;
    bool CanFire() const override;
    GameObject* Dispense() override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;

    GameObject* GetRemoteObject() const;

private:
    const WeaponRemoteClass* GetRemoteClass() const { return static_cast<const WeaponRemoteClass*>(weaponClass_); }

    mutable KtlHandleRef<GameObject> remoteObject_;
};
