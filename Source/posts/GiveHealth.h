// GiveHealth: health handed to an object by a pick-up, a station or a reward.
//
//   GiveHealth(unitObject, nullptr, 150.0f, true);   // forced: the class may not refuse
#pragma once

struct DamageOwner;
class GameObject;

// Adds `amount` to the object's health, capped at its maximum; a forced gift
// ignores a class that refuses health. False when nothing was given.
bool GiveHealth(GameObject* object, const DamageOwner* owner, float amount, bool forced);
