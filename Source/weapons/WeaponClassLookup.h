// The weapon class of a name hash: the first in the weapon class list, null
// when none (a hash of 0 included).
//
//   WeaponClass* rifle = FindWeaponClass(HashName("rep_weap_inf_rifle"));
#pragma once

#include <cstdint>

class WeaponClass;

WeaponClass* FindWeaponClass(uint32_t nameHash);
