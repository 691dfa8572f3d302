// The effects a soldier shows when it is supplied with ammunition or energy
// by a pick-up or a station: the class's attached effects 1 and 2, which run
// until the soldier stops all its effects (nothing for another object).
//
//   PlaySoldierAmmoSupplyEffect(soldier);
//
// Main thread only.
#pragma once

class GameObject;

void PlaySoldierAmmoSupplyEffect(GameObject* soldier);
void PlaySoldierEnergySupplyEffect(GameObject* soldier);
