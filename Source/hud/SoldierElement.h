// SoldierElement: the unit model element of a soldier class: the class's
// model posed by a soldier animator, the shown weapon in hand, an idle action
// every 3 to 8 s while active. Starts hidden.
//
//   soldier.SetClass(cls); soldier.SetAimPoint({0, 10, 4000}); soldier.Bind();
//   soldier.SetActive(true);     // every frame while shown
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/EntityElement.h"

class EntitySoldierClass;
class WeaponClass;

class SoldierElement final : public EntityElement {
public:
    static constexpr int kMaxWeapons = 8;
    static constexpr int32_t kIdleAction = 4;

    SoldierElement();
    ~SoldierElement() override;

    // Draws the soldier (until the animator poses it, in its model's own pose).
    void Render(const Matrix4& world, uint32_t colour) override;
    bool Bind() override;
    bool Update(float) override { return true; }
    void GetAimPoint(Vector3* out) const override { *out = eyePosition_; }
    void SetActive(bool on) override;
    void SetClass(EntityClass* cls) override;

    void SetAimPoint(const Vector3& p) { aimPoint_ = p; }
    void SetStance(int32_t stance) { stance_ = stance; }
    EntitySoldierClass* GetUnitClass() const { return unitClass_; }
    WeaponClass* GetShownWeapon() const;
    // The animation bank of the shown weapon (0 without a weapon or a bank).
    int32_t GetAnimationBank() const;
    bool IsBound() const { return bound_; }
    bool IsActive() const { return active_; }
    float GetIdleTimer() const { return idleTimer_; }
    float GetActiveTime() const { return activeTime_; }
    uint32_t GetIdleActionCount() const { return idleActions_; }
    // The frame step SetActive counts with (the game's frame step).
    static void SetFrameStep(float dt);

private:
    int32_t stance_ = 0;
    Vector3 facing_{0.0f, 1.0f, 0.0f};
    WeaponClass* weapons_[kMaxWeapons] = {};
    int32_t weaponIndex_ = 0;
    EntitySoldierClass* unitClass_ = nullptr;
    Vector3 aimPoint_;
    Vector3 eyePosition_;
    bool bound_ = false;
    bool active_ = false;
    float idleTimer_ = 0.0f;
    float activeTime_ = 1000.0f;
    uint32_t idleActions_ = 0;
};
