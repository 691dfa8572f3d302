// The animators a soldier borrows for drawing: the shared soldier animator of
// the third-person pool (it names its current owner) and a low-resolution
// animator of the soldier's skeleton (shared by many soldiers, released by
// each user).
//
//   animator->SetOwner(soldier);            // drawing borrows it
//   if (animator->GetOwner() == soldier) animator->SetOwner(nullptr);
//   lowRes->Release(soldier, -1, -1);       // the soldier no longer uses it
//   animator->MoveWithPlatform(oldLocal, body);   // the soldier rode a moving body this frame
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntitySoldier;

class SoldierAnimator {
public:
    EntitySoldier* GetOwner() const { return owner_; }
    void SetOwner(EntitySoldier* owner) { owner_ = owner; }
    // The soldier was carried by a moving body: its matrix became
    // matrix x previousLocal x body (previousLocal the inverse of the body's
    // matrix a frame before), so the legs keep their place on it.
    void MoveWithPlatform(const Matrix4& previousLocal, const Matrix4& body);
    // A directional jump with the forward and side inputs; `restart` after a
    // jump of at least 0.5 s. True when the animator takes it.
    bool StartDirectionalJump(float forward, float side, bool restart);
    int32_t GetDirectionalJumpCount() const { return directionalJumps_; }
    // The hit reaction: the quadrant (0 ahead, 1 right, 2 behind, 3 left) of the last hit.
    void SetHitQuadrant(int32_t quadrant) {
        hitQuadrant_ = quadrant;
        ++hitReactions_;
    }
    int32_t GetHitQuadrant() const { return hitQuadrant_; }
    // The idle variant to show (0: none) and the weapon bank of the weapon pose.
    void SetIdleVariant(int32_t variant) { idleVariant_ = variant; }
    int32_t GetIdleVariant() const { return idleVariant_; }
    void SetWeaponBank(int32_t bank) { weaponBank_ = bank; }
    int32_t GetWeaponBank() const { return weaponBank_; }
    int32_t GetHitReactionCount() const { return hitReactions_; }
    // The lower body's move (SoldierAnimationNames.h; 6, 8, 10 and 12 run); -1 while none plays.
    int32_t GetLowerMove() const { return lowerMove_; }
    void SetLowerMove(int32_t move) { lowerMove_ = move; }
    // What the rides told it, for tests.
    int32_t GetPlatformMoveCount() const { return platformMoves_; }
    const Matrix4& GetLastPlatformLocal() const { return lastPlatformLocal_; }
    const Matrix4& GetLastPlatformBody() const { return lastPlatformBody_; }

private:
    EntitySoldier* owner_ = nullptr;
    int32_t platformMoves_ = 0;
    int32_t directionalJumps_ = 0;
    int32_t hitQuadrant_ = -1;
    int32_t hitReactions_ = 0;
    int32_t idleVariant_ = 0;
    int32_t weaponBank_ = -1;
    int32_t lowerMove_ = -1;
    Matrix4 lastPlatformLocal_ = Matrix4::Identity();
    Matrix4 lastPlatformBody_ = Matrix4::Identity();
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
