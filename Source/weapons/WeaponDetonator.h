// WeaponDetonator ("detonator"): a dispenser whose list (one by default) is
// its owner's set of placed charges. While any of them lives it throws no
// more; a fresh press of fire sets every one off, and the next press throws
// again. While charges live the weapon shows its class's `armedDisplayId`.
//
//   auto* d = static_cast<WeaponDetonator*>(cls->CreateWeapon(desc));
//   if (d->HasLiveCharges()) ...   // the next press detonates
//
// Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/WeaponDispenser.h"

class WeaponDetonatorClass : public WeaponDispenserClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDetonatorClass");
    static constexpr uint32_t kPropArmedDisplayId = 0x83CF5063u;

    explicit WeaponDetonatorClass(uint32_t labelHash) : WeaponDispenserClass(labelHash) { maxCount = 1; }
    WeaponDetonatorClass(WeaponDetonatorClass* source, uint32_t nameHash)
        : WeaponDispenserClass(source, nameHash), armedDisplayId(source->armedDisplayId) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponDetonatorClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponDispenserClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDetonatorClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

    uint32_t armedDisplayId = 0x2E4D0225u;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponDetonator : public WeaponDispenser {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDetonator");

    WeaponDetonator(WeaponDetonatorClass* cls, const WeaponDesc& desc) : WeaponDispenser(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponDispenser::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDetonator"; }
    bool Run(float dt) override;
    uint32_t GetDisplayId() const override;
    bool CanCharge() const override;
    bool CanFire() const override;

    // Some class of the charge chain holds a live charge of the owner's character.
    bool HasLiveCharges() const;
};
