// Aimer: turns one weapon of a seat towards its aim point; stepped every frame
// by the seat's class (ControllableClass::UpdateSeatWeapons).
//
//   if (Aimer* a = seat->GetAimer(0)) a->Run(dt);
//   aimer.SetAimPoints(muzzle, direction);   // the seat's aim of this frame
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Weapon;

class Aimer {
public:
    virtual ~Aimer() = default;
    virtual bool Run(float timeStep) = 0;
    // The weapon it turns (null: none).
    void AttachWeapon(Weapon* weapon) { weapon_ = weapon; }
    Weapon* GetWeapon() const { return weapon_; }
    // Where the weapon fires from and the direction it aims.
    void SetAimPoints(const Vector3& firePoint, const Vector3& direction) {
        firePoint_ = firePoint;
        direction_ = direction;
    }
    const Vector3& GetFirePoint() const { return firePoint_; }
    const Vector3& GetAimDirection() const { return direction_; }
    // Marks the frames an AI owner skips; ClearPaused drops the mark and the
    // time step kept for the next frame.
    void SetPaused(bool paused) { paused_ = paused; }
    void ClearPaused() {
        paused_ = false;
        pausedDt_ = 0.0f;
    }
    bool IsPaused() const { return paused_; }
    float GetPausedDt() const { return pausedDt_; }

    // What a weapon asks of its mount (stand-ins until aiming is built, see
    // AimerStandIn.cpp): on target, the firing frame (forward the aim
    // direction, at the fire point), the barrels and the chain of aimers.
    bool CanFire() const;
    void GetFiringFrame(Matrix4* out) const;
    // Marks the barrel fired (when `fired`) and moves to the next; past the
    // last it returns to barrel 0, moves *slot to the chain's next aimer and answers true.
    bool AdvanceBarrel(Aimer** slot, bool fired);
    int32_t GetBarrelCount() const;
    int32_t GetBarrel() const { return barrel_; }
    void SetBarrel(int32_t barrel) { barrel_ = barrel; }
    Aimer* GetNextInChain() const;
    uint32_t GetBarrelsFired() const { return barrelsFired_; }
    // Where to aim for a shot of the weapon from the fire point to meet a
    // target at `target` moving at `velocity`: straight shots lead by the
    // meeting time, ballistic ones also rise by the drop. False when a
    // ballistic target is out of reach (the point still moved) or needs a
    // negative time; a non-finite input gives the target point unchanged.
    bool ComputeLead(const Vector3& target, const Vector3& velocity, Vector3* aimPoint) const;

private:
    Weapon* weapon_ = nullptr;
    int32_t barrel_ = 0;
    uint32_t barrelsFired_ = 0;
    Vector3 firePoint_{0.0f, 0.0f, 0.0f};
    Vector3 direction_{0.0f, 0.0f, 1.0f};
    bool paused_ = false;
    float pausedDt_ = 0.0f;
};
