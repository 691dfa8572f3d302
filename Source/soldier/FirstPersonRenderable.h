// FirstPersonRenderable: one camera view's first-person model, a renderable of
// layer 8. In soldier mode it animates the shared arms skeleton from the
// owner's weapon and action (FirstPersonModels.cpp's arms table) and draws the
// arms with the current weapon in hand; vehicles draw their cockpit model.
//
//   FirstPersonRenderable r(0, armsSkeleton);
//   r.Activate(0);                       // shown: the arms start from hands down
//   r.SetUpSoldier(model, soldier, 0);   // each frame the soldier is looked through
//   r.BuildMatrices(eye, dt);            // the arms' and the weapon's matrices
//   DrawLayer(8);                        // Render
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
class Controllable;
class GameObject;
class RedModel;
class Weapon;
struct Animation;

class FirstPersonRenderable : public Renderable {
public:
    static constexpr uint32_t kLayer = 8;
    static constexpr int32_t kNoWeaponKind = 4;
    static constexpr int32_t kNoAnimation = 11;
    enum Action : int32_t {
        kIdle = 0, kRun = 1, kShoot = 2, kShoot2 = 3, kCharge = 4, kReload = 5, kRepair = 6, kJump = 7, kFlail = 8,
        kHandsDown = 9, kJumpLand = 10
    };

    FirstPersonRenderable(int32_t view, const AnimSkeleton* armsSkeleton);
    ~FirstPersonRenderable() override;

    // Activation takes the camera's rotation as the smoothed one and starts from hands down.
    RenderLayerList* Activate(uint32_t key) override;
    void Deactivate() override;
    void Render(uint32_t passFlags) override;

    // Soldier mode: the model and the owner; the arms' animation from its weapon and action code.
    void SetUpSoldier(RedModel* model, Controllable* owner, int32_t argument);
    // Vehicle modes (1, 3) and the robot unit (2).
    void SetUpVehicle(RedModel* model, Controllable* owner, int32_t mode);
    void SetModel(RedModel* model) { model_ = model; }
    void SetModelMissing(bool missing) { modelMissing_ = missing; }
    // The owner's action code (0-8) for the next set-up.
    void SetActionCode(int32_t code) { actionCode_ = code; }
    // The animation now (shoot turns back to idle).
    int32_t TakeAnimation();
    void DropShootAnimation();
    // Hands down at once, no blend, no hold (the stand-up motions).
    void PlayHandsDown();
    // The arms and weapon matrices from the (view-motion applied) eye matrix, dt the frame time.
    void BuildMatrices(const Matrix4& eye, float dt);

    int32_t GetActionCode() const { return actionCode_; }
    // A timed hold (jump landing, flail, activation) keeps its animation.
    bool IsHeld() const { return holdAnimation_ != kNoAnimation && holdTimer_ < holdLength_; }
    int32_t GetMode() const { return mode_; }
    int32_t GetWeaponKind() const { return weaponKind_; }
    int32_t GetAnimation() const { return animation_; }
    float GetBlend() const { return blend_; }
    bool IsModelMissing() const { return modelMissing_; }
    uint32_t GetDrawCount() const { return draws_; }
    float GetLightFade() const { return lightFade_; }
    const Matrix4& GetModelMatrix() const { return modelMatrix_; }
    const Matrix4& GetWeaponMatrix() const { return weaponMatrix_; }
    // The owner while its object lives (a deleted soldier's renderable keeps no owner); null otherwise.
    Controllable* GetOwner() const;
    // The owner's horizontal speed squared (the run rate and the bob).
    float OwnerSpeedSquared() const;

private:
    void SetOwner(Controllable* owner);
    void Play(int32_t animation, bool blend);
    // The cockpit's place from the eye (modes 1, 3): a flyer's by its speed, a walker's with its eye bone.
    Vector3 CockpitOffset();
    Weapon* CurrentWeapon() const;

    int32_t view_;
    int32_t mode_ = 4;
    RedModel* model_ = nullptr;
    Controllable* owner_ = nullptr;
    mutable KtlHandleRef<GameObject> ownerBody_;   // the owner's object: the owner is asked only while it lives
    int32_t argument_ = 0;
    Weapon* weapon_ = nullptr;
    int32_t weaponKind_ = kNoWeaponKind;
    int32_t animation_ = kNoAnimation;
    int32_t pendingAnimation_ = kNoAnimation;   // after a weapon change's hands down
    float blend_ = 0.0f;
    int32_t actionCode_ = 0;
    float holdTimer_ = 0.0f;
    float holdLength_ = 0.0f;
    int32_t holdAnimation_ = kNoAnimation;
    uint32_t lastShots_ = 0;
    bool justActivated_ = false;
    float lightFade_ = 1.0f;
    Quaternion smoothed_;
    Vector3 previousWeaponBone_{-66.6f, 66.6f, -66.6f};
    bool modelMissing_ = false;
    uint32_t draws_ = 0;

    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 channel_;
    BoneMatrixTable bones_;
    Matrix4 modelMatrix_ = Matrix4::Identity();
    Matrix4 weaponMatrix_ = Matrix4::Identity();
};
