// WeaponDispenser: what others ask of a dispensing weapon (mines, charges,
// dispensed supplies): how many of the objects it put down still live, and
// the class's limit on them; for supply dispensers, what their supplies
// serve by target category, and what dispensed supplies near a point still
// offer.
//
//   if (limit == 0 || WeaponDispenser::GetDispensedCount(w) < limit) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Weapon;
class WeaponClass;

namespace WeaponDispenser {

// Live objects the weapon has put down (0 for other weapons).
int32_t GetDispensedCount(const Weapon* weapon);
// The weapon class's limit on them (0: none).
int32_t GetDispenseLimit(const Weapon* weapon);
// The rate at which the class's dispensed supply serves the target category
// (0..7) in primary or secondary fire (0: it does not serve it).
float GetSupplyRate(const WeaponClass* dispenserClass, bool secondary, int32_t category);
// Categories (bit c for category c) still served by dispensed supplies within
// `radius` of the point, in primary or secondary fire.
uint32_t GetSuppliesOfferedNear(const Vector3& point, float radius, bool secondary);

}  // namespace WeaponDispenser
