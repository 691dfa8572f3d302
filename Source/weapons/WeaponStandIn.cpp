// Stand-in for the weapon's task until weapons are built: it keeps only whether the weapon was asked to run.
#include "Source/weapons/Weapon.h"

void Weapon::EnsureRunning() { running_ = true; }
void Weapon::RequestStop() { running_ = false; }
