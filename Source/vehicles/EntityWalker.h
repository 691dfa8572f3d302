// EntityWalker: a vehicle that walks on legs (object kind 3): a pilot seat,
// turret and passenger seats, up to four pilot weapons, and a skeleton whose
// body plays the walk cycle (WalkerAnimationStates) while each leg pair
// (WalkerLegPair) finds the ground under its feet and tilts the body. It
// moves at the speed of its walk animation's root motion; its heading turns
// at once while the visible body follows through its turn animations.
//
//   Entity* e = walkerClass->CreateObject(desc);   // from the pool "EntityWalker", threads started
//   soldier->BoardVehicle(walker);                  // the pilot seat
//   const Matrix4* eye = walker->GetBoneMatrixTable().Find(EntityWalker::kEyeBone);
//
// Each frame the pilot seat thread (priority 0, group 2) runs Run (input,
// damage, movement and animation) and the post-collision thread (-15, group
// 2) runs PhysicsStep (ground following, pose, aim, weapons). Its pose sits
// in a bone-matrix table (bone name to matrix) that attachments and the
// cockpit view read. Its feet (twice its leg pairs) each have state bits in
// one word (bits n, n + 8, n + 16 for foot n) and a contact value, which the
// engine sound and its debug page read. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/BoneMatrices64.h"
#include "Graphics/scene/animation/BonePose64.h"
#include "Source/gamesound/VehicleEngine.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/VehicleMusic.h"
#include "Source/vehicles/WalkerAnimationStates.h"
#include "base/Thread.h"

class BitStream;
struct NetObjState;
class Aimer;
class EnergyBar;
class EntityWalkerClass;
class MemoryPool;
class MountedTurret;
class PassengerSlot;
class WalkerBlend;
class WalkerLegPair;
class Weapon;

class EntityWalker : public GameObject, public Controllable, public VehicleMusic, public VehicleEngine {
public:
    static constexpr uint32_t kTypeId = HashName("EntityWalker");
    static constexpr const char* kTypeName = "EntityWalker";
    // The bone the first-person view and the cockpit follow (the class's default eye bone).
    static constexpr uint32_t kEyeBone = 0x16E27226u;
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxTurrets = 8;
    static constexpr int kMaxPassengers = 4;
    static constexpr int kMaxLegPairs = 8;
    static constexpr int kMaxFeet = 8;
    static constexpr float kLowestY = -500.0f;
    static constexpr float kAIHoldTime = 7.5f;
    static constexpr float kMaxPitch = 0.29552022f;   // sine of 0.3: the pitch half-angle and roll sine limit

    // State word bits.
    static constexpr uint32_t kDying = 0x02;
    static constexpr uint32_t kAIHold = 0x04;
    static constexpr uint32_t kFirstExplosion = 0x08;
    static constexpr uint32_t kFinalExplosion = 0x10;
    static constexpr uint32_t kDeathEffect = 0x20;
    static constexpr uint32_t kOnGround = 0x40;
    static constexpr uint32_t kJumping = 0x80;
    static constexpr uint32_t kSpecialRequest1 = 0x100;
    static constexpr uint32_t kSpecialRequest2 = 0x200;
    static constexpr uint32_t kSpecialRequests = 0x300;
    static constexpr uint32_t kSpecialPlaying = 0x1C00;
    static constexpr int kSpecialShift = 10;

    // Runs the physics step after the collision pass.
    class PostCollision : public Thread {
    public:
        explicit PostCollision(EntityWalker* walker) : walker_(walker) {}
        bool Run(float dt) override;

    private:
        EntityWalker* walker_;
    };

    // A unit rotor (cos, sin of a half-angle) about one axis.
    struct Rotor {
        float c = 1.0f;
        float s = 0.0f;
    };

    // A walker of the class placed by the description; null when the pool "EntityWalker" is full.
    static EntityWalker* Create(EntityWalkerClass* cls, const EntityDesc& desc);
    EntityWalker(EntityWalkerClass* cls, const EntityDesc& desc);
    ~EntityWalker() override;
    EntityWalker(const EntityWalker&) = delete;
    EntityWalker& operator=(const EntityWalker&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t, void* place) noexcept { return place; }
    static MemoryPool& GetPool();

    // ---- GameObject part ----
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObject::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    void Initialize() override;
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override;
    float GetMaxSpeed() const override;
    // While the pilot seat has an active weapon.
    bool IsActive() const override;
    // Four formation places for kind 3, else a place per seat.
    int32_t GetClaimPlaces(int32_t team, int32_t kind) override;
    // The class's head point.
    Vector3 GetCarryPoint() const override;
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    void* GetVehicleEngine() override { return static_cast<VehicleEngine*>(this); }
    int32_t GetLevel(int32_t kind) const override;
    int32_t GetObjectKind() const override { return 3; }
    ExplosionClass* GetAirExplosion() const override;
    float GetThrottle() const override { return throttleValue_; }
    void SetThrottle(float value) override;
    void ResetThrottle() override { throttleValue_ = 0.0f, throttleClock_ = -1.0f; }
    void ApplyImpulse(const Vector3& direction, float magnitude, bool set) override;
    void StartThreads() override;
    void StopThreads() override;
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
    float GetDamageMultiplier(int32_t part) override { return GameObject::GetDamageMultiplier(part); }

    // ---- CollisionObject part ----
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    void OnContactHook(int32_t bodyIndex, float value) override;
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }

    // ---- RedSceneObject part ----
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
    bool TryJump() override { return Jump(); }
    void UpdateAI(float dt) override;

    // ---- Trackable part ----
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) override;
    void GetZoom(float* out) override;
    void GetFieldOfView(float* out, float aspect) override;
    CameraSettings* GetCameraSettings() override;
    bool IsVisibleTo(int32_t playerIndex) override;

    // ---- Movement and turning ----
    // Forward b, turn c in -1..1; *rate in: the class turn rate, out: the rate used. Yaw aim d. True: re-posed.
    bool UpdateMovement(float dt, float b, float c, float* rate, float d);
    bool Jump();
    void RotateBody(float c, float s);
    void DecayTurn();
    void StartTurn(float b, float c);
    void MoveAlongGround(float d);
    void ApplySpecialAttack(float radius, float damage, const Vector3& point, float push);

    // ---- Ground contact and pose ----
    bool PhysicsStep(float dt);
    // The pose history's step of a tick (a client's mirror): true when the
    // display-side work of this step goes on.
    bool RecordNetPose(float dt);
    // On a client the pose its history shows, else the world matrix.
    const Matrix4& GetDisplayMatrix() const override;
    void FollowGround(float dt);
    void DetectFootsteps();
    void EvaluateAnimations();
    void ApplyBodyTilt();
    void RemoveBodyTilt();
    void PoseSkeleton();
    // A replica's read leaves its pose pending: the first user (its step, its
    // draw, its camera, the bone accessors) rebuilds it once, however many
    // reads came before.
    void MarkPosePending() { posePending_ = true; }
    bool IsPosePending() const { return posePending_; }
    void PoseIfPending() {
        if (posePending_) PoseSkeleton();
    }
    void ClearFootContacts();
    void SendAnimationEvent(int event);
    void StartAnimationState(int state);
    // Replication pieces (Source/net/WalkerReplication.cpp); `quantised` is NetFieldsQuantised().
    void WriteAnimationBlock(BitStream& stream, bool quantised) const;
    void ReadAnimationBlock(BitStream& stream, bool quantised);
    // The stance, animation state and feet on the ground of a named walker, logged as they change.
    void NoteWalkerState(bool sent) const;
    void ApplyWreckFlag(bool wreck);

    // A replicated animation time (frames) held to the blend's animation: 0 to frames - 1 (0 when not finite).
    static float HeldFrame(float frame, const WalkerBlend* blend);

    // ---- Tow cable ----
    // 1 keep wrapping, 0 ignore, -1 let go (-1 for a body that is no wrap point).
    int32_t GetTowCableWrapState(int32_t hitBody, int32_t previousBody, int32_t firstBody) const;
    Vector3 GetTowCableAttachOffset(int32_t body) const;

    // ---- Queries ----
    EntityWalkerClass* GetWalkerClass() const { return class_; }
    // The bone accessors bring a pending pose up to date first.
    BoneMatrixTable& GetBoneMatrixTable() {
        PoseIfPending();
        return bones_;
    }
    const BoneMatrixTable& GetBoneMatrixTable() const {
        const_cast<EntityWalker*>(this)->PoseIfPending();
        return bones_;
    }
    int GetFootCount() const { return footCount_; }
    uint32_t GetFootStates() const { return footStates_; }
    // 0 outside 0..foot count - 1.
    float GetFootValue(int foot) const { return foot >= 0 && foot < footCount_ ? footValues_[foot] : 0.0f; }
    uint32_t GetStateWord() const { return state_; }
    void SetStateWord(uint32_t word) { state_ = word; }
    int GetAnimationState() const { return states_.GetState(); }
    int GetWalkDirection() const { return states_.GetWalkDirection(); }
    const WalkerAnimationStates& GetAnimationStates() const { return states_; }
    WalkerBlend* GetBodyBlend() const { return body_; }
    int GetLegPairCount() const { return legPairCount_; }
    WalkerLegPair* GetLegPair(int i) const { return i >= 0 && i < legPairCount_ ? legPairs_[i] : nullptr; }
    const Rotor& GetPendingTurn() const { return pendingTurn_; }
    void SetPendingTurn(const Rotor& r) { pendingTurn_ = r; }
    const Rotor& GetPitchRotor() const { return pitchRotor_; }
    const Rotor& GetRollRotor() const { return rollRotor_; }
    float GetBodyPitch() const { return bodyPitch_; }
    void SetBodyPitch(float p);
    float GetAimYaw() const { return aimYaw_; }
    void SetAimYaw(float yaw) { aimYaw_ = yaw; }
    float GetAimPitch() const { return aimPitch_; }
    float GetHoldTime() const { return holdTime_; }
    float GetWaterClock() const { return waterClock_; }
    float GetSpecialTimer() const { return specialTimer_; }
    void SetSpecialTimer(float t) { specialTimer_ = t; }
    float GetAirborneTime() const { return airborneTime_; }
    bool IsBoosting() const { return boosting_; }
    float GetTurnAngle() const { return turnAngle_; }
    int32_t GetFireGroupWeapon(int group) const { return group == 0 || group == 1 ? fireGroup_[group] : -1; }
    int32_t GetTurretCount() const { return turretCount_; }
    MountedTurret* GetTurret(int i) const { return i >= 0 && i < turretCount_ ? turrets_[i] : nullptr; }
    PassengerSlot* GetPassenger(int i) const { return i >= 0 && i < kMaxPassengers ? passengers_[i] : nullptr; }
    int32_t GetPassengerCount() const;
    // The rider of the pilot seat (null when empty).
    Controllable* GetPilot() const;
    const BoneMatrices64& GetPoseMatrices() const {
        const_cast<EntityWalker*>(this)->PoseIfPending();
        return matrices_;
    }
    // Root speed of the walk x the model scale (0: the walker does not advance when walking).
    float GetWalkSpeed() const;
    PostCollision& GetPostCollision() { return postCollision_; }

private:
    void BuildWeapons();
    void BuildLegs();
    void FillBoneTable();
    bool PilotIsPlayer() const;
    int32_t GetLocalViewSlot() const;
    float HealthFraction() const;
    // Run steps.
    bool RunDeath(float dt);
    void BeginDying();
    void UpdateWater(float dt);
    void UpdateSpecialInput(float dt);
    void HandleSeatInput();
    // The view and zoom buttons and the first-person model of a player on the seat.
    void UpdateFirstPersonModel();
    // While dying before the end of the death animation: the random death effects, the final effect, the shake.
    void UpdateDeathEffects(float dt);
    void AddDeathEffect();
    // The blob shadow under the walker, when the class gives it a size.
    void AddShadow(float alpha, uint32_t passFlags) const;
    // The scene sphere from the collision bounds (grown along a shadow volume) and the seated soldier's centre.
    void UpdateSceneSphere(float dt);
    void UpdateAimAngles(float dt, float movementRate);
    void UpdateEngine(float dt);
    // A client's draw: the body's and the first two leg pairs' replicated animation times, then the pose.
    void ApplyReplicatedTimes();
    // Movement's parts.
    float AdvanceAnimations(float dt, float b, float c, bool walking, float speed);
    void AdvanceAll(float u);
    void TakeTurnShare(float u);
    bool BoostButtonRule();
    float ForwardSpeed() const;
    // GetWalkSpeed, with a debug line naming the class once when it is 0.
    float GetWalkSpeedOrLog();
    void UpdateAim();

    EntityWalkerClass* class_;
    Vector3 velocity_{0, 0, 0};
    Vector3 previousVelocity_{0, 0, 0};
    float lastSpeed_ = 0.0f;
    MountedTurret* turrets_[kMaxTurrets] = {};
    uint8_t turretCount_ = 0;
    float aimYaw_ = 0.0f;
    float aimPitch_ = 0.0f;
    // The last aim direction (cos, sin) a read turned into an angle, and that angle.
    uint32_t readAimDirection_[2] = {0x3F800000u, 0u};
    float readAimPitch_ = 0.0f;
    float bodyPitch_ = 0.0f;
    float holdTime_ = -100.0f;
    Aimer* aimers_[kMaxWeapons] = {};
    Weapon* weapons_[kMaxWeapons] = {};
    int32_t fireGroup_[2] = {-1, -1};
    PassengerSlot* passengers_[kMaxPassengers] = {};
    BoneMatrices64 matrices_;
    BonePose64 pose_;
    BoneMatrixTable bones_;
    WalkerBlend* body_ = nullptr;
    uint32_t bodyMask_[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    WalkerAnimationStates states_;
    EnergyBar* energy_ = nullptr;
    float footHeight_[kMaxFeet] = {};
    float footLowest_[kMaxFeet] = {};
    uint32_t state_ = 0;
    WalkerLegPair* legPairs_[kMaxLegPairs] = {};
    int legPairCount_ = 0;
    int footCount_ = 0;
    uint32_t footStates_ = 0;
    uint32_t splashBits_ = 0;
    float footValues_[kMaxFeet] = {};
    Rotor pendingTurn_;
    Rotor pitchRotor_;
    Rotor rollRotor_;
    float turnAngle_ = 0.0f;
    float airborneTime_ = 0.0f;
    float deathClock_ = 0.0f;
    float deathEffectClock_ = 0.0f;
    Vector3 eyeReference_{-66.6f, 66.6f, -66.6f};
    float waterClock_ = 1.0f;
    float specialTimer_ = 0.0f;
    float throttleValue_ = 0.0f;
    float throttleClock_ = -1.0f;
    bool boosting_ = false;
    bool zoomed_ = false;
    bool mapTarget_ = false;
    bool destroyed_ = false;
    bool loggedNoWalk_ = false;
    bool posePending_ = false;
    PostCollision postCollision_{this};
};
