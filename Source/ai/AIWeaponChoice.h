// The AI's weapon evaluation: which of a unit's weapons can hurt a target,
// how much damage a second each does, the range bands and reach they engage
// in, and the choice of one weapon against a target (switching the unit's
// control state to it when asked). Computed on demand from the weapon and
// ordnance classes; only a `WeaponRatingScope` keeps ratings for a while.
// Also the mission-wide urban flag.
//
//   int32_t kind; bool inBand, ideal;
//   if (ChooseWeapon(unit, target, true, &kind, &inBand, &ideal, false)) ...   // pending weapon set
//   float reach = GetMaxEngageReach(unit);                                     // AI vision's range
//   { WeaponRatingScope ratings(unit); for (...) ChooseWeapon(unit, t, false, ...); }   // many targets
//
// Main thread only.
#pragma once

#include <cstdint>

class Controllable;
class GameObject;
class OrdnanceClass;
class Weapon;
class WeaponClass;

// While one lives, what the choice reads of the unit is kept: its view, difficulty and weapon slots are read
// once, and a weapon class's damage rate against a damage category once, where nothing else of the target
// enters the rate (no explosions, no travel time). For one unit's look at many targets: the unit must not
// move, nor its weapons, ammunition or difficulty change meanwhile. A scope for another unit while one
// lives keeps nothing.
class WeaponRatingScope {
public:
    explicit WeaponRatingScope(Controllable* unit);
    ~WeaponRatingScope();
    WeaponRatingScope(const WeaponRatingScope&) = delete;
    WeaponRatingScope& operator=(const WeaponRatingScope&) = delete;

private:
    bool owner_ = false;
};

// Kind codes of GetWeaponKindCode: 0 none or tool, 1 rifle bank, 2 other-hand
// class, 3 launcher bank or none, 4 kind-query weapon or bank 4, 6 bank 2.
int32_t GetWeaponKindCode(const Weapon* weapon);

// The choice against `target` (kind code 6 when none); the flags say whether
// the target lies inside the chosen weapon's band and its ideal band.
bool ChooseWeapon(Controllable* unit, GameObject* target, bool considerFiring, int32_t* kindCode, bool* inBand,
                  bool* inIdealBand, bool allowFar);

bool CanWeaponHurtTarget(Controllable* unit, Weapon* weapon, const WeaponClass* weaponClass, GameObject* target,
                         float* damageRate);
float GetWeaponDamageRate(Controllable* unit, const WeaponClass* weaponClass, GameObject* target);
// Expected damage (and shield damage) of one shot of the ordnance class by the unit.
void GetShotDamage(Controllable* unit, const OrdnanceClass* ordnanceClass, GameObject* target, float* damage,
                   float* shieldDamage);
float GetOrdnanceTravelTime(Controllable* unit, const OrdnanceClass* ordnanceClass, GameObject* target);
// Seconds a missile of the class needs for `distance` (FLT_MAX when it never arrives).
float GetMissileTravelTime(const OrdnanceClass* missileClass, float distance);

float GetEngageRange(Controllable* unit, const WeaponClass* weaponClass);
// The engage range plus 5 s at the unit's maximum speed.
float GetEngageReach(Controllable* unit, const WeaponClass* weaponClass);
// The largest engage reach over every weapon and its charge levels; 0 without weapons.
float GetMaxEngageReach(Controllable* unit);

// The active weapon's values (0 without one).
float GetActiveIdealRange(Controllable* unit);
float GetActiveEngageRange(Controllable* unit);
float GetActiveMinRange(Controllable* unit);
float GetActiveEngageReach(Controllable* unit);
bool IsUnarmed(Controllable* unit);

// The weapon's required award held and its superseding one not; a unit
// without character or award record may use every weapon.
bool IsWeaponUnlocked(Controllable* unit, const Weapon* weapon);
// Grenades and missiles need a blast claim (kind 4) on the target: held, or a free one for the unit's team.
bool ClaimBlastTarget(Controllable* unit, const WeaponClass* weaponClass, GameObject* target);
// The in-band grenade rule: `chosen` as the rule leaves it.
bool WantsGrenade(Controllable* unit, const WeaponClass* weaponClass, GameObject* target, bool chosen);
// A target the rules count as standing still: under a controller and slower than 0.5 m/s.
bool IsStationaryTarget(GameObject* target);

// The mission's urban-environment flag ("SetUrbanEnvironment", SetDenseEnvironment of AiLevelServices.h).
bool IsUrbanEnvironment();
