// The animators a soldier borrows for drawing: the shared soldier animator of
// the third-person pool (it names its current owner) and a low-resolution
// animator of the soldier's skeleton (shared by many soldiers, released by
// each user).
//
//   animator->SetOwner(soldier);            // drawing borrows it
//   if (animator->GetOwner() == soldier) animator->SetOwner(nullptr);
//   lowRes->Release(soldier, -1, -1);       // the soldier no longer uses it
//
// Main thread only.
#pragma once

#include <cstdint>

class EntitySoldier;

class SoldierAnimator {
public:
    EntitySoldier* GetOwner() const { return owner_; }
    void SetOwner(EntitySoldier* owner) { owner_ = owner; }

private:
    EntitySoldier* owner_ = nullptr;
};

class LowResSoldierAnimator {
public:
    // A soldier starts drawing with this animator.
    void AddUser(EntitySoldier* soldier);
    // The soldier stops using it; the two slots name what it held (-1: everything).
    void Release(EntitySoldier* soldier, int32_t slot, int32_t action);
    int32_t GetUserCount() const { return users_; }

private:
    int32_t users_ = 0;
};
