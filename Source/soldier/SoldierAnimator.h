// SoldierAnimator: a drawn soldier's pose, every frame. Two channels, upper
// and lower body, each blending from its previous animation into the next
// with the blend times of the animation parameters; on top a special layer
// (jumps, landings, falls, throws, tumbles, get-ups, deaths), weapon actions
// or melee combos, moves chosen by speed and direction with the playback rate
// matched to the speed, turning on the spot, idle variants, a hit flinch, the
// legs twisted toward the motion and the spine and arms turned toward the aim.
// The 50 animators belong to the animation tables' pool
// (SoldierAnimationTables.h); the pose code acquires one for a drawn soldier.
//
//   SoldierAnimator* a = AcquireSoldierAnimator();
//   a->Init(nullptr, soldier, nullptr, upper, lower, 1.0f);   // null skeleton: the default one
//   a->SetWeaponBank(bank);
//   a->SetState(state, soldier->GetMatrix(), 0);             // every frame, then
//   a->SetAimDirection(aim);
//   a->Update(&table);                                       // the bone matrices into the table
//   animator->MoveWithPlatform(oldLocal, body);              // the soldier rode a moving body
//
// Distant soldiers share low-resolution animators (SoldierAnimatorLowRes.h). Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
class BoneMatrixTable;
class EntitySoldier;
struct Animation;
struct SoldierAnimation;

class SoldierAnimator {
public:
    static constexpr int32_t kNoSpecial = 39;
    static constexpr int32_t kOverspeedMove = 14;
    static constexpr int32_t kStaggeredStand = 19;
    static constexpr int32_t kNoAction = 6;
    static constexpr int32_t kComboMode = 7;

    SoldierAnimator();
    ~SoldierAnimator();
    SoldierAnimator(const SoldierAnimator&) = delete;
    SoldierAnimator& operator=(const SoldierAnimator&) = delete;

    // Takes ownership for a soldier (or an interface element); a null
    // skeleton binds the tables' default one. The hit direction a death
    // falls by starts at the soldier's last hit quadrant.
    void Init(const void* element, EntitySoldier* soldier, const AnimSkeleton* skeleton, uint32_t upperMask,
              uint32_t lowerMask, float speedScale);
    EntitySoldier* GetOwner() const { return soldier_; }
    void SetOwner(EntitySoldier* owner) { soldier_ = owner; }
    // The interface element that owns it (null: a soldier or nobody); null gives it up.
    const void* GetElement() const { return element_; }
    void SetElement(const void* element) { element_ = element; }
    // Renderer frames since the last update.
    int32_t FramesSinceUpdate() const;

    // Once a frame before Update: the soldier's state (19: a staggered stand), matrix and seat or combo animation.
    void SetState(int32_t state, const Matrix4& world, uint32_t seatAnimation);
    void SetWeaponBank(int32_t bank);
    int32_t GetWeaponBank() const { return bank_; }
    void SetAlert(bool on);
    // Type 1 fire, 2 second shot, 3 charge, 4 reload.
    void SetWeaponAction(float reloadTime, int32_t type, bool hold, bool secondary);
    // One weapon action of that type at its animation's own length (an interface element's idle action).
    void PlayAction(int32_t type) { SetWeaponAction(0.0f, type, false, false); }
    void SetCombo(int32_t arg, bool restartSame, int32_t comboSlot, int32_t nextComboSlot, bool legs);
    // Ignored unless finite and not zero.
    void SetAimDirection(const Vector3& direction);
    // The quadrant (0 front, 1 left, 2 back, 3 right) of a hit.
    void PlayHitReaction(int32_t direction);
    void SetIdleVariant(int32_t variant);
    // A directional jump from the forward and side inputs; true when it starts or restarts.
    bool StartDirectionalJump(float forward, float side, bool restart);
    // The seat pose the pose code gives: frames A and B and B's weight (A < 0: none).
    void SetSeatPose(float frameA, float frameB, float blend);
    // The soldier was carried by a moving body: its matrix became
    // matrix x previousLocal x body, so the carried move leaves the displacement.
    void MoveWithPlatform(const Matrix4& previousLocal, const Matrix4& body);
    // Advances, blends and writes the bone matrices (model space) into the
    // table (null: none); a second call in one renderer frame only writes them.
    void Update(BoneMatrixTable* table);

    // What it plays, for the pose code, footsteps and tests.
    int32_t GetSpecial() const { return special_; }
    float GetSpecialTime() const { return specialTime_; }
    int32_t GetMove() const { return move_; }
    // The lower body's move (6, 8, 10 and 12 run; 14 overspeed); -1 while a special plays.
    int32_t GetLowerMove() const { return special_ == kNoSpecial || special_ == 0 ? move_ : -1; }
    int32_t GetPosture() const { return posture_; }
    int32_t GetHitDirection() const { return hitDirection_; }
    int32_t GetIdleVariant() const { return move_ <= 2 ? move_ : 0; }
    int32_t GetActionMode() const { return actionMode_; }
    float GetRootYaw() const { return rootYaw_; }
    float GetAimYaw() const { return aimYaw_; }
    float GetAimPitch() const { return aimPitch_; }
    float GetActionScale() const { return actionScale_; }
    // The lower channel's playback rate of the last update (its step over the game step).
    float GetLowerRate() const { return lowerRate_; }
    const SoldierAnimation* GetUpperAnimation() const { return upperCurrent_; }
    const SoldierAnimation* GetLowerAnimation() const { return lowerCurrent_; }
    const Matrix4& GetWorld() const { return world_; }
    const Vector3& GetDisplacement() const { return displacement_; }
    const BoneMatrices32& GetMatrices() const { return matrices_; }
    bool IsAlert() const { return (flags_ & kFlagAlert) != 0; }

private:
    static constexpr uint16_t kFlagAlert = 0x100;
    static constexpr uint16_t kFlagRestartSame = 0x400;
    static constexpr uint16_t kFlagReset = 0x800;
    static constexpr uint16_t kFlagRestartUpper = 0x1000;
    static constexpr uint16_t kFlagRestartLower = 0x2000;
    static constexpr uint16_t kFlagComboLegs = 0x4000;
    static constexpr uint16_t kFlagPending = 0x8000;
    static constexpr uint16_t kOptionDirectionalJumps = 1;
    static constexpr uint16_t kOptionDirectionalDeaths = 2;
    static constexpr uint16_t kOptionRestartSpecial = 4;

    bool Play(bool upper, const SoldierAnimation* animation, float dt);
    void PlayRaw(bool upper, const Animation* animation, float dt);
    void BlendChannel(bool upper, uint32_t mask);
    bool PlaySpecial(float step, float rate, int32_t special, float rootYawTarget, bool actionsAllowed);
    int32_t SelectMove(float side, float forward, float step, float* angle, float* rate);
    void MovementBlend(float step, const Animation* hit, float hitWeight);
    void Aim(float step);
    void TurnRootYaw(float step, float target);
    void WriteRootAndSpin();
    int32_t JumpSpecial(float forward, float side, float thresholdSq) const;
    int32_t FlyingSpecial() const;
    void SpeedsInFrame(float step, float* side, float* forward) const;
    bool ChannelFinished(bool upper) const;
    const SoldierAnimation* ComboUpper() const;
    const SoldierAnimation* ComboLower() const;
    const SoldierAnimation* ActionUpper() const;
    const SoldierAnimation* ActionLower() const;
    bool BankHasAlert() const;
    bool IsLocalFirstPerson() const;
    void CopyInto(BoneMatrixTable* table);

    Matrix4 world_ = Matrix4::Identity();
    EntitySoldier* soldier_ = nullptr;
    const void* element_ = nullptr;
    uint32_t upperMask_ = 0, lowerMask_ = 0;
    float speedScale_ = 1.0f;
    Vector3 aimDirection_{0.0f, 0.0f, 1.0f};
    int32_t lastState_ = 0;
    int32_t bank_ = -1;
    int32_t actionArg_ = 0;
    float crouchIdleTime_ = 0.0f;
    float overspeedDistance_ = 0.0f;
    int32_t hitDirection_ = 0;
    const Animation* hitAnimation_ = nullptr;
    float hitFade_ = 0.0f, hitWeight_ = 0.0f;
    uint32_t seatAnimation_ = 0;
    float seatFrameA_ = -1.0f, seatFrameB_ = -1.0f, seatBlend_ = 0.0f;
    Vector3 displacement_{0.0f, 0.0f, 0.0f};
    Vector3 previousForward_{0.0f, 0.0f, 1.0f};
    uint32_t lastFrame_ = 0;
    uint32_t lastNetTick_ = 0;
    float skippedTime_ = 0.0f;
    float stateStep_ = 0.0f;   // the step SetState measured the displacement over
    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 upperChannel_, lowerChannel_;
    const SoldierAnimation* lowerCurrent_ = nullptr;
    const SoldierAnimation* upperCurrent_ = nullptr;
    const Animation* lowerRaw_ = nullptr;   // seat animations play without a table entry
    const Animation* upperRaw_ = nullptr;
    float lowerElapsed_ = 0.0f, upperElapsed_ = 0.0f;
    float lowerBlend_ = 0.0f, upperBlend_ = 0.0f;
    float aimTransitionTime_ = 0.0f;
    float lowerFraction_ = 0.0f, upperFraction_ = 0.0f;
    int32_t posture_ = 0;
    int32_t special_ = kNoSpecial;
    float specialTime_ = 0.0f;
    int32_t move_ = 0;
    float turnRate_ = 0.0f;
    float actionScale_ = 1.0f;
    float rootYaw_ = 0.0f;
    float aimPitch_ = 0.0f, aimYaw_ = 0.0f;
    float spinAngle_ = 0.0f, spinRate_ = 0.0f;
    bool spinning_ = false;
    int32_t actionMode_ = kNoAction;
    uint8_t comboCurrent_ = 164, comboNext_ = 164;
    uint16_t flags_ = 0;
    uint16_t options_ = 0;
    float lowerRate_ = 1.0f;
};
