// The pilot-seat weapons of a vehicle (hovers, flyers): built from the
// class's four weapon slots with their aimers, their ammunition and heat
// shared as the slot bits say, cycled per fire channel, and deleted.
//
//   VehicleWeaponSlots slots{cls->aimerDescs, cls->weaponClasses, cls->weaponFlags, cls->fireButton, cls->weaponCount};
//   BuildVehicleWeapons(slots, this, &GetMatrix(), "flyer", aimers_, weapons_, activeWeapon_);
//   if (CycleVehicleWeapons(*this, slots, weapons_, activeWeapon_, local)) zoomed_ = false;
//   DestroyVehicleWeapons(aimers_, weapons_);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class AimerDesc;
class Aimer;
class Controllable;
class GameObject;
class Weapon;
class WeaponClass;

constexpr int kVehicleWeaponSlots = 4;

struct VehicleWeaponSlots {
    AimerDesc* const* aimerDescs;
    WeaponClass* const* weaponClasses;
    const uint32_t* weaponFlags;
    const int32_t* fireButton;
    int32_t weaponCount;
};

// One aimer and one weapon per slot with a weapon class (a slot whose aimer the pool "Aimer" cannot give gets no
// weapon). A slot sharing the ammunition or heat of a slot without a weapon gets its own (unlimited ammunition).
// active[c]: the first slot firing on channel c, -1 without one.
void BuildVehicleWeapons(const VehicleWeaponSlots& slots, Controllable* owner, const Matrix4* matrix, const char* what,
                         Aimer* aimers[kVehicleWeaponSlots], Weapon* weapons[kVehicleWeaponSlots], int32_t active[2]);
// The weapon-cycle axes of both channels step active[c] to the next (or previous) weapon of that channel; a cycle that
// finds none plays the no-weapon sound when `local`. True when a weapon changed.
bool CycleVehicleWeapons(Controllable& owner, const VehicleWeaponSlots& slots, Weapon* weapons[kVehicleWeaponSlots],
                         int32_t active[2], bool local);
// The pilot's target tracker: for a local pilot (view slot >= 0, not on a multiplayer client) the lock class and
// ranges of the active weapon (channel 0, else 1; 2000 and 2500 without one) and the lock button (the slot-12 word:
// pressed locks, held releases); otherwise the current target is kept while it is valid for the vehicle, else
// replaced by its vehicle or cleared.
void UpdateVehicleTargeting(Controllable& pilotSeat, GameObject* vehicle, Weapon* weapons[kVehicleWeaponSlots],
                            const int32_t active[2], int32_t localSlot);
void DestroyVehicleWeapons(Aimer* aimers[kVehicleWeaponSlots], Weapon* weapons[kVehicleWeaponSlots]);
