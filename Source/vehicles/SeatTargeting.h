// SeatTargeting: what a vehicle seat asks of its local rider's target
// tracker each frame (the lock class and ranges of its active weapon, a lock
// asked by the lock button's press, stale targets dropped by its short tap),
// and the upkeep of the seat's current target for riders without a tracker.
//
//   const SeatLockAction a = UpdateSeatTracker(local, weapon != nullptr ? weapon->GetClass() : nullptr,
//                                              GetInput(kInputSlot12));
//   KeepSeatTarget(this, this, mask);   // a target the tracker would drop gives way to its vehicle, or none
//
// Main thread only.
#pragma once

#include <cstdint>

class Controllable;
class GameObject;
class WeaponClass;

enum class SeatLockAction { kNone, kRequested, kReleased };

// The tracker of local slot `local` takes the weapon class's lock class and
// ranges (2000 and 2500 without a class); the lock button's press asks for
// a lock, its short tap (state 9) drops stale targets. kNone without a tracker.
SeatLockAction UpdateSeatTracker(int32_t local, const WeaponClass* weaponClass, uint32_t lockButton);
// The seat's target stays while `viewer` may keep it (lock class `kindMask`),
// else the vehicle it sits in when that may be kept, else it is cleared.
void KeepSeatTarget(Controllable* seat, GameObject* viewer, uint32_t kindMask);
