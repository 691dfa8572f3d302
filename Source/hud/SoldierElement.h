// SoldierElement: the unit model element of a soldier class: the class's
// model posed by a soldier animator of the animation tables' pool (one the
// element owns while it draws it), the shown weapon in hand, the class's bone
// chains, skins and cloths, an idle action every 3 to 8 s while active. Starts
// hidden. Without the built animation tables the model shows in its own pose.
//
//   soldier.SetClass(cls); soldier.SetGeometry(geometry); soldier.SetAimPoint({0, 10, 4000});
//   soldier.Bind();
//   soldier.SetActive(true);     // every frame while shown
//
// Stance 0 stands; 2 (prone) turns the model towards the facing; 17 (seated) shows no weapon.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/EntityElement.h"

class Entity;
class EntitySoldierClass;
class RedShadingPose;
class SoldierAnimator;
class TentacleSimulator;
class WeaponClass;

class SoldierElement final : public EntityElement {
public:
    static constexpr int kMaxWeapons = 8;
    static constexpr int kMaxCloths = 8;
    static constexpr int32_t kIdleAction = 4;
    static constexpr int32_t kFacingStance = 2;
    static constexpr int32_t kNoWeaponStance = 17;

    SoldierElement();
    ~SoldierElement() override;

    void Render(const Matrix4& world, uint32_t colour) override;
    bool Bind() override;
    bool Update(float) override { return true; }
    void GetAimPoint(Vector3* out) const override { *out = eyePosition_; }
    void SetActive(bool on) override;
    void SetClass(EntityClass* cls) override;

    void SetAimPoint(const Vector3& p) { aimPoint_ = p; }
    void SetStance(int32_t stance) { stance_ = stance; }
    void SetFacing(const Vector3& facing) { facing_ = facing; }
    EntitySoldierClass* GetUnitClass() const { return unitClass_; }
    WeaponClass* GetShownWeapon() const;
    // The animation bank of the shown weapon (0 without a weapon or a bank).
    int32_t GetAnimationBank() const;
    bool IsBound() const { return bound_; }
    bool IsActive() const { return active_; }
    float GetIdleTimer() const { return idleTimer_; }
    float GetActiveTime() const { return activeTime_; }
    // Idle actions started (each also played by the animator when there is one).
    uint32_t GetIdleActionCount() const { return idleActions_; }
    // The animator while the element owns it (null: none, or taken back by the pool).
    SoldierAnimator* GetAnimator() const;
    TentacleSimulator* GetBoneChain() const { return boneChain_; }
    // Cloth instance i of the geometry's cloths (null: none).
    Entity* GetCloth(int i) const { return i >= 0 && i < kMaxCloths ? cloth_[i] : nullptr; }
    // The frame step SetActive and the bone chains count with (the game's frame step).
    static void SetFrameStep(float dt);

private:
    // A pool animator set up for this element with the class's skeleton and masks; false without the tables.
    bool MakeAnimator();
    void ReleaseCloths();

    SoldierAnimator* animator_ = nullptr;
    int32_t stance_ = 0;
    Matrix4 aimMatrix_ = Matrix4::Identity();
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
    TentacleSimulator* boneChain_ = nullptr;
    Entity* cloth_[kMaxCloths] = {};
    RedShadingPose* shadingPose_ = nullptr;
};
