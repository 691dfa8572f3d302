// Classes named on the wire by their serial (the order in which the level
// made them, the same on every machine that loaded the same level): a
// linear walk of the family's class list.
//
//   const EntityClass* cls = FindEntityClassBySerial(s.ReadBits(10));   // null: no such class
//
// Main thread only.
#pragma once

#include <cstdint>

class EntityClass;
class OrdnanceClass;
class WeaponClass;

EntityClass* FindEntityClassBySerial(uint32_t serial);
WeaponClass* FindWeaponClassBySerial(uint32_t serial);
OrdnanceClass* FindOrdnanceClassBySerial(uint32_t serial);
