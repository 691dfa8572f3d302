// The effects a soldier shows when it is supplied with ammunition or energy
// by a pick-up or a station.
//
//   PlaySoldierAmmoSupplyEffect(soldier);
//
// Main thread only.
#pragma once

class GameObject;

void PlaySoldierAmmoSupplyEffect(GameObject* soldier);
void PlaySoldierEnergySupplyEffect(GameObject* soldier);
// Effects played since the start (tests).
int GetSoldierSupplyEffectCount();
