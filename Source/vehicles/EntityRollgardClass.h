// EntityRollgardClass: the class of the rolling robot unit (root label
// "walkerautomek"): walking and turning speeds, the per-state animation table
// (animation, length, root-motion distance per second, playback rate) from
// its animation set, the rolling and boost physics, energy costs, water
// rules, weapons, three camera settings (walking, zoomed, folded), sounds,
// effects and the ball collision model "coll_ball" that Finish builds.
//
//   cls->SetProperty(EntityRollgardClass::kPropLoadAnimations, "tst_rollgard");   // "idle", "fold", "roll", ...
//   cls->Finish();                                                              // rates, the ball, energy minimum
//   const Animation* fold = cls->GetStateAnimation(11);
//   int next = EntityRollgardClass::GetSuccessorState(11);   // 12
//
// A derived class copies every value of its parent; the reader's current
// weapon and camera selector start afresh, and each class builds its own
// ball model. Main thread only.
#pragma once

#include <cstdint>

#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/PlayableEntitySoundsClass.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/VehicleSeatParts.h"
#include "platform/d3d9/D3DXMath.h"

class AimerDesc;
class AnimSkeleton;
class ExplosionClass;
class GameModel;
class RedAnimation;
class WeaponClass;
struct Animation;

// The settings of a rolling robot unit class (copied whole into a derived class).
struct RollgardClassValues {
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxLegs = 3;

    GameModel* walkModel = nullptr;
    GameModel* ballModel = nullptr;
    float unreadSpeed = 5.0f;
    float walkSpeed = 5.0f;
    float turnRate = 2.0f;
    float turnRateCap = 1.0f;
    float slowTurnRate = 0.5f;
    float unfoldTime = 1.67f;
    float foldTime = 0.5f;
    float unreadValues[4] = {20.0f, 20.0f, 20.0f, 5.0f};
    float unreadAngles[2] = {0.0f, 0.0f};
    float pitchMin = -0.5f;
    float pitchMax = 0.5f;
    float impactThreshold[3] = {7.5f, 2.5f, 0.0f};
    float impactDamage[3] = {1.0f, 0.0f, 0.0f};
    float spareFactor = 1.0f;
    AimerDesc* aimerDescs[kMaxWeapons] = {};   // shared with the parent until this class sets an aimer line
    WeaponClass* weaponClasses[kMaxWeapons] = {};
    uint32_t weaponFlags[kMaxWeapons] = {1u << 29, 1u << 29, 1u << 29, 1u << 29};
    int32_t fireButton[kMaxWeapons] = {0, 1, 2, 3};
    int32_t weaponCount = 0;
    uint32_t bounceEffect = 0;
    int32_t vehicleType = 9;
    float noiseFactor = 5.0f;
    float fixedValues[2] = {1.0f, 1.0f};
    float turnThreshold = 0.5235988f;
    float headingCosine = 0.9f;
    CameraSettings aimSettings[3];   // walking, zoomed, folded or rolling
    ExplosionClass* deathExplosion = nullptr;
    int32_t noDeathSmoke = 0;
    uint32_t deathEffect = 0;
    float deathEffectDelay = 0.0f;
    Vector3 deathEffectOffset{0, 0, 0};
    float fourUnreadValues[4] = {-1.0f, 1.0f, 1.0f, 1.0f};
    int32_t legCount = 0;
    int32_t legBodies[kMaxLegs] = {-1, -1, -1};
    SoundRef footstepSounds[kMaxLegs];
    SoundRef stepLiftSound;
    float stepLiftHeight = 0.0f;
    uint32_t carryNode = 0;
    Vector3 carryPoint{0, 0, 0};
    float waterDelay = 1.0f;
    float waterDamage = 0.0f;
    float ballRadius = 0.5f;
    float rollSpeedMax = 5.0f;
    float rollTurnSlow = 2.5f;
    float rollTurnFast = 2.0f;
    float rollTurnBoost = 1.0f;
    float rollSpeedFactor = 1.0f;
    float leanAngle = 0.2f;
    float rollAccel = 100.0f;
    float rollFriction = 2.0f;
    float slopeCosine = 0.7f;
    float pushMinTime = 0.5f;
    float pushStrength = 8.0f;
    float boostFactor = 2.0f;
    float jumpSpeed = 5.0f;
    float jumpForwardScale = 1.25f;
    EnergyBarLimits energyLimits;
    float rechargeMoving = 10.0f;
    float rechargeIdle = 15.0f;
    float boostDrain = 30.0f;
    float jumpCost = 30.0f;
    float pushCost = 30.0f;
    uint32_t trailEffect = 0;
    SoundRef landSound;
    SoundRef jumpSound;
    int32_t firstPersonModel = -1;
    float waterDepth = 1.5f;
    float waterDepthFolded = 1.5f;
    uint32_t hitEffect = 0x9D26C2F2u;
    uint32_t ammoEffect = 0x2A72AE31u;
    uint32_t energyEffect = 0x9796A1C5u;
    uint32_t healEffect = 0xBB3E84E9u;
    uint32_t boostEffectA = 0xC17AB11Au;
    uint32_t boostEffectB = 0x28B9F3ACu;
    uint32_t damageOverTimeEffect = 0x9796A1C5u;
};

class EntityRollgardClass : public GameObjectClass,
                            public ControllableClass,
                            public VehicleEngineClass,
                            public PlayableEntitySoundsClass,
                            public RollgardClassValues {
    SK_ENTITY_TYPE(EntityRollgardClass, GameObjectClass)

    static constexpr int32_t kStateCount = 14;
    // Bones the unit poses: root, three tilt bones, two counter-rotating bones.
    enum Bone : int32_t { kBoneRoot = 0, kBoneTilt0, kBoneTilt1, kBoneTilt2, kBoneCounter0, kBoneCounter1, kBoneCount };

    // Property keys the code and the tests name (the rest are in the reader).
    static constexpr uint32_t kPropModel = 0x47C86B4Au;
    static constexpr uint32_t kPropLoadAnimations = 0x98557A5Eu;
    static constexpr uint32_t kPropBallRadius = 0x9895BB7Au;
    static constexpr uint32_t kPropUnfoldTime = 0x3209ADD4u;
    static constexpr uint32_t kPropFoldTime = 0xC817A0F7u;
    static constexpr uint32_t kPropJumpHeight = 0x2DAA5A0Bu;
    static constexpr uint32_t kPropRechargeIdle = 0x082EAF37u;
    static constexpr uint32_t kPropRechargeMoving = 0x942ED301u;
    static constexpr uint32_t kPropTurnRate = 0x5433F589u;
    static constexpr uint32_t kPropTurnRateCap = 0x7335AA87u;
    static constexpr uint32_t kPropWalkSpeed = 0x86DF0364u;
    static constexpr uint32_t kPropWeaponIndex = 0xD0329E80u;
    static constexpr uint32_t kPropCameraSelector = 0xBACA6BF1u;
    static constexpr uint32_t kPropLegBody = 0xAFE693CEu;

    explicit EntityRollgardClass(uint32_t labelHash);
    EntityRollgardClass(EntityRollgardClass* base, uint32_t typeNameHash);
    ~EntityRollgardClass() override;
    EntityRollgardClass(const EntityRollgardClass&) = delete;
    EntityRollgardClass& operator=(const EntityRollgardClass&) = delete;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The ball model, the playback rates from the speeds and times, the energy minimum below the costs.
    void Finish() override;

    int32_t GetVehicleType() const override { return vehicleType; }
    ControllableClass* GetControllableClass() override { return this; }
    int32_t GetWeaponClassCount() const override { return weaponCount; }
    WeaponClass* GetWeaponClass(int32_t i) const override {
        return i >= 0 && i < kMaxWeapons ? weaponClasses[i] : nullptr;
    }

    // The animation set named (NameHash) and each state's animation from it; false (tables kept, one log line)
    // when the set is not found.
    bool LoadAnimations(const char* name);
    // State s takes the set's animation of that name (none for null): its length (frames - 1) / 30 s, its root's
    // travel along z per second, rate 1; fewer than 2 frames give length and travel 0.
    void SetAnimation(int32_t state, const char* name);

    const RedAnimation* GetAnimationSet() const { return animationSet_; }
    const AnimSkeleton* GetSkeleton() const;
    // Null for a state outside 0-13 or without an animation.
    const Animation* GetStateAnimation(int32_t state) const;
    float GetStateDuration(int32_t state) const;
    // Root travel per second (states 1 and 2: leg angle per second).
    float GetStateDistance(int32_t state) const;
    float GetStateRate(int32_t state) const;
    // A posed bone's joint index in the skeleton (-1: none).
    int32_t GetBone(int32_t which) const { return which >= 0 && which < kBoneCount ? bones_[which] : -1; }
    int32_t GetRootBone() const { return bones_[kBoneRoot]; }
    // The height the body turns about while rolled up (the ball's radius).
    float GetRootHeight() const { return ballRadius; }
    float GetBallRadius() const { return ballRadius; }
    // The collision model of the folded and rolling shape (its sphere "coll_ball" after Finish).
    const CollisionModel& GetBallCollision() const { return ballCollision_; }
    CollisionModel& GetBallCollision() { return ballCollision_; }
    // The unit's state table, first column (the stop command): 0 -> 0, 11 -> 12, 12 -> 13, 13 -> 0, ...; a
    // state outside 0-13 is its own successor.
    static int32_t GetSuccessorState(int32_t state);

    // Reader state (tests).
    int32_t GetCurrentWeapon() const { return currentWeapon_; }
    int32_t GetCameraSelector() const { return selector_; }

private:
    bool SetOwnProperty(uint32_t nameHash, const char* value, bool* handled);
    void SelectCamera(const char* value);
    void SetModel(const char* value);

    const RedAnimation* animationSet_ = nullptr;
    const Animation* animations_[kStateCount] = {};
    float durations_[kStateCount] = {};
    float distances_[kStateCount] = {};
    float rates_[kStateCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t bones_[kBoneCount] = {-1, -1, -1, -1, -1, -1};
    CollisionModel ballCollision_;
    int32_t currentWeapon_ = 0;
    int32_t selector_ = 0;
    bool restricted_ = false;
    VehicleSeatParts parts_;
};
