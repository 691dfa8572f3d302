// The class families of weapons: weapon, ordnance and explosion classes,
// found by name hash (the first class of a name, null when none or for 0),
// registered under their labels at every level load and taken off their
// lists at its unload (their memory goes with the level heaps).
//
//   RegisterExplosionClasses(); RegisterOrdnanceClasses(); RegisterWeaponClasses();   // level load
//   WeaponClass* rifle = FindWeaponClass(HashName("tst_rifle"));
//   UnlinkWeaponFamilyClasses();                                                      // level unload
//
// The classes themselves: WeaponClass.h, OrdnanceClass.h, ExplosionClass.h,
// and the roots of the kinds in WeaponKindClasses.h and OrdnanceKindClasses.h.
// Main thread only.
#pragma once

#include <cstdint>

class EntityClass;
class ExplosionClass;
class OrdnanceClass;
class Weapon;
class WeaponClass;

WeaponClass* FindWeaponClass(uint32_t nameHash);
// The object class a dispenser weapon class deploys (null for other classes).
EntityClass* GetDispensedObjectClass(const WeaponClass* dispenser);
OrdnanceClass* FindOrdnanceClass(uint32_t nameHash);
ExplosionClass* FindExplosionClass(uint32_t nameHash);

// The root class of every label ("explosion"; "bullet", "shell", ...;
// "weapon", "cannon", ...), made in the current heap.
void RegisterExplosionClasses();
void RegisterOrdnanceClasses();
void RegisterWeaponClasses();
// Every ordnance class leaves its list (count 0).
void UnlinkOrdnanceClasses();
// The weapon, ordnance and explosion classes leave their lists, none is
// destroyed, and the weapon class serial counter starts again.
void UnlinkWeaponFamilyClasses();

// The class name of a weapon that still lives ("none" for null or a weapon
// gone since; the weapon's memory is not read then), for log lines.
const char* GetLiveWeaponClassName(const Weapon* weapon);
// The class of a weapon that still lives (null for null or a weapon gone since).
const WeaponClass* GetLiveWeaponClass(const Weapon* weapon);
// The class serial of a weapon that still lives (-1 for null or a weapon gone since).
int32_t GetLiveWeaponClassSerial(const Weapon* weapon);
// A weapon class's name hash (0 for null).
uint32_t GetWeaponClassNameHash(const WeaponClass* cls);

// Classes listed, per family.
uint32_t CountWeaponClasses();
uint32_t CountOrdnanceClasses();
uint32_t CountExplosionClasses();
