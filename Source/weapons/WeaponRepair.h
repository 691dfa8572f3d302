// WeaponRepair: the repair tool's weapon. While fire is held it works on its
// target (the locked target, else its own owner) in pulses of the class's
// `repairInterval` (every frame when that is 0 or less): each pulse gives the
// target's category its health and ammunition rates, lengthens a mine's
// life, or, on an occupied enemy vehicle, raises the vehicle's seize progress
// and throws its soldiers out once it passes the class's seize threshold.
//
//   auto* tool = static_cast<WeaponRepair*>(repairClass->CreateWeapon(desc));
//   tool->Pulse(1.0f);   // one pulse on the current target: true when it did something
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponRepairClass.h"
#include "base/NameHash.h"

class GameObject;

class WeaponRepair : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponRepair");

    WeaponRepair(WeaponRepairClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponRepair"; }
    // A target that a pulse would change, or an enemy vehicle to seize.
    bool HasLockedTarget() override;
    bool IsMidSalvo() const override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    bool CanFire() const override;
    bool IsFireFinished() override;

    // One pulse on the target, its rates times `scale`; true when it did something.
    bool Pulse(float scale);
    // The locked target while it holds, else the owner's own object.
    GameObject* GetRepairTarget();
    bool IsPulseDone() const { return pulseDone_ != 0; }

private:
    const WeaponRepairClass* GetRepairClass() const { return static_cast<const WeaponRepairClass*>(weaponClass_); }
    // The pulse's costs (times dt) and the barrel advance.
    void PayPulse(float dt);
    bool IntervalEnds() const;
    // The seize of step 3; false when the target is not a vehicle to seize.
    bool Seize(GameObject* target, int32_t category);

    uint8_t pulseDone_ = 0;
};
