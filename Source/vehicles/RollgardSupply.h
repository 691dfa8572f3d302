// What a rolling robot takes from supplies: its timed damage, multipliers and
// healing, and its ammunition and energy supply effects (nothing for an object
// that is not a rolling robot unit).
//
//   RollgardSetHealOverTime(robot, 10.0f, 5.0f);
//
// Main thread only.
#pragma once

struct DamageOwner;
class GameObject;

void RollgardSetDamageOverTime(GameObject* robot, float duration, float value, const DamageOwner& owner);
void RollgardSetTimedMultiplierA(GameObject* robot, float duration, float value);
void RollgardSetTimedMultiplierB(GameObject* robot, float duration, float value);
void RollgardSetHealOverTime(GameObject* robot, float duration, float value);
void PlayRollgardAmmoSupplyEffect(GameObject* robot);
void PlayRollgardEnergySupplyEffect(GameObject* robot);
