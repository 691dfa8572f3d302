// EntityFlyer: a vehicle that flies (object kind 2). It stands landed until
// its pilot's take-off key (the jump word) or "EntityFlyerTakeOff" lifts it,
// flies from the pilot's throttle (forward axis), roll (strafe axis), yaw and
// pitch (look inputs) inside the mission's flight band, boosts on its energy
// bar (sprint word), spins and loops, and lands again with the same key. Its
// seat list holds the pilot seat, its turret seats, then its passenger seats.
// Riders and boarding soldiers read its flight state (no one boards while it
// flies); the AI reads its class's footprint (-1 while unknown) and the
// planning layer of its path requests; its cockpit view reads its forward
// speed against its class's speeds.
//
//   Entity* e = flyerClass->CreateObject(desc);     // from the pool "EntityFlyer", threads started
//   soldier->BoardVehicle(flyer);                   // the pilot seat (landed only)
//   flyer->TakeOff();                               // Landed -> TakingOff -> Flying
//   if (v->IsKindOf(EntityFlyer::kTypeId) && static_cast<EntityFlyer*>(v)->IsFlying()) ...
//   float t = flyer->GetCockpitSpeedFraction();     // 0 at minSpeed, 1 at the larger of maxSpeed and boostSpeed
//
// Each frame its Controllable thread (priority 0, group 2) runs Run (flight,
// manoeuvres, seats, weapons) and its PostCollision thread (-15, group 2) the
// water and the aim after the collision pass. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyerPathFollower.h"
#include "Source/gamesound/VehicleEngine.h"
#include "Source/vehicles/VehicleMusic.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
struct NetObjState;
class AIUnitControl;
class Aimer;
class EnergyBar;
class EntityFlyerClass;
struct FlyerFlightGroups;
struct FlyerLimits;
class GameObjectClass;
class MemoryPool;
class MountedTurret;
class Obstacle;
class PassengerSlot;
class Weapon;

class EntityFlyer : public GameObject, public Controllable, public VehicleMusic, public VehicleEngine {
    friend class EntityFlyerPathFollower;

public:
    static constexpr uint32_t kTypeId = HashName("EntityFlyer");
    static constexpr const char* kTypeName = "EntityFlyer";
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxTurrets = 8;
    static constexpr int kMaxPassengers = 4;
    static constexpr int kMaxEngineEffects = 8;
    static constexpr int kMaxBoostEffects = 12;
    static constexpr float kKillHeight = -5000.0f;
    static constexpr float kRayLength = 1024.0f;
    static constexpr uint32_t kGroundRayMask = 0x190;

    // FlyerState.
    static constexpr int32_t kFlightLanded = 0;
    static constexpr int32_t kFlightTakingOff = 1;
    static constexpr int32_t kFlightFlying = 2;
    static constexpr int32_t kFlightLanding = 3;
    static constexpr int32_t kFlightCrashing = 4;
    static constexpr int32_t kFlightWrecked = 5;

    // flyerFlags bits.
    static constexpr uint32_t kFlagRolling = 1u << 0;
    static constexpr uint32_t kFlagLooping = 1u << 1;
    static constexpr uint32_t kFlagBoosting = 1u << 2;
    static constexpr uint32_t kFlagPathFollowing = 1u << 3;
    static constexpr uint32_t kFlagLandingHeld = 1u << 5;
    static constexpr uint32_t kFlagTipLanding = 1u << 6;
    // Outside the flight band (its rider's out-of-bounds countdown runs).
    static constexpr uint32_t kStateOutOfBounds = 1u << 7;
    // Class flag (remote drone): the out-of-bounds countdown is the short one.
    static constexpr uint32_t kClassShortOutOfBounds = 0x2;

    // The pilot's words.
    static constexpr int32_t kInputTakeOff = kInputJump;
    static constexpr int32_t kInputRollMode = kInputRoll;
    static constexpr int32_t kInputBoost = kInputSprint;
    static constexpr int32_t kInputThrottleUp = kInputForward;
    static constexpr int32_t kInputManoeuvre = kInputCrouch;
    static constexpr int32_t kInputStunt = kInputSlot5;
    static constexpr int32_t kInputLoop = kInputBack;
    static constexpr int32_t kInputSpinLeft = kInputLeft;
    static constexpr int32_t kInputSpinRight = kInputRight;

    // Tool tips.
    static constexpr int32_t kTipLanded = 12;
    static constexpr int32_t kTipManoeuvre = 25;
    static constexpr int32_t kTipRefused = 26;
    static constexpr int32_t kTipBoost = 27;
    static constexpr int32_t kTipLanding = 30;

    static constexpr int32_t kNoManoeuvre = 7;
    static constexpr uint32_t kCategoryMask = 40;
    // The chase camera's look-ahead along the flight path: steady flight, and at the largest blend.
    static constexpr float kLookAheadSteady = 50.0f;
    static constexpr float kLookAheadLoose = 20.0f;
    // Split screen: the chase camera hangs this much farther back and this much lower.
    static constexpr float kSplitScreenBack = 1.5f;
    static constexpr float kSplitScreenHeight = 2.0f / 3.0f;
    // An AI pilot aims this share of its flyer target's aim size ahead along the target's flight.
    static constexpr float kFlyerTargetLead = 0.6f;
    // The ray class mask the camera of an ended remote drone backs away along.
    static constexpr uint32_t kRemoteCameraRayMask = 144;
    // The first-person model kind of a vehicle.
    static constexpr int32_t kFirstPersonVehicle = 3;

    // The after-collision task.
    class PostCollision : public Thread {
    public:
        explicit PostCollision(EntityFlyer* flyer) : flyer_(flyer) {}
        bool Run(float dt) override;

    private:
        EntityFlyer* flyer_;
    };

    // Null when the pool "EntityFlyer" is full.
    static EntityFlyer* Create(EntityFlyerClass* cls, const EntityDesc& desc);
    // `cls` need not be a flyer class (the flyer then has the root class's flight values and no seats but its own).
    EntityFlyer(GameObjectClass* cls, const EntityDesc& desc);
    ~EntityFlyer() override;
    EntityFlyer(const EntityFlyer&) = delete;
    EntityFlyer& operator=(const EntityFlyer&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t size);   // plain objects (tests, stand-in users): the general heap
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
    float GetMaxStrafeSpeed() const override;
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    void* GetVehicleEngine() override { return static_cast<VehicleEngine*>(this); }
    int32_t GetLevel(int32_t kind) const override;
    void SetNextActionTime(float seconds) override;
    bool IsWaiting() const override;
    int32_t GetObjectKind() const override { return 2; }
    float GetSeizeProgress() const override { return seizeProgress_; }
    void SetSeizeProgress(float progress) override;
    void ResetSeizeTimer() override { seizeTimer_ = 0.0f; }
    void SetSeizeEjectTimer(float seconds) override { seizeEjectTimer_ = seconds; }
    float GetSeizeEjectTimer() const { return seizeEjectTimer_; }
    ExplosionClass* GetAirExplosion() const override;
    // Alive, no loop running, and not a remote drone out of energy.
    bool IsActive() const override;
    uint32_t GetCategoryMask() const override { return kCategoryMask; }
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
    // A kill (notified with the health gone) leaves a wreck.
    void OnHealthChanged(bool notify, float delta) override;
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                    uint32_t damageFlags) override;

    // ---- CollisionObject part ----
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }

    // ---- RedSceneObject part ----
    void Render(int level, float alpha, uint32_t passFlags) override;

    // ---- Controllable part ----
    bool Run(float dt) override;
    void HandleDeath() override { OnDestroyed(); }
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    int32_t GetWeaponCount() const override;
    int32_t GetWeaponIndex(int32_t channel) const override;
    Weapon* GetWeapon(int32_t i) override { return i >= 0 && i < kMaxWeapons ? weapons_[i] : nullptr; }
    Aimer* GetAimer(int32_t i) override { return i >= 0 && i < kMaxWeapons ? aimers_[i] : nullptr; }
    EnergyBar* GetEnergyBar() override { return energy_; }
    // The manoeuvre window (GetManoeuvreWindow).
    int32_t GetStateNumber() const override { return GetManoeuvreWindow(); }
    // The class's pitch turn factor.
    float GetSlowTurnRate() const override;
    void SetWeaponIndex(int32_t index, int32_t channel) override;
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;
    void CreateController() override;
    void UpdateAI(float dt) override;

    // ---- Trackable part ----
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) override;
    void GetZoom(float* out) override;
    void GetFieldOfView(float* out, float aspect) override;
    // In a networked game the pilot's motion blur; a cockpit view's model follows the eye.
    void UpdateView(float dt) override;
    CameraSettings* GetCameraSettings() override;
    // Hidden from a gunner or a pilot looking through a zoomed sight.
    bool IsVisibleTo(int32_t playerIndex) override;
    bool CanToggleFirstPerson() override { return !IsViewToggleBlocked(); }
    // The view may not change between chase and cockpit while a manoeuvre runs.
    bool IsViewToggleBlocked() const { return IsManoeuvring(); }

    // ---- Flight ----
    int32_t GetFlightState() const { return flightState_; }
    void SetFlightState(int32_t state) { flightState_ = state; }
    bool IsFlying() const { return flightState_ == kFlightFlying; }
    // The mission script's commands (also the pilot's key and the AI).
    void TakeOff();
    void Land();
    void InitAsFlying();
    void InitAsLanded();
    // What the landing-region manager sets each frame while the flyer is inside a landing region (0..1).
    void SetLandingRegionWeight(float weight);
    float GetLandingWeight() const { return landingWeight_; }
    // The speeds that hold now (inside a landing region: max at most 60, cruise at most 20, min 0.2 x min up to 10).
    float MinSpeed() const;
    float CruiseSpeed() const;
    float MaxSpeed() const;
    float GetCommandedSpeed() const { return commandedSpeed_; }
    float GetGear() const { return gear_; }
    float GetGroundHeight() const { return groundHeight_; }
    const Vector3& GetAngularRate() const { return angularRate_; }
    float GetVisualPitch() const { return visualPitch_; }
    float GetVisualBank() const { return visualBank_; }
    float GetVisualPitchLag() const { return visualPitchLag_; }
    float GetVisualBankLag() const { return visualBankLag_; }
    float GetDriftLateral() const { return driftLateral_; }
    float GetDriftVertical() const { return driftVertical_; }
    float GetSmoothedRoll() const { return smoothedRoll_; }
    float GetLastPitchInput() const { return lastPitchInput_; }
    float GetLastYawInput() const { return lastYawInput_; }
    float GetLevelTimer() const { return levelTimer_; }
    float GetStateTimer() const { return stateTimer_; }
    float GetEffectiveLandingHeight() const { return effectiveLandingHeight_; }
    void SetEffectiveLandingHeight(float h);
    // The flight frame: the world matrix without the shown pitch and bank.
    Matrix4 FlightMatrix() const;
    // turn * frame for the 3x3 rows of a rotation (its last row and column those of the identity).
    static Matrix4 TurnedFrame(const float (&turn)[3][3], const Matrix4& frame);
    // The roll input after the 0.3 dead zone (the stand-alone form of the input step).
    static float RollDeadZone(float roll);

    // ---- Boost, energy and manoeuvres ----
    void StartManoeuvre(int32_t kind);
    void StartRoll(float delta);
    void StartLoop(float delta);
    bool IsManoeuvring() const { return (flyerFlags_ & (kFlagRolling | kFlagLooping)) != 0; }
    bool IsBoosting() const { return (flyerFlags_ & kFlagBoosting) != 0; }
    int32_t GetManoeuvre() const { return manoeuvre_; }
    // 0 closed, 1 open, 2 open for the loop manoeuvres.
    int32_t GetManoeuvreWindow() const;
    float GetManoeuvreWindowTime() const { return manoeuvreWindow_; }
    const Vector3& GetSpinDirection() const { return spinDir_; }
    void SetSpinDirection(const Vector3& d) { spinDir_ = d; }
    float GetRollAngle() const { return rollAngle_; }
    float GetLoopAngle() const { return loopAngle_; }
    float GetRollTarget() const { return rollTarget_; }
    float GetLoopTarget() const { return loopTarget_; }
    Vector3 GetSpin() const;

    // ---- Path following ----
    EntityPathFollower& GetPathFollower() { return follower_; }
    // Flag bit 3: the path follower flies the flyer while it flies unstunned and without a manoeuvre.
    bool IsPathFollowing() const { return (follower_.GetFlags() & FlyerPathFollower::kEnabled) != 0; }
    void SetPathFollowing(bool on);
    // The speed the follower is asked for: a slow wave between its two path speeds, on a phase of the flyer's own.
    float PathSpeed() const;

    // ---- Escorting (the flying agent's) ----
    bool IsEscorting() const { return escorting_; }
    GameObject* GetEscortVehicle() { return escortVehicle_.Get(); }
    const Vector3& GetEscortPoint() const { return escortPoint_; }
    // Escorts the vehicle from the point it is at (starting the escort, or moving it on to another vehicle).
    void SetEscort(GameObject* vehicle, const Vector3& point);
    void StopEscort();
    // The mission time before which a flyer that is not escorting tries no escort.
    float GetEscortRetryTime() const { return escortRetry_; }
    void SetEscortRetryTime(float time) { escortRetry_ = time; }

    // ---- Seats, weapons, effects ----
    EntityFlyerClass* GetFlyerClass() const { return class_; }
    int32_t GetTurretCount() const { return turretCount_; }
    MountedTurret* GetTurret(int i) const { return i >= 0 && i < turretCount_ ? turrets_[i] : nullptr; }
    int32_t GetPassengerCount() const;
    PassengerSlot* GetPassenger(int i) const { return i >= 0 && i < kMaxPassengers ? passengers_[i] : nullptr; }
    // The rider of the pilot seat (null when empty).
    Controllable* GetPilot() const;
    // The local view (0 or 1) of the player piloting it, where this machine shows that player; else -1.
    int32_t GetLocalViewSlot() const;
    bool IsZoomed() const { return zoomed_; }
    // The object the chase camera looks at (the tow cable sets and clears it).
    void SetLookTarget(GameObject* object);
    GameObject* GetLookTarget() { return lookTarget_.Get(); }
    void CreateEngineEffects();
    void RemoveEngineEffects();
    void RemoveBoostEffects();
    OvEffectObject* GetEngineEffect(int i) { return i >= 0 && i < kMaxEngineEffects ? engineFx_[i].Get() : nullptr; }
    OvEffectObject* GetBoostEffect(int i) { return i >= 0 && i < kMaxBoostEffects ? boostFx_[i].Get() : nullptr; }
    float GetBoostLevel() const { return boostLevel_; }
    // The take-off and landing dust effects placed so far.
    int32_t GetDustCount() const { return dustCount_; }
    PostCollision& GetPostCollision() { return postCollision_; }
    const BoneMatrixTable& GetBones() const { return bones_; }
    // Where the pilot sits: the class's fire point (its bone and matrix) through the world matrix.
    Matrix4 SeatMatrix() const;
    // The chase camera's look-ahead for a blend (0..0.48): 50 in steady flight, closing to 20.
    static float LookAhead(float blend);
    // The frame of the class's take-off clip the model is drawn with: (frames - 1) x gear; -1 without the clip.
    float GetGearFrame() const { return gearFrame_; }
    // The gear as drawn `fraction` (0..1) of the way from the last update to the next: while taking off or landing
    // it trails the stepped value by (1 - fraction) of that update's step; clamped to 0..1.
    float GetRenderedGear(float fraction) const;
    // Without a take-off clip, the fins clip's frames: the yaw input + 4, blended with the yaw input + 1 (above
    // cruise speed) or + 7 (below) by the weight, which grows from 0 at cruise to 1 at the top or least speed.
    void FinsFrames(float* frame, float* blendFrame, float* weight) const;

    // ---- What riders' views and the AI read ----
    uint32_t GetStateFlags() const { return flyerFlags_; }
    void SetStateFlags(uint32_t flags) { flyerFlags_ = flags; }
    uint32_t GetFlyerClassFlags() const { return classFlags_; }
    void SetFlyerClassFlags(uint32_t flags) { classFlags_ = flags; }
    bool HasShortOutOfBoundsCountdown() const { return (classFlags_ & kClassShortOutOfBounds) != 0; }
    float GetClassFootprintWidth() const { return footprintWidth_; }
    float GetClassFootprintLength() const { return footprintLength_; }
    // Sizes that are not finite or not above 0 count -1 (unknown).
    void SetClassFootprint(float width, float length);
    // The slot of its planner obstacle (made at Initialize, released at death).
    Obstacle** GetObstacleSlot() { return &obstacle_; }
    const Obstacle* GetObstacle() const { return obstacle_; }
    // The layer its path requests plan in (0 unless set).
    int32_t GetPlanningLayer() const { return planningLayer_; }
    void SetPlanningLayer(int32_t layer) { planningLayer_ = layer; }
    // Velocity along the forward axis, units/s (the flight update's forwardSpeed).
    float GetForwardSpeed() const { return forwardSpeed_; }
    void SetForwardSpeed(float speed) { forwardSpeed_ = speed; }
    // The class's speeds as its cockpit reads them (copied from the class; a test may set them).
    void SetClassSpeeds(float minSpeed, float maxSpeed, float boostSpeed);
    float GetMinSpeed() const { return minSpeed_; }
    float GetClassMaxSpeed() const { return maxSpeed_; }
    float GetBoostSpeed() const { return boostSpeed_; }
    // The class's acceleration, units/s^2 (copied from the class; a test may set it).
    float GetClassMaxAcceleration() const { return maxAcceleration_; }
    void SetClassMaxAcceleration(float acceleration) { maxAcceleration_ = acceleration; }
    // (forwardSpeed - minSpeed) / (max(maxSpeed, boostSpeed) - minSpeed) within 0..1; 0 when that range is
    // empty or a value is not finite.
    float GetCockpitSpeedFraction() const;

protected:
    // The per-frame flight steps (EntityFlyerFlight.cpp).
    bool RunFlight(float dt);
    bool UpdateAfterCollision(float dt);
    // The pose history's step of a tick (a client's mirror): true when the
    // display-side work of this step goes on.
    bool RecordNetPose(float dt);
    // On a client the pose its history shows, else the world matrix.
    const Matrix4& GetDisplayMatrix() const override;

private:
    // One run of the replicated flight block over the class's groups (when `flight` is given; the
    // boost bit first when `boost`) and the path state over the class's ranges (when `path` is), and
    // the 3-bit flight state read (FlyerReplication.cpp).
    void WriteFlightRun(BitStream& stream, const FlyerFlightGroups* flight, bool boost, const FlyerLimits* path) const;
    void ReadFlightRun(BitStream& stream, const FlyerFlightGroups* flight, bool boost, const FlyerLimits* path);
    void ReadFlightState(BitStream& stream);
    void BuildSeats(const EntityDesc& desc);
    void BuildWeapons();
    void SetUpGearPose();
    void UpdateGearPose();
    void SelectInitialWeapons();
    void FireLandedEvent();
    void Touchdown();
    // Who the flyer's own kills and blasts are owed to: its pilot's character, the flyer, its team and class.
    DamageOwner PilotOwner() const;
    // Every rider of every seat gets out.
    void EjectOccupants();
    bool HasLandingRegions() const;
    // Run steps.
    bool RunRemoteDrone(float dt);
    bool RunDeath(float dt);
    void UpdateAbandonment();
    void UpdateEnergy(float dt);
    void UpdateBoost(float dt, float throttle);
    void UpdateManoeuvreWindow(float dt);
    void TurnFactors(float pitch, float yaw, float* pitchFactor, float* yawFactor, float* pitchAmp, float* yawAmp);
    void UpdateSeize(float dt);
    void UpdateRollManoeuvre(float dt);
    void UpdateLoopManoeuvre(float dt, Matrix4* flight);
    void ResetRoll();
    void ResetLoop();
    void UpdateSpinDirection();
    void ManoeuvreTriggers(float* pitch, float* yaw);
    void UpdateStun(float dt);
    bool RunPathFollowing(float dt);
    void EndRun(float dt, float pitch, float yaw);
    bool PilotCarriesFlag() const;
    // The class's path-follower keys make its AI-piloted and pilotless flyers fly the level's paths.
    bool FollowsPaths() const;
    SteeringContext PathContext() const;
    void UpdateEvasion(AIUnitControl& control);
    void UpdateBurstFire(AIUnitControl& control, float dt);
    bool DetourAround(const Vector3& target, Vector3* point);
    void StateStep(float dt, bool takeOffPressed, const Matrix4& flight);
    void UpdateSpeed(float dt, float throttle);
    void UpdateDrift();
    void MoveGround(float dt, const Matrix4& flight, float throttle, float pitch, float yaw, float pitchFactor,
                    float yawFactor);
    void MoveFlying(float dt, Matrix4* flight, float throttle, float roll, float pitch, float yaw, float pitchFactor,
                    float yawFactor, float pitchAmp, float yawAmp);
    void MoveCrashing(float dt, const Matrix4& flight, float throttle, float pitch, float yaw, float pitchFactor,
                      float yawFactor);
    void VisualAngles(float dt, const Matrix4& flight, float pitchBase, float bankBase, float speedScale);
    void Integrate(float dt, const Matrix4& flight);
    void UpdateSeats();
    void UpdateToolTips(bool takeOffPressed);
    void UpdateEngineEffects();
    // An instance of the effect class attached at the hardpoint (or the offset in the flyer's frame), emitting at
    // `emission` when it is a particle emitter; null when none can be had.
    OvEffectObject* AttachEffect(uint32_t effectHash, uint32_t hardpoint, const Vector3& offset, float emission);
    void UpdateBoostEffects();
    void UpdateObstacle();
    void UpdateEngineSound(float dt);
    void UpdateSpaceDust();
    void RequestMotionBlur();
    // The camera of an ended remote drone: it stays, backing away while it is too close in front of the drone.
    void ComputeRemoteEndCamera(Matrix4* camera, float dt);
    bool RemoteDroneEnded() const;
    // The after-collision steps: water, aim, the pilot in his seat.
    void UpdateWater();
    void UpdateAim();
    void SeatPilot(float dt);
    void PlaceDust();
    float CastDown(const Vector3& from, Vector3* normal, CollisionObject** hit) const;
    void ImpactDamage(float vn, const Vector3& n, GameObject* other, float maxHealth);
    void TurnFrameFrom(const Vector3& n);
    bool DriverIsPlayer() const;
    float HealthFraction() const;
    void CopyClassValues();

    EntityFlyerClass* class_;
    Vector3 velocity_{0, 0, 0};
    Vector3 angularRate_{0, 0, 0};   // pitch, yaw, roll rates about the flight frame's right, up, forward
    float commandedSpeed_ = 0.0f;
    float driftLateral_ = 0.0f;
    float driftVertical_ = 0.0f;
    int32_t flightState_ = kFlightLanded;
    float gear_ = 0.0f;
    float frameTime_ = 0.0f;   // the time step of the last update (render interpolation)
    float visualPitch_ = 0.0f;
    float visualPitchLag_ = 0.0f;
    float visualBank_ = 0.0f;
    float visualBankLag_ = 0.0f;
    // The last flight frame and the world matrix and angles it came from (reused while they are bit for bit the same:
    // the after-collision step and the next frame's run ask for the same one).
    struct FlightFrameCache {
        Matrix4 world;
        float angles[2] = {0.0f, 0.0f};
        Matrix4 flight;
        bool valid = false;
    };
    mutable FlightFrameCache flightFrame_;
    float rollAngle_ = 0.0f;
    float rollTarget_ = 0.0f;
    float loopAngle_ = 0.0f;
    float loopTarget_ = 0.0f;
    Vector3 spinDir_{0, 0, 0};
    int32_t manoeuvre_ = kNoManoeuvre;
    float lastPitchInput_ = 0.0f;
    float lastYawInput_ = 0.0f;
    uint32_t flyerFlags_ = 0;
    uint32_t classFlags_ = 0;
    float forwardSpeed_ = 0.0f;
    float landingWeight_ = 0.0f;
    float effectiveLandingHeight_ = 0.0f;
    float levelTimer_ = 15.0f;
    float smoothedRoll_ = 0.0f;
    float stateTimer_ = 0.0f;
    float manoeuvreWindow_ = -1.0f;
    uint8_t stuntWindow_ = 0;
    float stunTime_ = 0.0f;
    float stunStep_ = 0.0f;
    float stunCooldown_ = 0.0f;
    EnergyBar* energy_ = nullptr;
    float groundHeight_ = 0.0f;
    Vector3 groundNormal_{0, 1, 0};
    PassengerSlot* passengers_[kMaxPassengers] = {};
    MountedTurret* turrets_[kMaxTurrets] = {};
    uint8_t turretCount_ = 0;
    Aimer* aimers_[kMaxWeapons] = {};
    Weapon* weapons_[kMaxWeapons] = {};
    int32_t activeWeapon_[2] = {-1, -1};
    PostCollision postCollision_{this};
    BoneMatrixTable bones_;
    BoneMatrices32 poseMatrices_;
    BonePose32 pose_;
    AnimationChannel32 gearChannel_;
    AnimationChannel32 finsChannel_;
    bool poseReady_ = false;
    float gearFrame_ = -1.0f;
    KtlHandleRef<OvEffectObject> engineFx_[kMaxEngineEffects];
    KtlHandleRef<OvEffectObject> boostFx_[kMaxBoostEffects];
    KtlHandleRef<GameObject> lookTarget_;
    KtlHandleRef<GameObject> escortVehicle_;
    Vector3 escortPoint_{0, 0, 0};
    float escortRetry_ = 0.0f;
    bool escorting_ = false;
    SoundInstance manoeuvreSound_;
    EntityFlyerPathFollower follower_;
    float retargetTimer_ = 0.0f;
    float burstTimer_ = 6.0f;
    Vector3 detour_{0, 0, 0};
    bool hasDetour_ = false;
    float detourCheckTime_ = -1.0f;
    float boostLevel_ = 0.0f;
    float speedFraction_ = 0.0f;
    int32_t dustCount_ = 0;
    float seizeProgress_ = 0.0f;
    float seizeTimer_ = -1.0f;
    float seizeEjectTimer_ = 0.0f;
    float nextActionTime_ = 0.0f;
    float cameraBlend_ = 0.0f;
    Obstacle* obstacle_ = nullptr;
    int32_t planningLayer_ = 0;
    float footprintWidth_ = -1.0f;
    float footprintLength_ = -1.0f;
    float minSpeed_ = 10.0f;
    float maxSpeed_ = 30.0f;
    float boostSpeed_ = 0.0f;
    float maxAcceleration_ = 0.0f;
    uint32_t serial_ = 0;   // a per-object number (the path speed's phase)
    bool mapTarget_ = false;
    bool zoomed_ = false;
    bool destroyed_ = false;
    bool fromPool_ = false;
};

// The flyer's bounds flags (what the soldiers' out-of-bounds countdown reads).
bool IsFlyerFlaggedOutOfBounds(const GameObject* object);
bool HasShortOutOfBoundsCountdown(const GameObject* object);
