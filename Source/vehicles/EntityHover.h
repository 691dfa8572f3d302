// EntityHover: a vehicle that hovers over ground and water (object kind 7):
// a hull held up by a ray-measured hover spring, or by sphere springs that
// touch the ground, driven by a throttle, a strafe input and a turn input,
// with a boost and a jump that burn its energy bar. Its seat list holds its
// own driver seat, then its passenger seats; its weapons fire on the driver's
// fire channels. What its riders' views read of it is its class's
// motion-blur value (0: none); the AI reads its class's footprint (the
// collision box's width along x and depth along z, -1 while unknown) and the
// planning layer of its path requests.
//
//   Entity* e = hoverClass->CreateObject(desc);        // from the pool "EntityHover", threads started
//   soldier->BoardVehicle(hover);                       // the driver seat, through the use button
//   if (v->IsKindOf(EntityHover::kTypeId) && static_cast<EntityHover*>(v)->GetClassBlur() > 0.0f) ...
//
// Each frame the Controllable thread (priority 0, group 2) runs Run (death,
// seats, weapons, movement) and the PostCollision thread (-15, group 2) the
// spring forces and the aim after the collision pass. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/gamesound/VehicleEngine.h"
#include "Source/vehicles/VehicleMusic.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
struct NetObjState;
class AIUnitControl;
class Aimer;
class MemoryPool;
class EnergyBar;
class EntityHoverClass;
class MountedTurret;
class Obstacle;
class PassengerSlot;
class Weapon;

class EntityHover : public GameObject, public Controllable, public VehicleMusic, public VehicleEngine {
public:
    static constexpr uint32_t kTypeId = HashName("EntityHover");
    static constexpr const char* kTypeName = "EntityHover";
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxTurrets = 8;
    static constexpr int kMaxPassengers = 4;
    static constexpr int kMaxSprings = 6;
    static constexpr int kMaxScrolls = 4;
    static constexpr int kMaxThrustEffects = 6;
    static constexpr float kGravity = 9.8f;
    static constexpr float kLowestY = -500.0f;

    // flags bits.
    static constexpr uint8_t kFlagDeathHandled = 1u << 0;
    static constexpr uint8_t kFlagJumping = 1u << 1;
    static constexpr uint8_t kFlagDestroyed = 1u << 2;   // OnDestroyed ran

    // The after-collision task.
    class PostCollision : public Thread {
    public:
        explicit PostCollision(EntityHover* hover) : hover_(hover) {}
        bool Run(float dt) override;

    private:
        EntityHover* hover_;
    };

    struct SpringState {
        float contact = 0.0f;
        float previousContact = 0.0f;
        float spare[3] = {};
    };

    // Null when the pool "EntityHover" is full.
    static EntityHover* Create(EntityHoverClass* cls, const EntityDesc& desc);
    EntityHover(EntityHoverClass* cls, const EntityDesc& desc);
    ~EntityHover() override;
    EntityHover(const EntityHover&) = delete;
    EntityHover& operator=(const EntityHover&) = delete;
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
    void SetVelocity(const Vector3& v) override { velocity_ = v; }
    float GetMaxSpeed() const override;
    float GetMaxStrafeSpeed() const override;
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    void* GetVehicleEngine() override { return static_cast<VehicleEngine*>(this); }
    // The local driver's aim-assist record, which its run fills; null for any other driver.
    void* GetAimAssistRecord() override;
    int32_t GetLevel(int32_t kind) const override;
    void SetNextActionTime(float seconds) override;
    bool IsWaiting() const override;
    int32_t GetObjectKind() const override { return 7; }
    float GetSeizeProgress() const override { return seizeProgress_; }
    void SetSeizeProgress(float progress) override;
    void ResetSeizeTimer() override { seizeTimer_ = 0.0f; }
    void SetSeizeEjectTimer(float seconds) override { seizeEjectTimer_ = seconds; }
    float GetSeizeEjectTimer() const { return seizeEjectTimer_; }
    Vector3 GetCarryPoint() const override;
    ExplosionClass* GetAirExplosion() const override;
    void StartThreads() override;
    void StopThreads() override;
    void ApplyImpulse(const Vector3& direction, float magnitude, bool set) override;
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

    // ---- CollisionObject part ----
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }

    // ---- RedSceneObject part ----
    // The hull model at the hover's matrix while the hover stands (nothing after its death sequence).
    void Render(int level, float alpha, uint32_t passFlags) override;

    // ---- Controllable part ----
    bool Run(float dt) override;
    void HandleDeath() override { OnDestroyed(); }
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    float GetNoiseRadius() const override;
    int32_t GetWeaponCount() const override;
    int32_t GetWeaponIndex(int32_t channel) const override;
    Weapon* GetWeapon(int32_t i) override { return i >= 0 && i < kMaxWeapons ? weapons_[i] : nullptr; }
    Aimer* GetAimer(int32_t i) override { return i >= 0 && i < kMaxWeapons ? aimers_[i] : nullptr; }
    EnergyBar* GetEnergyBar() override { return energy_; }
    void SetWeaponIndex(int32_t index, int32_t channel) override;
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;
    void CreateController() override;
    void UpdateAI(float dt) override;

    // ---- Trackable part ----
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) override;
    void GetZoom(float* out) override;
    void UpdateView(float dt) override;
    void GetFieldOfView(float* out, float aspect) override;
    CameraSettings* GetCameraSettings() override;
    bool IsVisibleTo(int32_t playerIndex) override;

    // ---- Movement ----
    // The physics step: throttle F, strafe S, turn T; boosting may be turned off.
    void Move(float dt, float throttle, float strafe, float turn, bool& boosting);
    bool UpdateAfterCollision(float dt);
    void UpdateSpring(float dt, int i);
    // A contact of depth `depth` on body `body` along normal n: the spring index of that body, -1 for none.
    int32_t RecordSpringContact(float depth, int32_t body, const Vector3& n);

    EntityHoverClass* GetHoverClass() const { return class_; }
    float GetGroundFactor() const { return groundFactor_; }
    void SetGroundFactor(float f) { groundFactor_ = f; }
    const Vector3& GetGroundNormal() const { return groundNormal_; }
    float GetYawRate() const { return yawRate_; }
    float GetPitchRate() const { return pitchRate_; }
    float GetRollRate() const { return rollRate_; }
    bool IsBoosting() const { return boosting_ != 0; }
    bool IsJumping() const { return (flags_ & kFlagJumping) != 0; }
    float GetJumpTimer() const { return jumpTimer_; }
    bool IsDeathHandled() const { return (flags_ & kFlagDeathHandled) != 0; }
    float GetAimYaw() const { return aimYaw_; }
    float GetAimPitch() const { return aimPitch_; }
    const SpringState& GetSpringState(int i) const { return springState_[i >= 0 && i < kMaxSprings ? i : 0]; }
    float GetScrollU(int i) const { return scrollU_[i >= 0 && i < kMaxScrolls ? i : 0]; }
    float GetScrollV(int i) const { return scrollV_[i >= 0 && i < kMaxScrolls ? i : 0]; }
    int32_t GetPassengerCount() const;
    PassengerSlot* GetPassenger(int i) const { return i >= 0 && i < kMaxPassengers ? passengers_[i] : nullptr; }
    int32_t GetTurretCount() const { return turretCount_; }
    MountedTurret* GetTurret(int i) const { return i >= 0 && i < turretCount_ ? turrets_[i] : nullptr; }
    // The rider of the driver seat (null when empty).
    Controllable* GetDriver() const;
    // The local view (0 or 1) of the player driving it, where this machine shows that player; else -1.
    int32_t GetLocalViewSlot() const;
    bool IsZoomed() const { return zoomed_; }
    // The pose blend: the two frames of the hull's animation and the weight toward the second (-1 before any).
    float GetPoseFrameA() const { return poseFrameA_; }
    float GetPoseFrameB() const { return poseFrameB_; }
    float GetPoseBlend() const { return poseBlend_; }
    const BoneMatrixTable& GetBones() const { return bones_; }
    const BoneMatrices32& GetPoseMatrices() const { return poseMatrices_; }
    // The effect objects on the water below it and at its thrust bodies (null while none).
    OvEffectObject* GetWakeEffect() { return wakeEffect_.Get(); }
    OvEffectObject* GetThrustEffect(int i) { return i >= 0 && i < kMaxThrustEffects ? thrustEffects_[i].Get() : nullptr; }
    const Vector3& GetWakePoint() const { return wakePoint_; }
    PostCollision& GetPostCollision() { return postCollision_; }

    // What riders' views and the AI read (see the header comment).
    float GetClassBlur() const;
    float GetClassFootprintWidth() const;
    float GetClassFootprintDepth() const;
    // The slot of its planner obstacle (made at Initialize, released at death).
    Obstacle** GetObstacleSlot() { return &obstacle_; }
    const Obstacle* GetObstacle() const { return obstacle_; }
    // The layer its path requests plan in (0 unless set).
    int32_t GetPlanningLayer() const { return planningLayer_; }
    void SetPlanningLayer(int32_t layer) { planningLayer_ = layer; }

private:
    void BuildWeapons();
    void SelectInitialWeapons();
    // Run steps.
    bool RunDeath();
    void UpdateSeize(float dt);
    void UpdateSuspension(float dt);
    // Replication: velocity, spin, (energy), the angles, axes and the charge (Source/net/HoverReplication.cpp).
    void WriteMotion(BitStream& stream, bool withEnergy) const;
    void ReadMotion(BitStream& stream, bool withEnergy);
    bool UpdateBoostFlag();
    void UpdateAimAngles(float dt);
    // A player driving with mouse-style input (its input slot's mode): aim and turn at the full rates.
    bool InAlternativeControlMode() const;
    void UpdateSeats();
    void CycleWeapons();
    void UpdateViewButtons();
    void UpdateTargeting(int32_t localSlot);
    void UpdateWake();
    void UpdateThrustEffects();
    void UpdateNetworkDisplay(float dt);
    // The pose history's step of a tick (a client's mirror): true when the
    // display-side work of this step goes on.
    bool RecordNetPose(float dt);
    // On a client the pose its history shows, else the world matrix.
    const Matrix4& GetDisplayMatrix() const override;
    void RemoveEffects();
    void SetUpPose();
    void UpdatePose(float dt, float F, float S, float T);
    void RequestMotionBlur();
    void PlaceSuspensionBones();
    // The AI's reversing manoeuvre when its path is blocked: throttle and turn overridden while it runs.
    void UpdateUnstick(float dt, AIUnitControl& control, float* throttle, float* turn);
    // The hull without its display tilt (at its position).
    Matrix4 LevelMatrix() const;
    // Move's parts.
    void UpdateEnergy(float dt, bool& boosting);
    void MoveOnSprings(float dt, const Matrix4& level, float F, float S, bool boosting);
    void MoveOnRay(float dt, const Matrix4& level, float F, float S, bool boosting);
    // The drive along forward and side, scaled by `upright` (the level hull's up y); turns carve about `up`.
    void Drive(float dt, float upright, const Vector3& side, const Vector3& up, const Vector3& forward, float F, float S,
               bool boosting);
    void UpdateJump(float dt);
    void UpdateYawRate(float dt, float T);
    void Integrate(float dt, float F, float S, const Matrix4& level);
    void UpdateEngineSound(float dt, float F);
    void UpdateScrolls(float dt);
    void ImpactDamage(GameObject* other, float m, const Vector3& n);
    float HealthFraction() const;
    bool DriverIsPlayer() const;
    Vector3 AimDirection() const;

    EntityHoverClass* class_;
    Vector3 velocity_{0, 0, 0};
    float pitchRate_ = 0.0f;
    float yawRate_ = 0.0f;
    float rollRate_ = 0.0f;
    float groundFactor_ = 1.0f;
    float suspensionEcho_ = 0.0f;
    float suspensionStop_ = 0.0f;
    float suspension_ = 0.0f;
    float suspensionVelocity_ = 0.0f;
    Vector3 groundNormal_{0, 1, 0};
    MountedTurret* turrets_[kMaxTurrets] = {};
    uint8_t turretCount_ = 0;
    uint8_t descentLatch_ = 0;
    float tiltPitch_ = 0.0f;
    float tiltRoll_ = 0.0f;
    float throttleSmooth_ = 0.0f;
    float turnSmooth_ = 0.0f;
    float aimYaw_ = 0.0f;
    float aimPitch_ = 0.0f;
    Aimer* aimers_[kMaxWeapons] = {};
    Weapon* weapons_[kMaxWeapons] = {};
    int32_t activeWeapon_[2] = {-1, -1};
    int32_t aiUnstickState_ = 0;
    Vector3 aiUnstickForward_{0, 0, 1};
    float aiUnstickTime_ = 0.0f;
    float aiLastUnstick_ = -1000.0f;
    float scrollU_[kMaxScrolls] = {};
    float scrollV_[kMaxScrolls] = {};
    PassengerSlot* passengers_[kMaxPassengers] = {};
    float poseFrameA_ = -1.0f;
    float poseFrameB_ = -1.0f;
    float poseBlend_ = -1.0f;
    float lastSpeedFraction_ = 0.0f;
    float lastGroundFactor_ = 1.0f;
    float engineLoad_ = 0.0f;
    float engineAccel_ = 0.0f;
    Obstacle* obstacle_ = nullptr;
    PostCollision postCollision_{this};
    BoneMatrixTable bones_;
    BoneMatrices32 poseMatrices_;
    BonePose32 pose_;
    AnimationChannel32 poseChannels_[2];
    bool poseReady_ = false;
    KtlHandleRef<OvEffectObject> thrustEffects_[kMaxThrustEffects];
    KtlHandleRef<OvEffectObject> wakeEffect_;
    Vector3 wakePoint_{0, 0, 0};
    Matrix4 suspensionMatrices_[3];
    SpringState springState_[kMaxSprings];
    EnergyBar* energy_ = nullptr;
    float seizeProgress_ = 0.0f;
    float seizeTimer_ = 0.0f;
    float seizeEjectTimer_ = 0.0f;
    float jumpTimer_ = 0.0f;
    float nextActionTime_ = 0.0f;
    uint8_t boosting_ = 0;
    uint8_t flags_ = 0;
    bool mapTarget_ = false;
    bool zoomed_ = false;
    int32_t planningLayer_ = 0;
};
