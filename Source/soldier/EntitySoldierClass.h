// EntitySoldierClass: the class side of every soldier kind, registered under
// the label "soldier". A class definition derives from its parent (every
// setting, weapon and shape inherited), sets its properties one by one and
// is finished once; Finish builds the stand, crouch, prone and lying
// collision models every soldier of the class shares.
//
//   EntitySoldierClass root(HashName("soldier"));
//   auto* trooper = static_cast<EntitySoldierClass*>(root.CreateDerivedClass(HashName("tst_trooper")));
//   trooper->SetProperty(HashName("MaxSpeed"), "8.5");
//   trooper->Finish();
//
// The property reader's context (posture selector, current weapon slot, drop
// index) belongs to the class being read and restarts for each derived class.
#pragma once

#include <cstdint>

#include "Graphics/scene/LodInfo.h"
#include "Source/ai/AimerDesc.h"
#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/PlayableEntitySoundsClass.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
class AnimatedModelInstance;
class EntityClass;
class ExplosionClass;
class OvEffectClass;
class GameModel;
class WeaponClass;

class EntitySoldierClass : public GameObjectClass,
                           public ControllableClass,
                           public VehicleEngineClass,
                           public PlayableEntitySoundsClass {
    SK_ENTITY_TYPE(EntitySoldierClass, GameObjectClass)

    static constexpr int kMaxWeapons = 8;
    static constexpr int kModes = 8;
    static constexpr int kMaxDrops = 8;
    static constexpr int kPostureAimEntries = 8;

    // SoldierFlags bits.
    static constexpr uint32_t kFlagAirTumble = 1u << 0;
    static constexpr uint32_t kFlagDirectionalJump = 1u << 1;
    static constexpr uint32_t kFlagStored2 = 1u << 2;
    static constexpr uint32_t kFlagJetHover = 1u << 3;
    static constexpr uint32_t kFlagAltDeath = 1u << 4;
    static constexpr uint32_t kFlagCreature = 1u << 5;
    static constexpr uint32_t kFlagDirectionalDeath = 1u << 6;

    // WeaponAmmo word bits.
    static constexpr uint32_t kAmmoShareCounter = 1u << 31;
    static constexpr uint32_t kAmmoShareHeat = 1u << 30;
    static constexpr uint32_t kAmmoUnlimited = 1u << 29;

    explicit EntitySoldierClass(uint32_t labelHash);
    EntitySoldierClass(EntitySoldierClass* base, uint32_t typeNameHash);
    ~EntitySoldierClass() override;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    void Finish() override;

    int32_t GetSoldierKind() const override { return UnitRole; }
    ControllableClass* GetControllableClass() override { return this; }
    int32_t GetWeaponClassCount() const override { return WeaponCount; }
    WeaponClass* GetWeaponClass(int32_t slot) const override { return GetSoldierWeaponClass(slot); }
    WeaponClass* GetSoldierWeaponClass(int32_t slot) const {
        return slot >= 0 && slot < kMaxWeapons ? WeaponClasses[slot] : nullptr;
    }
    const AimerDesc* GetAimerDesc() const { return Aimer; }
    // The use button may enter vehicles (the controllable flag byte after the rider-weapons byte).
    bool CanUseVehicles() const { return flagD; }
    // The squad command gives follower units a follow order (the first controllable flag byte).
    bool IssuesFollowOrders() const { return ControllableClass::flagA; }

    // The reader's context of this class (tests).
    int32_t GetPostureSelector() const { return posture_; }
    int32_t GetCurrentWeaponSlot() const { return currentSlot_; }

    LodInfo Lod;
    GameModel* Model = nullptr;
    float Acceleration = 70.0f;
    float MaxSpeed = 9.0f;
    float MaxStrafeSpeed = 7.0f;
    float MaxTurnRate = 2.0f;
    float TurnRate = 1.0f;
    float PitchMin = -0.8f;
    float PitchMax = 1.1f;
    float JumpSpeed = 8.0f;
    float JumpForwardBoost = 1.3f;
    float JumpSideBoost = 1.0f;
    float RollSpeed = 1.7f;
    float SprintRampTime = 0.5f;
    uint32_t SoldierFlags = kFlagDirectionalJump | kFlagStored2 | kFlagDirectionalDeath;
    float StateSpeedScale[kModes] = {1.0f, 0.7f, 0.3f, 1.5f, 0.03f, 0.02f, 0.3f, 0.0f};
    float StateStrafeScale[kModes] = {1.0f, 0.6f, 0.2f, 0.5f, 0.03f, 0.02f, 0.3f, 0.0f};
    float StateTurnScale[kModes] = {1.0f, 1.0f, 0.5f, 0.2f, 0.5f, 0.6f, 1.0f, 0.1f};
    Vector3 CollisionDamageThreshold{10.0f, 3.0f, 0.0f};
    Vector3 CollisionDamageScale{1.0f, 0.0f, 0.0f};
    float ValueC = 1.0f;
    WeaponClass* WeaponClasses[kMaxWeapons] = {};
    uint32_t WeaponAmmo[kMaxWeapons] = {};
    int8_t WeaponChannel[kMaxWeapons] = {};
    int8_t WeaponCount = 0;
    uint32_t SkinTextureA = 0;
    uint32_t SkinTextureB = 0;
    EnergyBarLimits Energy;
    float EnergyRechargeMoving = 10.0f;
    float EnergyRechargeStill = 15.0f;
    float SprintEnergyDrain = 20.0f;
    float JumpEnergyCost = 10.0f;
    float SprintJumpEnergyCost = 30.0f;
    float RollEnergyCost = 10.0f;
    float JetJumpSpeed = 7.0f;
    float JetThrust = 14.0f;
    float JetAcceleration = 20.0f;
    float JetFuelRecharge = 0.0f;
    float JetFuelDrain = 0.2f;
    float JetJumpFuelCost = 0.0f;
    float JetMinFuel = 0.1f;
    float JetJumpEnergyCost = 0.0f;
    OvEffectClass* JetEffect = nullptr;       // null: no such effect class
    OvEffectClass* JetIdleEffect = nullptr;
    uint32_t AttachedEffectNames[8] = {0x9d26c2f2u, 0x2a72ae31u, 0x9796a1c5u, 0xbb3e84e9u,
                                       0xc17ab11au, 0x28b9f3acu, 0xcaa14018u, 0x9796a1c5u};
    uint32_t FootWakeEffect = 0;
    uint32_t ComboTrailEffect = 0;
    float SprintBlur = 0.0f;
    uint32_t SplashEffect = 0xa40baaa7u;
    uint32_t FootEntrySplashEffect = 0xa40baaa7u;
    uint32_t FootSplashEffect = 0xa40baaa7u;
    float NoiseSpeedScale = 5.0f;
    int32_t UnitRole = 5;
    bool MineImmune = false;
    CameraSettings PostureAim[kPostureAimEntries];
    float PostureBlendTime[3] = {0.75f, 1.0f, 0.75f};   // crouch, prone, sprint: GetPostureBlendTime(1..3)
    // The view's blend time into or out of posture 1-3 (crouch, prone, sprint); 0 for any other.
    float GetPostureBlendTime(int32_t posture) const {
        return posture >= 1 && posture <= 3 ? PostureBlendTime[posture - 1] : 0.0f;
    }
    CollisionModel PostureCollision[3];
    CollisionModel LyingCollision;
    Vector3 HeadOffset;
    Vector3 TorsoOffset;
    float HeadSize = 1.0f;
    float TorsoSize = 1.0f;
    uint32_t SkeletonName = 0;        // skeleton animations named by the class
    uint32_t LowResSkeletonName = 0;
    AnimSkeleton* Skeleton = nullptr;         // null: the default soldier bank's
    AnimSkeleton* LowResSkeleton = nullptr;
    uint32_t UpperBodyMask = 0;
    uint32_t LowerBodyMask = 0;
    AnimatedModelInstance* AttachedModel = nullptr;   // the parent's unless this class made its own
    float StrideLength = 1.75f;
    float RunSoundSpeed = 0.0f;
    SoundRef Sounds[7];
    SoundRef BreathSound, LandSound, FirstStepSound, LowHealthSound, ComboSound;
    float ValueH = 0.5f;
    float ValueI = 3.0f;
    float ValueJ = 1.0f;
    float LowHealthRatio = 0.3f;
    int32_t DropCount = 0;
    EntityClass* DropClasses[kMaxDrops] = {};
    float DropChances[kMaxDrops] = {};
    float DrownDelay = 3.0f;
    float GibChance = -1.0f;
    float SkeletonScale = 1.0f;
    float Scale = 1.0f;
    float LowResSkeletonScale = 1.0f;
    float FootDownHeight = 0.17f;
    int32_t SkeletonBank = 0;
    int32_t FirstPersonModel = -1;
    ExplosionClass* Explosion = nullptr;
    int32_t UpperBodyIndex[3] = {-1, -1, -1};
    int32_t LowerBodyIndex[3] = {-1, -1, -1};
    uint32_t HeroSounds[4] = {};
    GameMusic LocalHeroMusic;
    GameMusic OtherHeroMusic;
    SoundRef HeroVoice;
    Vector3 PostureCentre[3] = {{0.0f, 1.4f, 0.0f}, {0.0f, 0.6f, 0.0f}, {0.0f, 0.2f, 0.0f}};

private:
    void SetRootDefaults();
    bool SetOwnProperty(uint32_t nameHash, const char* value, bool* handled);
    bool SetWeapon(int32_t slot, const char* value);
    bool SetAimerProperty(uint32_t nameHash, const char* value, const RedModel* model);
    void BuildPostureModels();
    void BuildCreatureModel();

    bool ownsAttachedModel_ = false;
    AimerDesc* Aimer = nullptr;   // the parent's until this class sets an aimer property
    AimerDesc ownAimer_;
    bool ownsAimer_ = false;
    int32_t posture_ = 0;           // reader context: posture selector
    int32_t zoomStep_ = 0;
    bool splitScreen_ = false;
    int32_t currentSlot_ = 0;
    int32_t dropIndex_ = 0;
};
