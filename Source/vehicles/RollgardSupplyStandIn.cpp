// Stand-in for the rolling robots' side of supplies until the robot is built: each call is counted, nothing changes.
#include "Source/vehicles/RollgardSupply.h"

namespace {
int s_count = 0;
}

void RollgardSetDamageOverTime(GameObject*, float, float, const DamageOwner&) { ++s_count; }
void RollgardSetTimedMultiplierA(GameObject*, float, float) { ++s_count; }
void RollgardSetTimedMultiplierB(GameObject*, float, float) { ++s_count; }
void RollgardSetHealOverTime(GameObject*, float, float) { ++s_count; }
void PlayRollgardAmmoSupplyEffect(GameObject*) { ++s_count; }
void PlayRollgardEnergySupplyEffect(GameObject*) { ++s_count; }
int GetRollgardSupplyCount() { return s_count; }
