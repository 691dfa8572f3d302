// EntityRollgard: the rolling robot unit (object kind 4), a three-legged unit
// a player or an AI steers directly. It walks by playing its class's
// animation segments (their root travel moves it), turns its body freely
// while the legs re-orient in steps, and on the fold command folds into a
// ball, rolls with its own physics and a boost, jumps, and unfolds again when
// there is room (CanUnfold).
//
//   Entity* e = rollgardClass->CreateObject(desc);   // pool "EntityRollgard", threads started, controller made
//   unit->SetMoveCommand(EntityRollgard::kCommandFold);   // state "fold", then "roll"
//
// States are the class's animation slots 0-13; a command moves the unit to
// kStateTable[state][command]. Each frame its Controllable thread (priority 0,
// group 2) runs Update and its PostCollision thread (-15, group 2)
// UpdateAfterCollision. The display pass poses the skeleton (tilted to the
// sampled ground, or turned about the ball's centre while rolling), plays the
// footsteps and draws; the timed channels of supplies and awards run in
// Update with their effects. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/VehicleEngine.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/TimedChannels.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
struct NetObjState;
class Aimer;
class EnergyBar;
class EntityRollgardClass;
class MemoryPool;
class Weapon;

class EntityRollgard : public GameObject, public Controllable {
public:
    static constexpr uint32_t kTypeId = HashName("EntityRollgard");
    static constexpr const char* kTypeName = "EntityRollgard";
    static constexpr int kMaxWeapons = 4;
    static constexpr int kStateCount = 14;
    static constexpr int kCommandCount = 8;
    static constexpr float kGravity = 9.8f;
    static constexpr float kLowestY = -500.0f;
    static constexpr float kCrushDepth = 5.0f;
    static constexpr int kBounceCooldownFrames = 15;

    enum State : int32_t {
        kIdle = 0, kTurnLeft = 1, kTurnRight = 2, kDying = 3, kDead = 4, kStartWalk = 5, kStartOther = 6,
        kStepLeftRight = 7, kStepRightLeft = 8, kStopLeft = 9, kStopRight = 10, kFold = 11, kRoll = 12, kUnfold = 13,
    };
    enum Command : int32_t {
        kCommandStop = 0, kCommandStopBackwards = 1, kCommandForwards = 2, kCommandBackwards = 3,
        kCommandTurnLeft = 4, kCommandTurnRight = 5, kCommandDie = 6, kCommandFold = 7,
    };
    enum Direction : int32_t { kNoDirection = 0, kForwards = 1, kBackwards = 2 };
    // Next state = kStateTable[state][command]. A dying or dead unit does not fold.
    static const int8_t kStateTable[kStateCount][kCommandCount];

    class PostCollision : public Thread {
    public:
        explicit PostCollision(EntityRollgard* unit) : unit_(unit) {}
        bool Run(float dt) override;

    private:
        EntityRollgard* unit_;
    };

    // A unit of the class at the description's placement, its threads started; null when the pool is full.
    static Entity* Create(EntityRollgardClass* cls, const EntityDesc& desc);
    EntityRollgard(EntityRollgardClass* cls, const EntityDesc& desc);
    ~EntityRollgard() override;
    EntityRollgard(const EntityRollgard&) = delete;
    EntityRollgard& operator=(const EntityRollgard&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t, void* place) noexcept { return place; }
    static uint32_t GetPoolInUse();
    static MemoryPool& GetPool();

    // ---- GameObject part ----
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObject::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    void Initialize() override;
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override;
    float GetMaxSpeed() const override;
    float GetMaxStrafeSpeed() const override { return 0.0f; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    void StartThreads() override;
    void StopThreads() override;
    int32_t GetObjectKind() const override { return 4; }
    GameObject* AsGameObject() override { return this; }
    const GameObject* AsGameObject() const override { return this; }

    // ---- Replication (the layouts live in Source/net/) ----
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void WriteNetTransform(BitStream& stream) const override;
    void ReadNetTransform(BitStream& stream) override;
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override;

    // ---- Damageable part ----
    void OnDestroyed() override;
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                    uint32_t damageFlags) override;
    float GetDamageMultiplier(int32_t part) override;
    void OnHealthChanged(bool notify, float delta) override;

    // ---- CollisionObject part ----
    float GetHeight() const override;
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    void OnContactHook(int32_t, float) override {}
    bool IsSolid() const override { return true; }
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }

    // ---- RedSceneObject part ----
    void Render(int level, float alpha, uint32_t passFlags) override;

    // ---- Controllable part ----
    bool Run(float dt) override { return Update(dt); }
    void HandleDeath() override { OnDestroyed(); }
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    float GetNoiseRadius() const override;
    float GetSlowTurnRate() const override;
    int32_t GetWeaponCount() const override;
    int32_t GetWeaponIndex(int32_t channel) const override;
    Weapon* GetWeapon(int32_t i) override { return i >= 0 && i < kMaxWeapons ? weapons_[i] : nullptr; }
    // None while folding, rolling or unfolding.
    Aimer* GetAimer(int32_t i) override;
    EnergyBar* GetEnergyBar() override { return energy_; }
    void SetWeaponIndex(int32_t index, int32_t channel) override;
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;
    void CreateController() override;
    void UpdateAI(float dt) override;
    // The damage it deals is scaled by timed channel A.
    float GetBonusScale() const override { return timed_.ScaleOf(TimedChannels::kDealt); }

    // ---- Trackable part ----
    void ComputeViewMatrix(Matrix4* out) override;
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) override;
    void GetZoom(float* out) override;
    void GetFieldOfView(float* out, float aspect) override;
    void UpdateView(float dt) override;
    // Walking, zoomed, or folded and rolling.
    CameraSettings* GetCameraSettings() override;
    bool IsVisibleTo(int32_t playerIndex) override;
    bool CanToggleFirstPerson() override { return true; }
    bool IsViewToggleBlocked() const { return IsBallState(state_); }

    // ---- Supplies and timed channels ----
    // Each takes effect only when longer than the running one.
    void SetTimedMultiplierA(float duration, float multiplier);
    void SetTimedMultiplierB(float duration, float multiplier);
    void SetHealOverTime(float duration, float rate);
    void SetDamageOverTime(float duration, float rate, const DamageOwner& owner);
    // The supplies' effects, unless the last one still lives.
    void AttachAmmoEffect();
    void AttachEnergyEffect();
    enum EffectSlot : int32_t { kEffectHit, kEffectAmmo, kEffectEnergy, kEffectHeal, kEffectA, kEffectB, kEffectBurn, kEffectSlots };
    const TimedChannels& GetTimedChannels() const { return timed_; }
    bool HasEffect(int32_t slot) { return slot >= 0 && slot < kEffectSlots && effects_[slot].Get() != nullptr; }

    // ---- Its own ----
    // The unit's frame (false: the scheduler deletes it).
    bool Update(float dt);
    bool UpdateAfterCollision(float dt);
    // Fold and unfold requests of the player's fold button or the AI's posture.
    void UpdateCommands();
    // Walking, standing and turning (every state but "roll"): forward F, strafe S, turn T.
    void UpdateWalk(float dt, float F, float S, float T);
    // Rolling: throttle F, steering T.
    void UpdateRoll(float dt, float F, float T);
    void SetMoveCommand(int32_t command);
    // On ground with room above and on every side to stand up.
    bool CanUnfold() const;
    bool TryJump();
    bool TryBoost();
    // Clears the boost; true when it was on.
    bool StopBoost();
    // The body turns by -angle about y; the legs keep their world direction.
    void Turn(float angle);
    // Moves by d along the legs' walking direction.
    void Step(float d);
    // The display side: footsteps of the three feet, the ground under them, the skeleton's pose.
    void UpdateFootsteps();
    void SampleGround(float dt);
    void UpdatePose();
    // The view toggle and zoom of a player's unit.
    void UpdateViewInputs(float dt);
    bool IsFirstPerson() const;
    static bool IsBallState(int32_t s) { return s >= kFold && s <= kUnfold; }

    EntityRollgardClass* GetRollgardClass() const { return class_; }
    int32_t GetState() const { return state_; }
    int32_t GetDirection() const { return direction_; }
    float GetSegmentTime() const { return segmentTime_; }
    bool PlaysBackwards() const { return playBackwards_; }
    // The legs' walking direction relative to the body, 6φ (2φ while rolling), in radians.
    float GetLegAngle() const;
    float GetRollSpeed() const { return rollSpeed_; }
    float GetRollAngle() const;
    float GetStepTimer() const { return stepTimer_; }
    float GetAirTime() const { return airTime_; }
    float GetPitch() const { return pitch_; }
    const Vector3& GetGroundNormal() const { return groundNormal_; }
    bool IsBoosting() const { return (flags_ & kFlagBoosting) != 0; }
    bool IsOnGround() const { return (flags_ & kFlagOnGround) != 0; }
    bool IsDead() const { return (flags_ & kFlagDead) != 0; }
    int32_t GetBounceEffectCount() const { return bounceEffects_; }
    bool IsZoomed() const { return zoomed_; }
    bool IsPosed() const { return posed_; }
    const BoneMatrixTable& GetBoneMatrixTable() const { return bones_; }
    // Bits 0-2: the foot touched down at its last step; bits 8-10: the foot is lifted.
    uint32_t GetFootBits() const { return footBits_; }
    float GetDeathTimer() const { return deathTimer_; }
    // The frame of the state's animation a client replays.
    float GetAnimationFrame() const { return animationFrame_; }
    // The ground sampling runs in the next display pass.
    void MarkGroundContact() { groundContact_ = true; }

private:
    static constexpr uint8_t kFlagDead = 1u << 3;
    static constexpr uint8_t kFlagBoosting = 1u << 5;
    static constexpr uint8_t kFlagOnGround = 1u << 6;

    void EnterState(int32_t state);
    // Replication pieces (Source/net/RollgardReplication.cpp).
    void WriteMotionAndState(BitStream& stream, bool withEnergy) const;
    void ReadMotionAndState(BitStream& stream, bool withEnergy);
    void ApplyNetState(int32_t state, float time);
    void WriteWordsAndLean(BitStream& stream) const;
    void ReadWordsAndLean(BitStream& stream);
    void WriteTimedEffects(BitStream& stream, bool withSource) const;
    void ReadTimedEffects(BitStream& stream, bool withSource);
    void WritePlayerBlock(BitStream& stream) const;
    void ReadPlayerBlock(BitStream& stream);
    // Root motion of `amount` segment time of the current state.
    void ApplyRootMotion(float amount);
    void TurnLegs(float angle);
    void Die();
    // Water over the unit's depth: damage each frame once waterDelay has run.
    void UpdateWater(float dt);
    void Explode();
    void CycleWeapons();
    void UpdateTrail();
    void PlaceBounceEffect();
    bool IntegratePosition(float dt);
    bool RollContact(CollisionContact& contact, ContactPlanes* planes);
    bool WalkContact(CollisionContact& contact, ContactPlanes* planes);
    void PushSoldier(GameObject* soldier, float depth);
    void UpdateTimedChannels(float dt);
    void AttachEffect(int32_t slot, uint32_t effectHash);
    void RemoveEffect(int32_t slot);
    void RemoveAllEffects();
    void SetUpPose();
    void PlayStateAnimation();
    // The keys of the shown state's animation at animationFrame_ (sampled again only when either changed).
    void SampleAnimation();
    void UpdateDeathDisplay(float dt);
    void ReplayNetDisplay();
    int32_t GetLocalViewSlot() const;
    Weapon* GetFirstChannelWeapon() const;
    bool IsPlayerControlled() const { return GetPlayerIndex() >= 0; }

    EntityRollgardClass* class_;
    Vector3 velocity_{0, 0, 0};
    float pitch_ = 0.0f;
    Aimer* aimers_[kMaxWeapons] = {};
    Weapon* weapons_[kMaxWeapons] = {};
    int32_t activeWeapon_[2] = {-1, -1};
    float segmentTime_ = 0.0f;
    bool playBackwards_ = false;
    int32_t state_ = kIdle;
    int32_t direction_ = kNoDirection;
    float legCos_ = 1.0f, legSin_ = 0.0f;   // legAngle (cos φ, sin φ)
    PostCollision postCollision_{this};
    float waterTimer_ = 0.0f;
    float rollW_ = 1.0f, rollX_ = 0.0f;   // ball rotation about the side axis (half-angle pair)
    float rollSpeed_ = 0.0f;
    float leanW_ = 1.0f, leanZ_ = 0.0f;
    Vector3 groundNormal_{0, 1, 0};
    float stepTimer_ = 0.0f;
    float airTime_ = 0.0f;
    EnergyBar* energy_ = nullptr;
    KtlHandleRef<OvEffectObject> trailEffect_;
    uint8_t flags_ = 0;
    int32_t bounceCooldown_ = 0;
    int32_t bounceEffects_ = 0;
    float steering_ = 0.0f;   // a mouse player's accumulated roll steering
    bool destroyed_ = false;
    bool mapTarget_ = false;

    TimedChannels timed_;
    KtlHandleRef<OvEffectObject> effects_[kEffectSlots];
    VehicleEngine engine_;
    bool zoomed_ = false;
    bool posed_ = false;
    bool groundContact_ = false;
    bool finalEffectPlaced_ = false;
    uint32_t footBits_ = 0;
    float footHeights_[3] = {};
    float animationFrame_ = 0.0f;
    float deathTimer_ = 0.0f;
    float deathSmokeTimer_ = 0.0f;
    int32_t shownState_ = -1;   // the state whose animation the channel plays
    int32_t sampledState_ = -1;
    float sampledFrame_ = -1.0f;
    Vector3 rollCentre_{0, 0, 0};
    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 channel_;
    BoneMatrixTable bones_;
};
