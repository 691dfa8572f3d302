// WeaponDesc: what an object hands a weapon class when it builds one of its
// weapons: who carries it, who aims it, which inputs fire it and its
// ammunition (an amount, unlimited, or shared with an earlier weapon).
#pragma once

#include <cstdint>

class Aimer;
class Controllable;
class Weapon;

struct WeaponDesc {
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;

    Controllable* owner = nullptr;
    Aimer* aimer = nullptr;
    const uint32_t* fireInputs[2] = {nullptr, nullptr};   // button words of the carrier
    int32_t slot = 0;
    int32_t channel = 0;
    int32_t ammo = 0;                  // shots; kUnlimited for no limit
    Weapon* sharedAmmo = nullptr;      // shares this weapon's ammunition counter
    Weapon* sharedHeat = nullptr;      // shares this weapon's energy bar (heat)
};
