// WeaponDesc: what an object hands a weapon class when it builds one of its
// weapons (WeaponClass::CreateWeapon): who carries it, who aims it, which
// button words fire and reload it, and its ammunition and heat: a clip count
// for a new counter (unlimited: kUnlimited), or an earlier weapon's counter
// and heat bar to share.
//
//   WeaponDesc d;
//   d.owner = soldier; d.aimer = &aimer; d.fireButton = fireWord; d.clipCount = 4;
//   d.sharedAmmo = other->GetAmmoCounter();     // null: the weapon makes its own
//   Weapon* w = cls->CreateWeapon(d);
#pragma once

#include <cstdint>

class Aimer;
class AmmoCounter;
class Controllable;
class EnergyBar;

struct WeaponDesc {
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;

    Controllable* owner = nullptr;
    Aimer* aimer = nullptr;
    const uint32_t* fireButton = nullptr;     // the owner's button word of this weapon's fire input
    const uint32_t* reloadButton = nullptr;   // may be null
    int32_t clipCount = 0;                    // clips of a new counter; kUnlimited for no limit
    AmmoCounter* sharedAmmo = nullptr;        // shared counter (one more reference); null: make one
    EnergyBar* sharedHeat = nullptr;          // shared heat bar (one more reference); null: make one
};
