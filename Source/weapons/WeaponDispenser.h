// WeaponDispenser: what others ask of a dispensing weapon (mines, charges,
// dispensed supplies): how many of the objects it put down still live, and
// the class's limit on them.
//
//   if (limit == 0 || WeaponDispenser::GetDispensedCount(w) < limit) ...
//
// Main thread only.
#pragma once

#include <cstdint>

class Weapon;

namespace WeaponDispenser {

// Live objects the weapon has put down (0 for other weapons).
int32_t GetDispensedCount(const Weapon* weapon);
// The weapon class's limit on them (0: none).
int32_t GetDispenseLimit(const Weapon* weapon);

}  // namespace WeaponDispenser
