// Aimer: turns one weapon of a seat towards its aim point; stepped every frame
// by the seat's class (ControllableClass::UpdateSeatWeapons).
//
//   if (Aimer* a = seat->GetAimer(0)) a->Run(dt);
//   aimer.SetAimPoints(muzzle, direction);   // the seat's aim of this frame
#pragma once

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

private:
    Weapon* weapon_ = nullptr;
    Vector3 firePoint_{0.0f, 0.0f, 0.0f};
    Vector3 direction_{0.0f, 0.0f, 1.0f};
    bool paused_ = false;
    float pausedDt_ = 0.0f;
};
