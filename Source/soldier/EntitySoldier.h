// EntitySoldier: the game object of every infantry unit, made by an
// EntitySoldierClass. It is a GameObject and the Controllable of its own
// seat, carries up to eight weapons with an aimer, a stamina bar, head and
// torso bodies in its own collision model (with the class's posture bodies)
// and a movement state that only SetState changes.
//
//   auto* s = static_cast<EntitySoldier*>(soldierClass->CreateObject(desc));   // null: the pool is full
//   s->Initialize();                          // controllers, hero music and voice
//   s->SetState(SoldierState::Jump);          // false when refused
//   delete s;                                 // back to the pool "EntitySoldier"
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/MeshGatherCache.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/PlayableEntitySounds.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/TimedChannels.h"
#include "Source/soldier/SoldierState.h"
#include "Source/gamesound/VehicleEngine.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class BoneMatrixTable;
class Character;
class ContactPlanes;
class EnergyBar;
class Ordnance;
class Entity;
class EntityClass;
class AIUnitControl;
class EntitySoldierClass;
class FoleyFXSoldier;
class GameModel;
class RedShadingPose;
class SoldierAnimatorLowRes;
class SkarrowData;
class SoldierAnimator;
class TentacleSimulator;
class Weapon;

class EntitySoldier : public GameObject, public Controllable, public PlayableEntitySounds, public VehicleEngine {
    SK_ENTITY_TYPE(EntitySoldier, GameObject)

    static constexpr int kMaxWeapons = 8;
    static constexpr uint32_t kComboAnimationDefault = 0x144EBF32u;
    static constexpr uint32_t kHeroVoiceSoundProperty = 0x6A9D502Cu;
    static constexpr int kMaxCloths = 8;
    static constexpr int kClassEffects = 8;
    static constexpr int kBurnEffects = 5;

    // Memory from the pool "EntitySoldier"; null when the pool is full.
    static EntitySoldier* Create(EntitySoldierClass* cls, const EntityDesc& desc);
    // Soldiers live in the pool: `new (std::nothrow)` takes an element (null
    // when full) and delete gives it back.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static uint32_t GetPoolInUse();

    EntitySoldier(EntitySoldierClass* cls, const EntityDesc& desc);
    ~EntitySoldier() override;

    void Initialize() override;
    // The death: the controllable's death handling runs at once; the soldier
    // is deleted by the scheduler on its next step, never inside its death.
    void OnDestroyed() override;
    // The soldier's own task: first-person state; a soldier removed without a
    // death lets its character go; a dead one ends (and is deleted).
    bool Run(float timeStep) override;
    bool SetState(SoldierState newState);
    void StartMeleeCombo(const Vector3& direction, int32_t combo);
    bool IsThrownOrTumbling() const { return state_ == SoldierState::Thrown || state_ == SoldierState::Tumble; }
    // The soldier's draw in a view (the scene manager's call): RenderPose.
    void Render(int level, float alpha, uint32_t passFlags) override { RenderPose(level, alpha, passFlags); }
    // Draws the soldier at its detail level (0 full, 1 low), fade alpha (0..1) and render flags.
    void RenderPose(int lowDetail, float alpha, uint32_t flags);
    // The weapon whose bank and action the animation uses (null: none).
    Weapon* GetHandWeapon();
    // The alpha after the dead fade of the view's player (-1: not drawn), and after the near fade at the
    // render matrix before the current camera.
    float FadeForView(int32_t viewPlayer, float alpha) const;
    float NearFade(const Matrix4& render, float alpha) const;
    // The animation slot of the hand weapon's action the last draw stored, and its time.
    int32_t GetActionSlot() const { return actionSlot_; }
    float GetActionSlotTime() const { return actionSlotTime_; }
    // The body colour of the last draw (grey brightness, alpha).
    uint32_t GetLastBodyColour() const { return lastBodyColour_; }
    // The soldier's shading states (invisibility, skins), made on first use; null when none could be had.
    RedShadingPose* GetShadingPose();
    float GetMaxTurnRate() const;

    // Shared by the GameObject and Controllable parts.
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }
    const BoneMatrixTable* GetPose() const override;
    MeshGatherCache* GetMeshGatherCache() override { return &meshGatherCache_; }
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override { velocity_ = v; }
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;
    int32_t GetWeaponCount() const override;
    // ---- Weapon channels and spawn seats (character spawning) ----
    // The channel (0 or 1) the class gives weapon `slot`; 0 outside the slots.
    int32_t GetChannelOfWeapon(int32_t slot) const override;
    // ---- Vehicles and seats ----
    // A free seat of kind 3 (remote) or of kind 2 or 4 the soldier may take; a remote terminal answers for
    // its unit; a flying flyer and a vehicle whose damage timer runs refuse.
    bool CanRemoteControl(GameObject* object) override;
    bool CanBoardVehicle(GameObject* object) override;
    // Takes the first such seat (terminal and flight not asked).
    bool BoardVehicle(GameObject* vehicle) override;
    // Takes the seat as its occupant (always true); a current occupant first moves to another seat or,
    // failing that, leaves the vehicle. Out of the world (collision, threads, scene, map) while seated.
    bool EnterSeat(Controllable* seat);
    // To the next (forward) or previous free seat of the vehicle, or one an AI is pushed out of by a player;
    // refused while remote-controlling or firing; from a passenger slot other passenger slots are skipped.
    bool ChangeSeat(bool forward) override;
    // Out of the seat: the exit spot (with findExitSpot), an AI moved up into the seat (promoteAI), 85 % of
    // the vehicle's velocity plus 4 m/s away from it, back in the world with a controller.
    bool LeaveVehicle(bool promoteAI, bool findExitSpot) override;
    // Remote control through a terminal; the unit controlled before is returned to while it lives.
    bool BeginRemoteControl(GameObject* object) override;
    bool EndRemoteControl() override;
    Controllable* GetPreviousRemote();
    // The rider update the vehicle runs every frame (argument: the velocity; bank: the seat index, -1 when
    // not placed; flag: seated; the three pose values).
    void UpdateWeapons(const Matrix4& matrix, void* argument, int32_t seatIndex, bool seated, float pose0,
                       float pose1, float pose2, float dt) override;
    float GetPendingAnimation(int32_t i) const { return i >= 0 && i < 3 ? pendingAnimation_[i] : -1.0f; }
    uint32_t GetLastStateTick() const { return lastStateTick_; }
    // The use button's object: the enterable vehicle (or a terminal's unit) touching the soldier that the aim
    // ray meets first; with onlyFind false it is boarded and answered only then. seatTip: the boarding tip
    // is the first one (10), not 11.
    GameObject* FindUsableVehicle(bool onlyFind, bool* seatTip);
    // Held by an animated prop (SoldierPropHold.cpp): seized, the soldier leaves its collision list for the
    // animated one and its first-person model is reset; with switchView a player's view blends to the held
    // view. While held its own frame and physics step leave it where the prop's hold puts it, playing the
    // hold's extra animation; the hold ends at its death or when no hold came for kPropHoldTimeout.
    static constexpr float kPropHoldTimeout = 0.5f;
    bool BeginPropHold(bool switchView);
    void TakePropHold(const Matrix4& matrix, int32_t animation, float dt);
    void EndPropHold();
    bool IsHeldByProp() const { return heldByProp_; }
    bool IsHeldViewSwitched() const { return heldView_; }
    // ---- end of vehicles and seats ----
    // ---- end ----
    int32_t GetWeaponIndex(int32_t channel) const override;
    Weapon* GetWeapon(int32_t slot) override { return slot >= 0 && slot < kMaxWeapons ? weapons_[slot] : nullptr; }
    EnergyBar* GetEnergyBar() override { return energy_; }
    void SetWeaponIndex(int32_t slot, int32_t channel) override;
    Aimer* GetAimer(int32_t) override { return &aimer_; }
    // A player's controller (the soldier becomes the player's view) or, off
    // a multiplayer client, an AI one; from the controller pools, none when full.
    void CreateController() override;
    // The AI's requests turned into commands and control axes; far from every
    // camera an AI soldier skips every other frame (its weapons and aimer too).
    void UpdateAI(float dt) override;
    void OnAIStopped() override;
    // The AI's squad check found three soldiers around it fighting (UnitAgent::IsSquadEngaged).
    void OnSquadEngaged();
    uint32_t GetSquadEngagedCount() const { return squadEngagedCount_; }
    void GetAimLimits(float* pitchMin, float* pitchMax, float* yawMin, float* yawMax) override;
    // To Stand with 1.9 m of headroom from Crouch or Prone (prone then crouches
    // instead); the landing lock by the state left; the body levelled.
    bool TryStand() override;
    bool TryCrouch() override;
    // The current weapon's answer; false without one.
    // A shot reaching the soldier: its selected current weapon may take it (a blade's block).
    bool WeaponQuery(Ordnance* shot, const Vector3& point, const Vector3& direction) override;

    EntitySoldierClass* GetSoldierClass() const { return soldierClass_; }
    SoldierState GetState() const { return state_; }
    SoldierState GetPreviousState() const { return previousState_; }
    float GetStateTime() const { return stateTime_; }
    void AdvanceStateTime(float dt) { stateTime_ += dt; }
    // 0 stand, 1 crouch, 2 prone.
    int32_t GetPosture() const { return (weaponSelect_ >> 6) & 3; }
    int32_t GetCurrentWeaponSlot() const;
    int32_t GetActiveChannel() const { return (weaponSelect_ >> 4) & 3; }
    Weapon* GetCurrentWeapon();
    int32_t GetChannelWeapon(int32_t channel) const { return channel == 0 || channel == 1 ? channelWeapon_[channel] : -1; }
    CollisionModel& GetOwnCollisionModel() { return collisionModel_; }
    SkarrowData* GetSkarrowData() const { return skarrowData_; }
    void SetStandingOn(GameObject* object) { standingOn_.Set(object); }
    GameObject* GetStandingOn() { return standingOn_.Get(); }
    int32_t GetComboIndex() const { return comboIndex_; }
    uint32_t GetComboAnimation() const { return comboAnimation_; }
    float GetStaggerTime() const { return staggerTime_; }
    uint8_t GetControlFlags() const { return controlFlags_; }
    const Vector3& GetMeleeDirection() const { return meleeDirection_; }
    float GetJetFuel() const { return jetFuel_; }
    const Vector3& GetEyePoint() const { return eyePoint_; }
    SoundInstance& GetComboLoop() { return comboLoop_; }
    const GameMusic& GetLocalHeroMusic() const { return localHeroMusic_; }
    const GameMusic& GetOtherHeroMusic() const { return otherHeroMusic_; }
    const SoundInstance& GetBreathLoop() const { return breathLoop_; }
    const SoundInstance& GetLowHealthLoop() const { return lowHealthLoop_; }

    // ---- Movement commands, the frame update, aim ray and zoom ----
    // Commands answer true when done (or already so), false when refused.
    bool TryProne() override { return false; }   // soldiers never lie down by command
    // By the movement state: 1.5 crouched, 2 prone, sprinting or jumping, 3 rolling, else 1.
    float GetPostureFactor() const override;
    bool TryJump() override;
    bool TryRoll() override;
    bool TrySprint() override;
    bool StopSprint() override;
    bool TryJetJump() override;
    bool StopJet() override;
    // The stamina-paying forms; a refused command gives the stamina back.
    bool JumpWithEnergy();
    bool RollWithEnergy();
    bool SprintIfRested();
    // Stick tests on the clamped move axes.
    bool SprintStickTest(float forward, float strafe) const;
    static bool RollStickTest(float forward, float strafe);
    // The soldier's frame (its Controllable task): false deletes the soldier.
    bool Update(float dt);
    // Eye point, aim direction, aim ray and aimer points; the zoom of a player's weapon.
    void UpdateAimRay(float dt);
    void UpdateZoom(float dt);
    // Kicks the view: ten times `pitch` as kick speed, `hold` into the lasting weight.
    void AddViewKick(float pitch, float hold) override;

    // Aim record handed to the first-person view.
    struct AimRecord {
        Vector3 start;
        Vector3 end;
        int32_t zoomStep = 0;
        float traceDistance = 60.0f;   // of the last traced aim ray
    };
    const AimRecord& GetAimRecord() const { return aimRecord_; }
    void SetZoomStep(int32_t step) { aimRecord_.zoomStep = step; }
    static constexpr uint16_t kFootJumped = 1u << 6;
    static constexpr uint16_t kFootRolled = 1u << 7;
    void SetOnGround(bool on) {
        moveFlags_ = static_cast<uint8_t>(on ? moveFlags_ | kMoveOnGround : moveFlags_ & ~kMoveOnGround);
    }
    float GetEnergy() const;
    float GetEyeBlendTime() const { return eyeBlendTime_; }
    int32_t GetEyePosture() const { return eyePosture_; }
    void SetStagger(float seconds, uint8_t flags) {
        staggerTime_ = seconds;
        controlFlags_ = static_cast<uint8_t>((controlFlags_ & ~0x3C) | (flags & 0x3C));
    }
    // The soldier skips this AI frame (the AI update's mark); its time runs into the next.
    void SetSkipFrame(bool skip) { viewFlags_ = static_cast<uint8_t>(skip ? viewFlags_ | 0x40 : viewFlags_ & ~0x40); }
    float GetSpareTime() const { return spareTime_; }
    bool IsSkipFrame() const { return (viewFlags_ & 0x40) != 0; }
    float GetAISpareTime() const { return aiSpareTime_; }
    // The wanted jump direction of an AI soldier (the AI's unit control writes it; zero: none).
    void SetAIJumpDirection(const Vector3& d) { aiJumpDirection_ = d; }
    void SetAIMoveDirection(const Vector3& d) { aiMoveDirection_ = d; }
    // ---- end of movement commands, frame update, aim ray and zoom ----

    // ---- Locomotion, collision response and body points ----
    // moveFlags bits.
    static constexpr uint8_t kMoveOnGround = 0x02;
    static constexpr uint8_t kMoveBlasted = 0x08;
    static constexpr uint8_t kMoveAirborneTimer = 0x80;
    // collisionOutcome values.
    static constexpr uint8_t kOutcomeNone = 0, kOutcomeSolid = 1, kOutcomeBlocked = 2;
    static constexpr float kGravity = 18.0f;

    // Runs the soldier's post-collision step after the collision pass.
    class PostCollision : public Thread {
    public:
        explicit PostCollision(EntitySoldier* soldier) : soldier_(soldier) {}
        bool Run(float dt) override;

    private:
        EntitySoldier* soldier_;
    };

    // Yaw rate (rad/s) for a turn input.
    float GetTurnSpeed(float input) const;
    // The three integrators: velocity toward targets (ground, hover) or by
    // accelerations (air), then the move and turn through the collision object.
    void MoveOnGround(float dt, float forwardTarget, float strafeTarget, float yawRate, float acceleration);
    void MoveInAir(float dt, float yawRate, float forwardAcceleration, float strafeAcceleration);
    void MoveHover(float dt, float forwardTarget, float strafeTarget, float yawRate, float acceleration);
    // Near the start of the update: riding a moving object, or a creature's ground tilt.
    void UpdateRidingAndTilt(float dt);
    // Stamina for the frame (before the state switch).
    void UpdateStamina(float dt);
    // Jet fuel grows outside the jet states.
    void RegainJetFuel(float dt);
    // The movement half of the state switch: the state's integrator with the
    // weapon's override, jet fuel drain, soft ceiling and the airborne timer of
    // the grounded states. Axes and yaw that are not finite read as 0.
    void MoveByState(float dt, float forward, float strafe, float yaw);
    // The state changes that follow from ground contact and time (landings,
    // tumbling, getting up, the end of a roll or combo); MoveByState ends with it.
    void RunAutomaticTransitions();
    // (frames - 1) / 30 s of a class animation; 0 when it is not loaded.
    float GetAnimationSeconds(const char* name) const;
    // The object that replaces gravity (null: none); restarts the chase camera's blend on a change.
    void SetTether(Ordnance* object);
    Ordnance* GetTether() const { return tether_; }
    // Collision bounds and height by posture; the response to one contact;
    // the step after all contacts of a frame (always true).
    float GetHeight() const override;
    void UpdateBounds() override;
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    virtual bool PostCollisionStep(float dt);
    // StartAnimation starts it at priority -15 of the soldier's group, after the collision pass.
    PostCollision& GetPostCollision() { return postCollision_; }
    // A hit or blast: velocity set or added, then stagger, throw or tumble by state.
    void ApplyImpulse(const Vector3& direction, float magnitude, bool set) override;
    // matrix = matrix x a x b, rebuilt upright around the up row it had.
    void RideMatrix(Matrix4& matrix, const Matrix4& a, const Matrix4& b);
    bool BeThrown() { return SetState(SoldierState::Thrown); }
    // The posture's collision shape (head and torso primitives, posture bodies).
    void SetPostureCollision(int32_t posture);
    // Weapon pose, legs, gait and the head and torso primitives for the frame.
    void UpdateBodyPoints(float dt);
    // Under water: no firing, drowning, water foley and splashes.
    void UpdateWater(float dt);

    const Vector3& GetGroundNormal() const { return groundNormal_; }
    void SetGroundNormal(const Vector3& n) { groundNormal_ = n; }
    const Vector3& GetWallPush() const { return wallPush_; }
    void SetWallPush(const Vector3& v) { wallPush_ = v; }
    const Vector3& GetFeetNormal() const { return feetNormal_; }
    uint8_t GetFeetContactCount() const { return feetContactCount_; }
    uint8_t GetMoveFlags() const { return moveFlags_; }
    void SetMoveFlags(uint8_t flags) { moveFlags_ = flags; }
    bool IsOnGround() const { return (moveFlags_ & kMoveOnGround) != 0; }
    uint8_t GetViewFlags() const { return viewFlags_; }
    void SetViewFlags(uint8_t flags) { viewFlags_ = flags; }
    void SetControlFlags(uint8_t flags) { controlFlags_ = flags; }
    void SetStaggerTime(float t) { staggerTime_ = t; }
    void SetStateTime(float t) { stateTime_ = t; }
    int32_t GetStandingOnBody() const { return standingOnBody_; }
    const Vector3& GetStandingOnVelocity() const { return standingOnVelocity_; }
    const Matrix4& GetPlatformLocalMatrix() const { return platformLocalMatrix_; }
    uint8_t GetCollisionOutcome() const { return collisionOutcome_; }
    const Matrix4& GetPreviousMatrix() const { return previousMatrix_; }
    void SetPreviousMatrix(const Matrix4& m) { previousMatrix_ = m; }
    float GetAnimationHold() const { return animationHold_; }
    // The weapon pose: held 2.5 s (on) or ended; a hold of t seconds (none unless t > 0).
    void SetWeaponPoseHold(bool on) { animationHold_ = on ? 2.5f : 0.0f; }
    void ClearAIHold() override { SetWeaponPoseHold(false); }
    void SetAnimationHold(float seconds) { animationHold_ = seconds > 0.0f ? seconds : 0.0f; }
    int32_t GetAnimationBank() const { return animationBank_; }
    float GetLowerBodyAngle() const { return lowerBodyAngle_; }
    uint8_t GetHitFlags() const { return hitFlags_; }
    // The Controllable's turn blend (0..1) and zoom flag (a zoom step other than 0).
    float GetTurnBlend() const { return turnBlend_; }
    void SetTurnBlend(float blend) { turnBlend_ = blend; }
    bool IsZoomed() const { return aimRecord_.zoomStep != 0; }
    // The player's input mode of the frame (full turn rate).
    bool IsPlayerInputMode() const { return playerInputMode_; }
    void SetPlayerInputMode(bool on) { playerInputMode_ = on; }
    float GetDrownTimer() const { return drownTimer_; }
    float GetAimPitch() const { return aimPitch_; }
    void SetAimPitch(float pitch) { aimPitch_ = pitch; }
    void SetJetFuel(float fuel) { jetFuel_ = fuel; }
    void SetComboIndex(int32_t index) { comboIndex_ = index; }
    const CollisionBodyPrimitive& GetHeadPrimitive() const { return headPrimitive_; }
    const CollisionBodyPrimitive& GetTorsoPrimitive() const { return torsoPrimitive_; }
    // ---- end of locomotion, collision response and body points ----
    // Parts, scene, network, effects and animators.
    // Starts the soldier's own task and selects each channel's weapon; StopAnimation undoes both.
    void StartAnimation();
    void StopAnimation();
    int32_t GetObjectKind() const override { return 1; }
    // The world matrix or position; the collision bounds (UpdateBounds) and the scene centre (the
    // geometry's local centre carried by the matrix) follow, the scene radius stays.
    void SetMatrix(const Matrix4& matrix) override;
    void SetPosition(const Vector3& position) override;
    void* GetSounds() override { return static_cast<PlayableEntitySounds*>(this); }
    const void* GetSounds() const override { return static_cast<const PlayableEntitySounds*>(this); }
    void* GetVehicleEngine() override { return static_cast<VehicleEngine*>(this); }
    TentacleSimulator* GetTentacles() const { return tentacles_; }
    Entity* GetCloth(int i) const { return i >= 0 && i < kMaxCloths ? cloths_[i] : nullptr; }
    GameModel* GetLowDetailModel() const { return lowDetailModel_; }
    // The shared animator drawing lends the soldier (it names its owner) and the low-resolution one.
    SoldierAnimator* GetAnimator() const { return animator_; }
    // A local player's soldier seen in first person.
    bool IsShownInFirstPerson() const { return GetFirstPersonPlayerIndex() >= 0; }
    void SetAnimator(SoldierAnimator* animator) { animator_ = animator; }
    SoldierAnimatorLowRes* GetLowResAnimator() const { return lowResAnimator_; }
    void SetLowResAnimator(SoldierAnimatorLowRes* animator) { lowResAnimator_ = animator; }
    KtlHandleRef<OvEffectObject>& JetEffect() { return jetEffect_; }
    KtlHandleRef<OvEffectObject>& IdleJetEffect() { return idleJetEffect_; }
    KtlHandleRef<OvEffectObject>& ClassEffect(int i) { return classEffects_[i & (kClassEffects - 1)]; }
    KtlHandleRef<OvEffectObject>& BurnEffect(int i) { return burnEffects_[i >= 0 && i < kBurnEffects ? i : 0]; }
    KtlHandleRef<OvEffectObject>& WakeEffect(int foot) { return wakeEffects_[foot & 1]; }
    KtlHandleRef<OvEffectObject>& MeleeTrailEffect() { return meleeTrailEffect_; }
    // bits 5-7: landed, jumped, rolled this frame (the rest: footsteps).
    uint16_t GetFootFlags() const { return footFlags_; }
    void SetFootFlags(uint16_t flags) { footFlags_ = flags; }
    static constexpr uint16_t kFootLanded = 1u << 5;
    // The foley set of the surface under the soldier, or null.
    FoleyFXSoldier* GetSoldierFoley() const;
    // Footsteps: one step sound of a foot (0 left, 1 right) by the surface's
    // foley set and the current weapon's rattle; the frame's landing sound and
    // stride counter (a player's soldier in first person or without an
    // animator); the feet of the drawn pose (model space, with the render
    // matrix): a foot going down is armed and lifts, rising again near the
    // ground it strikes.
    void PlayFootstep(float speed, int foot, const Vector3& position, const Vector3& velocity);
    void UpdateFootsteps(float dt);
    void UpdateAnimatedFeet(const BoneMatrixTable& bones, const Matrix4& renderMatrix);
    void UpdateCreatureFeet(const BoneMatrixTable& bones, const Matrix4& renderMatrix);
    float GetStepDistance() const { return stepDistance_; }
    float GetFootHeight(int foot) const { return footHeight_[foot & 1]; }
    static constexpr uint16_t kFootLeftArmed = 1u << 0;
    static constexpr uint16_t kFootRightArmed = 1u << 1;
    static constexpr uint16_t kFootLeftStruck = 1u << 2;
    static constexpr uint16_t kFootRightStruck = 1u << 3;
    static constexpr uint16_t kFootLandingPending = 1u << 4;
    static constexpr uint8_t kMoveNextFootLeft = 0x10;

    // Replication hooks (their layout is the network's): the update pair, the transform pair of the host's
    // tick history, the motion reset, the dependents ranked after the soldier and the matrix it is shown at.
    void WriteNetState(BitStream& stream, uint32_t flags) override;
    void ReadNetState(BitStream& stream, uint32_t flags) override;
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void WriteNetTransform(BitStream& stream) const override;
    void ReadNetTransform(BitStream& stream) override;
    void SoldierStep() override;
    void ResetNetMotion() override;
    void VisitReferences(VisitFn visit, int32_t depth, void* user) override;
    // Only in the list built for the soldier's own player: its carried item and its target after it.
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override;
    // A client's replica: the render-interpolated matrix during the frame, its pose history's shown pose in the
    // network ticks (and always under frame lock); anywhere else its own matrix.
    const Matrix4& GetDisplayMatrix() const override;
    const Matrix4& GetCurrentMatrix() const override { return GetDisplayMatrix(); }
    // The pose-history step after a tick step; true: go on with the step's display work.
    bool RecordNetPose(float timeStep);

    // ---- Damage, death and status effects ----
    // A hit: the quadrant (hitFlags bits 6-7) and the HUD's indicator, then the Damageable step (which raises
    // "ObjectDamage" once); a killing hit plays the killer's chatter and pushes the body. True while alive
    // (and on a multiplayer client also after the killing hit).
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                    uint32_t damageFlags) override;
    // 0 ahead, 1 right, 2 behind, 3 left of the soldier, by where `direction` points; a diagonal counts as a side.
    int32_t HitQuadrant(const Vector3& direction) const;
    int32_t GetLastHitQuadrant() const { return hitFlags_ >> 6; }
    // Velocity + 5 x direction; seated: out of the remote unit and the seat, thrown unless the seat keeps riders.
    void ApplyHitPush(const Vector3& direction);
    // A seated soldier in a moving container takes none (the container does); a death by it pushes the body away.
    void ApplyAreaDamage(const Vector3& point, float innerRadius, float outerRadius, const DamageDesc& desc) override;
    // The gib draw of classes with debris, then an impulse of strength x the area factor along
    // (normalised centre-to-soldier + (0, 0.6, 0)); none while thrown, tumbling, getting up or seated.
    void ApplyBlastPush(const Vector3& centre, float innerRadius, float outerRadius, float strength,
                        bool set) override;
    // `delta` is old - new health: a rise starts class effect 0 unless the healing channel runs.
    void OnHealthChanged(bool notify, float delta) override;
    // Burning: the longer time is kept, rate, owner and flag are the new call's; NaN or negative times are
    // ignored, a rate that is not finite is 0.
    void SetDamageOverTime(bool flag, const DamageOwner& owner, float duration, float rate);
    void SetBurnEffect(int32_t slot, uint32_t bone, uint32_t effectName);
    // Runs the burn down (only while alive), deals rate x dt to the owner's credit, keeps the burn effects alive.
    void UpdateDamageOverTime(float dt);
    float GetBurnTime() const { return burnTime_; }
    float GetBurnRate() const { return burnRate_; }
    bool GetBurnFlag() const { return (burnFlags_ & 1u) != 0; }
    const DamageOwner& GetBurnOwner() const { return burnOwner_; }
    uint32_t GetBurnEffectBone(int32_t slot) const { return slot >= 0 && slot < kBurnEffects ? burnEffectBones_[slot] : 0; }
    // Invisibility 0..1 (NaN 0) as a byte (0 visible .. 255 unseen); falling from 245 or more to 244 or less
    // alerts the AI within 20 m.
    void SetInvisibility(float fraction);
    uint8_t GetCloakByte() const { return cloak_; }
    // Class effects 0, 1, 2 and 7 on their events; 3 to 6 follow the timed channels; 7 fades out when stopped.
    void PlayClassEffect(int32_t entry);
    void UpdateRechargeEffects();
    void StopClassEffect7();
    void StopAllEffects();
    void StopJetEffect();
    void StopIdleJetEffect();
    // The timed channels A to D (Recharge(0) .. Recharge(3)): seconds left and rate.
    TimedChannel& Recharge(int32_t channel) { return recharge_.At(channel); }
    const TimedChannel& Recharge(int32_t channel) const { return recharge_.At(channel); }
    const DamageOwner& GetRechargeOwner() const { return recharge_.GetBurnOwner(); }
    // What the death dropped (null: nothing) and the item while it exists.
    EntityClass* GetLastDropClass() const { return lastDropClass_; }
    GameObject* GetLastDrop() { return lastDrop_.Get(); }
    // The entry whose chance first takes r below 0 (r drawn in [0, 1)); -1 for none. Chances that are
    // negative or not finite count 0.
    static int32_t PickDropEntry(const float* chances, int32_t count, float r);
    // ---- end of damage, death and status effects ----

    // ---- Timed bonuses and small queries ----
    // Offers into the timed channels: a longer time than the one left replaces the channel (time, rate and
    // D's owner), a shorter one is ignored; heroes and creatures keep none. NaN or negative times are
    // ignored, a rate that is not finite is 0. A time above 300 s never runs down.
    void OfferRechargeA(float time, float rate);
    void OfferRechargeB(float time, float rate);
    void OfferRechargeC(float time, float rate);
    void OfferRechargeWithOwner(float time, float rate, const DamageOwner& owner);
    // The channels' frame step (awards 8 and 7 hold A and B; C heals, D damages to the owner's credit).
    void UpdateRecharge(float dt);
    // The class's part multiplier, times channel B's rate while it runs.
    float GetDamageMultiplier(int32_t part) override;
    // The larger of half the current weapon's noise distance and |velocity| x NoiseSpeedScale (0..50).
    float GetNoiseRadius() const override;
    // Channel A's rate while it runs, else 1.
    float GetBonusScale() const override;
    // Segment tests of this kind never hit a soldier (-1).
    int32_t IntersectSegment(const Vector3&, const Vector3&) override { return -1; }
    // The class's PostureCentre of the posture in world space.
    void GetPartPoint(Vector3& out, const Vector3& a, const Vector3& b, int32_t part) override;
    float GetMaxSpeed() const override;
    float GetMaxStrafeSpeed() const override;
    // Stand and Sprint 0, Prone 0.5, any other state 0.25.
    float GetStanceFactor() const override;
    // Alive with a primary-capable current weapon whose class does not zoom in first person, or zoomed in.
    bool IsActive() const override;
    // Kind 3: the character's career rank + 1 (4 without awards); any other kind 1.
    int32_t GetLevel(int32_t kind) const override;
    // Plays the class's event sound `index` (0-6) at the soldier.
    void SoldierHook(int32_t index) override;
    // The network's placement: collision matrix and velocity; the scene object is re-inserted to follow.
    void NetSetPlacement(const Matrix4& matrix, const Vector3& velocity);
    // ---- end of timed bonuses and small queries ----

    // ---- View and camera ----
    // The first-person test: alive, not thrown out of first person, and zoomed with a weapon that zooms in
    // first person or watched by a first-person view.
    bool LooksInFirstPerson() const;
    // First person: the eye frame set back 0.3 m along the aim (0.6 zoomed); else the posture's aim settings,
    // blended from the posture before the last change over the class's blend time.
    void ComputeViewMatrix(Matrix4* out) override;
    // The chase camera (the same blend; rotation at 0.1 when dead, position at 0.5 prone) unless first
    // person; off the network the view's motion blur.
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) override;
    // The aim the camera follows: the seat's when its class lets the rider use weapons, else the pitch (with
    // the view kick) turned by the render matrix.
    Vector3 GetCameraAim() const;
    // Zoomed with a weapon, alive: the weapon's zoom; else 1.
    void GetZoom(float* out) override;
    // Third person, first person (zoomed or first-person view) or dead: the class's two fields and the
    // default 48 degrees; a field of 0 or NaN gives the default.
    void GetFieldOfView(float* out, float aspect) override;
    void GetWeaponView(uint32_t* out) override;
    // On the network the view's motion blur; the first-person model matrix of a local unzoomed eye view.
    void UpdateView(float dt) override;
    CameraSettings* GetCameraSettings() override;
    bool IsVisibleTo(int32_t playerIndex) override;
    // Attached: the jet effects stop and a local player's soldier drops its animator.
    void OnViewAttached(PlayerView* view, bool attached) override;
    // A melee weapon in either channel keeps the view in third person.
    bool ForcesThirdPerson() override;
    // The local player (0 or 1) of the soldier's player when this machine presents it, else -1; the first
    // form also -1 unless the soldier's view is first person.
    int32_t GetLocalPlayerIndex() const;
    int32_t GetFirstPersonPlayerIndex() const;
    // The motion blur this frame asks for its player's view (0: none): 0.8 riding a blurring hover, 0.6
    // zoomed with a zoom weapon, else a sprint's share past halfway from run to sprint speed x SprintBlur.
    float ComputeMotionBlur();
    // ---- end of view and camera ----

private:
    // The view's posture settings: `to` for the posture now, `from` for the one before the last change.
    struct ViewBlend {
        const CameraSettings* to;
        const CameraSettings* from;
        float weight;
        bool blending;
    };
    ViewBlend GetViewBlend() const;
    void RequestMotionBlur();
    float lastZoom_ = -1.0f;
    // Step 7 of the AI update: seated marker, jumps, idle variant, roll, posture.
    void ApplyAIRequests(AIUnitControl& control);
    // ---- Movement commands, frame update, aim ray and zoom ----
    // False when the soldier ends this frame.
    bool UpdateStateSwitch(float dt, float forward, float strafe, float yaw);
    void ReadPlayerCommands(float forward, float strafe);
    // True when the soldier boarded something this frame (then the frame ends there).
    bool UpdateUse(float dt);
    // Seats: whether the soldier may take this one; the first free seat of a vehicle (remote: kind 3, else
    // kinds 2 and 4) after the vehicle's own rules; the rider weapons reselected; the exit spot and frame.
    bool MayTakeSeat(Controllable* seat) const;
    Controllable* FindFreeSeat(GameObject* vehicle, bool remote) const;
    void SelectSeatWeapons();
    Vector3 FindExitSpot(Controllable* seat, GameObject* vehicle, Matrix4* frame);
    // Network smoothing and render samples of the frame (`followScene`: the scene sphere follows the
    // smoothed position).
    void FollowNetworkPresentation(float dt, bool followScene);
    // The replication layouts' pieces (SoldierReplication.cpp): the body (rotation, matrix, velocity), the
    // timed effects, the look values, and what a reader applies.
    void WriteNetBody(BitStream& stream) const;
    bool ReadNetBody(BitStream& stream, Matrix4* matrix, Vector3* velocity);
    void WriteNetEffects(BitStream& stream, bool withSources) const;
    void ReadNetEffects(BitStream& stream, bool withSources);
    void WriteNetLook(BitStream& stream) const;
    void ReadNetLook(BitStream& stream);
    void ApplyNetController(bool hasPlayerController);
    void ApplyNetInPlay(bool inPlay);
    void ApplyNetPosture(uint32_t code);
    void ApplyNetHandWeapon(int32_t slot, int32_t channel);
    void ApplyNetCharacter(Character* character);
    // Facing a friendly command post that spawns the soldier's team, or a usable interactive object of its team.
    bool FacesFriendlyPost() const;
    // Heroes and creatures keep no timed channel.
    bool KeepsNoChannels() const;
    // True when the offer took the channel.
    bool Offer(int32_t channel, float time, float rate);
    // The death's drop and the burst of the recharge effect rule.
    void DropItem();
    bool RechargeEffectAllowed() const;
    void StartClassEffect(int32_t entry);
    void StopClassEffect(int32_t entry);
    void ArbitrateWeaponChannels(bool* consumeOthers);
    void CycleWeapons();
    void UpdateSquadCommands(float dt);
    void UpdateViewKick(float dt, float pitchRate, float pitchInput);
    // The jet-pack sound follows the speed, its change and the health.
    void UpdateJetSound(float dt);
    void ReadAxes(float* forward, float* strafe, float* yaw, float* pitch);
    void DieOfFrame();
    bool IsWeaponAllowed(Weapon* weapon) const;
    void PassOwnerPosture(float dt);
    int32_t Stance() const { return state_ == SoldierState::Sprint ? 3 : GetPosture(); }
    // An entry of the surface's foley set on the jump and roll voice.
    void PlayFoleyVoice(int32_t entry);

    AimRecord aimRecord_;
    float viewKickOffset_ = 0.0f;
    float viewKickPitch_ = 0.0f;
    float viewKickWeight_ = 0.0f;
    float viewKickHold_ = 0.0f;
    float spareTime_ = 0.0f;
    float aiSpareTime_ = 0.0f;
    float jetSoundSpeed_ = 0.0f;   // the speed the jet-pack sound last followed
    float eyeBlendTime_ = 0.0f;
    float squadHoldTimer_ = 0.0f;
    bool squadHoldDone_ = false;
    uint32_t squadEngagedCount_ = 0;
    float timedFlagTimer_ = 0.0f;
    bool timedFlag_ = false;
    Vector3 aiJumpDirection_;
    Vector3 aiMoveDirection_;
    // ---- end of movement commands, frame update, aim ray and zoom ----
    // ---- Frame update: target tracking, sound region, squad follow order ----
    void UpdateTargetTracking(int32_t localPlayer);
    // A squad order given: the soldier's chatter line, the script event (not on a client) and the local player's text.
    void AnnounceSquadOrder(int32_t chatter, int32_t kind, uint32_t keyHash);
    float soundRegionTimer_ = 0.0f;
    // ---- end of target tracking, sound region, squad follow order ----

    void BuildWeapons();
    void BuildCollision();
    void SetPostureBits(int32_t posture) { weaponSelect_ = static_cast<uint8_t>((weaponSelect_ & 0x3F) | (posture << 6)); }
    void SetCurrentSlot(int32_t slot) {
        weaponSelect_ = static_cast<uint8_t>((weaponSelect_ & 0xF0) | (slot < 0 ? 0x8 : (slot & 0x7)));
    }

    EntitySoldierClass* soldierClass_;
    bool dead_ = false;
    bool heldByProp_ = false;
    bool heldView_ = false;
    float heldSince_ = 0.0f;   // seconds since the last hold
    KtlHandleRef<GameObject> standingOn_;
    Vector3 velocity_;
    SoldierState state_ = SoldierState::Stand;
    SoldierState previousState_ = SoldierState::Stand;
    float stateTime_ = 0.0f;
    uint8_t controlFlags_ = 0;
    uint8_t viewFlags_ = 0;
    uint8_t weaponSelect_ = 0x8;   // no weapon, channel 0, standing
    uint8_t hitFlags_ = 0x88;
    uint8_t cloak_ = 0;
    float staggerTime_ = 0.0f;
    float aimPitch_ = -0.07f;
    Aimer aimer_;   // of its class's desc chain; the soldier sets its aim points every frame
    Weapon* weapons_[kMaxWeapons] = {};
    int8_t channelWeapon_[2] = {-1, -1};
    int32_t comboIndex_ = -1;
    uint32_t comboAnimation_ = 0;
    int32_t specialAnimation_ = -1;
    Vector3 meleeDirection_;
    CollisionBodyPrimitive headPrimitive_;
    CollisionBodyPrimitive torsoPrimitive_;
    CollisionModel collisionModel_;
    MeshGatherCache meshGatherCache_;   // the mesh tests' polygon gathering of this soldier
    EnergyBar* energy_ = nullptr;
    int32_t eyePosture_ = 0;
    Vector3 eyePoint_;
    float drownTimer_ = 3.0f;
    float jetFuel_ = 0.0f;
    Matrix4 previousMatrix_;
    SkarrowData* skarrowData_ = nullptr;
    bool mapTarget_ = false;
    SoundInstance lowHealthLoop_;
    SoundInstance foleyVoice_;
    SoundInstance breathLoop_;
    SoundInstance comboLoop_;
    // The class's hero musics, this soldier's own copies.
    GameMusic localHeroMusic_;
    GameMusic otherHeroMusic_;

    // ---- Locomotion, collision response and body points ----
    int32_t standingOnBody_ = 0;
    Vector3 standingOnVelocity_;
    Ordnance* tether_ = nullptr;
    Vector3 groundNormal_{0.0f, 1.0f, 0.0f};
    Vector3 wallPush_;
    Vector3 feetNormal_{0.0f, 1.0f, 0.0f};
    uint8_t feetContactCount_ = 0;
    uint8_t moveFlags_ = 0;
    uint8_t collisionOutcome_ = kOutcomeNone;
    Matrix4 platformLocalMatrix_ = Matrix4::Identity();
    PostCollision postCollision_{this};
    float animationHold_ = 0.0f;
    int32_t animationBank_ = 0;
    Vector3 lastBodyPosition_;
    float lowerBodyAngle_ = 0.0f;
    float turnBlend_ = 0.0f;
    bool playerInputMode_ = false;
    // ---- end of locomotion, collision response and body points ----
    // Parts, scene, network, effects and animators.
    void BuildCloths(const EntityDesc& desc);
    void FollowMatrix();
    // Poses the soldier through its animator into the table (the drawing's).
    bool PoseWithAnimator(BoneMatrixTable& bones, const Matrix4& render, Weapon* hand, const Vector3& aim);
    // The blob shadow of an upper-body bone at height h; the feet in and out of water.
    void DrawBlobShadow(float h, float attachFactor, const Matrix4& render);
    void UpdateFootWater(const BoneMatrixTable& bones, const Matrix4& render);
    int32_t actionSlot_ = -1;
    float actionSlotTime_ = 0.0f;
    uint32_t lastBodyColour_ = 0;
    Vector3 wakePosition_[2];
    // Apart from the soldier: a pool element freed without its destructor must not hold a listed pose.
    RedShadingPose* shadingPose_ = nullptr;
    // A successful stand-up: the foley sound, the weapon's class sound and the first-person motion of the
    // state left; a landing also raises the landed bit.
    void PlayStandUpCues(SoldierState from);
    void StopEffects();
    TentacleSimulator* tentacles_ = nullptr;
    Entity* cloths_[kMaxCloths] = {};
    GameModel* lowDetailModel_ = nullptr;
    SoldierAnimator* animator_ = nullptr;
    SoldierAnimatorLowRes* lowResAnimator_ = nullptr;
    KtlHandleRef<OvEffectObject> jetEffect_;
    KtlHandleRef<OvEffectObject> idleJetEffect_;
    KtlHandleRef<OvEffectObject> classEffects_[kClassEffects];
    KtlHandleRef<OvEffectObject> burnEffects_[kBurnEffects];
    uint32_t burnEffectBones_[kBurnEffects] = {};
    uint32_t burnEffectNames_[kBurnEffects] = {};
    float burnTime_ = 0.0f;
    float burnRate_ = 0.0f;
    uint32_t burnFlags_ = 0;
    DamageOwner burnOwner_;
    TimedChannels recharge_;
    Controllable* previousRemote_ = nullptr;   // valid only while previousRemoteObject_ holds
    KtlHandleRef<GameObject> previousRemoteObject_;
    float pendingAnimation_[3] = {-1.0f, -1.0f, -1.0f};
    uint32_t lastStateTick_ = 99999999u;
    EntityClass* lastDropClass_ = nullptr;
    KtlHandleRef<GameObject> lastDrop_;
    KtlHandleRef<OvEffectObject> wakeEffects_[2];
    KtlHandleRef<OvEffectObject> meleeTrailEffect_;
    uint16_t footFlags_ = 0;
    float footHeight_[2] = {0.0f, 0.0f};
    float stepDistance_ = 0.0f;
    float lastTurnInput_ = 0.0f;   // the frame's turn input (the stride counter of a turn on the spot)
    SoundRef foleySound_;          // what foleyVoice_ plays
    bool inPvs_ = false;
    mutable Matrix4 displayMatrix_;
};
