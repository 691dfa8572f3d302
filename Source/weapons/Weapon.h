// Weapon: one weapon an object carries, a cooperative task while it runs.
//
//   weapon->EnsureRunning();     // its task runs (a multiplayer client's player weapons)
//   weapon->RequestStop();       // stops at the end of its current cycle
//   if (weapon->IsKindOf(WeaponShield::kTypeId)) ...
#pragma once

#include <cstdint>

#include "base/NameHash.h"

class Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("Weapon");

    Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;
    virtual ~Weapon() = default;

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    void EnsureRunning();
    void RequestStop();
    bool IsRunning() const { return running_; }

private:
    bool running_ = false;
};

class WeaponShield : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponShield");
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
};
