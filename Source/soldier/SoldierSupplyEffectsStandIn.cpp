// Stand-in for the soldiers' supply effects until the soldier's effects play them: each call is counted, nothing is shown.
#include "Source/soldier/SoldierSupplyEffects.h"

namespace {
int s_count = 0;
}

void PlaySoldierAmmoSupplyEffect(GameObject*) { ++s_count; }
void PlaySoldierEnergySupplyEffect(GameObject*) { ++s_count; }
int GetSoldierSupplyEffectCount() { return s_count; }
