// The AI's weapon checks the unit control's fire buttons ask: whether the
// unit's weapon can hit its current target (alternate fire fires only then)
// and whether a weapon is a held-fire one, pressed at most once every 2 to 3 s.
//
//   if (!fire && control.WantsAlternateFire()) fire = CanHitTarget(unit, target);
//
// Main thread only.
#pragma once

class GameObject;
class UnitController;
class Weapon;

bool CanHitTarget(UnitController* unit, GameObject* target);
bool IsHeldFireWeapon(const Weapon* weapon);
