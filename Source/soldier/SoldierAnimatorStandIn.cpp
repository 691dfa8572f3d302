// Stand-in for the low-resolution soldier animator until soldier animation is built: it counts its users and poses
// nothing.
#include "Source/soldier/SoldierAnimator.h"

void LowResSoldierAnimator::AddUser(EntitySoldier* soldier) {
    if (soldier != nullptr) ++users_;
}

void LowResSoldierAnimator::Release(EntitySoldier* soldier, int32_t, int32_t) {
    if (soldier != nullptr && users_ > 0) --users_;
}
