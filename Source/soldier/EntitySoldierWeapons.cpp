// The soldier's weapon channels as its class gives them.
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"

int32_t EntitySoldier::GetChannelOfWeapon(int32_t slot) const {
    if (soldierClass_ == nullptr || slot < 0 || slot >= kMaxWeapons || slot >= soldierClass_->WeaponCount) return 0;
    return soldierClass_->WeaponChannel[slot] == 1 ? 1 : 0;
}
