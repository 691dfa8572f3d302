// WeaponRepairClass ("repair"): the class of the repair tool, which restores
// health and ammunition at rates set per target category (0..7). A rate key
// with a value other than 0 also lets the tool track and lock targets of its
// categories. The AI's repair helper reads the rates to know what a tool
// serves.
//
//   const auto* c = static_cast<const WeaponRepairClass*>(w->GetClass());
//   if (c->healthRate[category] > 0.0f) ...   // it heals that category
//
// The class makes a WeaponRepair (WeaponRepair.h). Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"

class WeaponRepairClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponRepairClass");
    static constexpr int32_t kCategories = 8;
    static constexpr uint32_t kPropRepairInterval = 0xD9356908u;
    static constexpr uint32_t kNeutralAndFriendly = 6;   // lock relation bits: relation + 1

    // The root: no precision flag; neutral and friendly targets may be locked, of no category until a rate
    // key names one.
    explicit WeaponRepairClass(uint32_t labelHash) : WeaponClass(labelHash) {
        classFlags &= ~kPrecision;
        lockRelationMask = kNeutralAndFriendly;
        trackKindMask = lockKindMask = 0;
    }
    WeaponRepairClass(WeaponRepairClass* source, uint32_t nameHash);

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponRepairClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponRepairClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

    // Seconds between pulses (0 or less: every frame).
    float repairInterval = 0.125f;
    // Health and ammunition given per pulse, by target category.
    float healthRate[kCategories] = {};
    float ammoRate[kCategories] = {};

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};
