// The supply functions: health, ammunition, energy and timed effects handed
// to an object by pick-ups, stations, seats and rewards. Each is an action
// and, through its Can form, a test of whether it would change anything. An
// amount of exactly 0 changes nothing and yields false. Health is in health
// points, ammunition in clips (an AmmoCounter's spare clips), energy in the
// units of an EnergyBar.
//
//   GiveHealth(unit, 150.0f, nullptr, true);       // forced: a class that refuses healing is healed too
//   if (CanGiveAmmo(unit, true, 2.0f)) GiveAmmo(unit, true, 2.0f);
//   ApplyTimedEffects(soldier, {10, 5}, {}, {}, {}); // a soldier or a rolling robot: true
//
// Main thread only.
#pragma once

struct DamageOwner;
class GameObject;

// A timed effect: its duration in seconds (only a positive one is applied) and its value.
struct TimedEffect {
    float duration = 0.0f;
    float value = 0.0f;
};

// Health + amount, capped at the maximum (a negative amount lowers it, also at full health). Refused unless
// forced when the object's class refuses healing. True when the health changed.
bool GiveHealth(GameObject* object, float amount, const DamageOwner* owner, bool force);
// Whether GiveHealth (not forced, the class's refusal aside) would change the health.
bool CanGiveHealth(GameObject* object, float amount);
// Clips for every weapon of every seat that has room (never an unlimited one; a dispenser of power-up items
// only without skipItemDispensers); applied when `apply` is set. True when some weapon took (would take) them.
bool GiveAmmoToSeats(GameObject* object, bool skipItemDispensers, float amount, bool apply);
// GiveAmmoToSeats applied, with the soldier's or rolling robot's supply effect when something was given.
bool GiveAmmo(GameObject* object, bool skipItemDispensers, float amount);
bool CanGiveAmmo(GameObject* object, bool skipItemDispensers, float amount);
// Recharges (a negative amount drains, at most to 0) every seat's energy bar. True when a bar changed.
bool GiveEnergyToSeats(GameObject* object, float amount);
// GiveEnergyToSeats with the soldier's or rolling robot's supply effect when something changed.
bool GiveEnergy(GameObject* object, float amount);
// The four timed effects to a soldier or a rolling robot (each only with a positive duration); false for other
// objects and when no duration is positive.
bool ApplyTimedEffects(GameObject* object, const TimedEffect& a, const TimedEffect& b, const TimedEffect& c,
                       const TimedEffect& d);
// The same nine values as durations and values apart.
bool ApplyTimedEffects(GameObject* object, const float durations[4], const float values[4]);
