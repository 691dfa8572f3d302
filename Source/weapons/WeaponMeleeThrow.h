// WeaponMeleeThrow: the thrown-melee weapon that hurls its owner's melee
// weapon and takes it back. What the held melee weapon asks of it: its throw
// flags (released, away, caught) and the caught report it clears.
//
//   if (WeaponMeleeThrow* t = melee.GetThrownWeapon(); t && (t->GetThrowFlags() & WeaponMeleeThrow::kAway)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

class WeaponMeleeThrow {
public:
    static constexpr uint8_t kReleased = 1, kAway = 2, kCaught = 4;

    uint8_t GetThrowFlags() const { return throwFlags_; }
    void ClearCaught() { throwFlags_ = static_cast<uint8_t>(throwFlags_ & ~kCaught); }

protected:
    uint8_t throwFlags_ = 0;
};
