// EntityWalkerClass: the class side of legged walkers, registered under the
// label "walker". A class definition derives from its parent (every setting
// copied, the leg-pair records by value), then reads its PROP lines in order:
// section lines (a turret slot, the current weapon, "WalkerLegPair") give
// meaning to the lines after them. Finish builds the animation table of the
// walk cycle from the class's animation banks (WalkerAnimationStates.h).
//
//   EntityWalkerClass root(HashName("walker"));
//   auto* w = static_cast<EntityWalkerClass*>(root.CreateDerivedClass(HashName("tst_walker")));
//   w->SetProperty(EntityWalkerClass::kPropAnimationBank, "tst_walker");   // banks "tst_walker", "tst_walker1", ...
//   w->SetProperty(EntityWalkerClass::kPropLegPairCount, "1");
//   w->SetProperty(HashName("WalkerLegPair"), "");
//   w->SetProperty(0x03FD0638u, "bone_l_thigh");   // the pair's first leg root and its subtree mask
//   w->Finish();                                    // the animation table
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/ai/AimerDesc.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/VehicleMusic.h"
#include "Source/vehicles/VehicleSeatParts.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
class ExplosionClass;
class MountedTurretClass;
class RedAnimation;
class WalkerAnimation;
class WeaponClass;

// One leg pair: 14 words, -1 until set (bones by CRC name, bodies by index, masks as two words).
struct WalkerLegPairRecord {
    static constexpr int kWords = 14;
    int32_t words[kWords] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct WalkerSpecialAnimation {
    static constexpr int kNameLength = 64;
    uint32_t animation = 0;   // HashNameCrc
    char name[kNameLength] = {};
    int32_t inputMask = 0;    // fire buttons: 1, 2 or 3
    Vector3 point{0, 0, 0};   // walker space
    float triggerTime = 0.0f;
    float radius = 0.0f;
    float damage = 0.0f;
    float push = 0.0f;
};

struct WalkerWrapPoint {
    int32_t body = -1;
    Vector3 offset{0, 0, 0};
};

// The settings of a walker class (copied whole into a derived class).
struct WalkerClassValues {
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxTurrets = 8;
    static constexpr int kMaxPassengers = 4;
    static constexpr int kMaxLegPairs = 8;
    static constexpr int kMaxFeet = 2 * kMaxLegPairs;
    static constexpr int kMaxSpecials = 4;
    static constexpr int kMaxWrapPoints = 12;
    static constexpr int kMaxBanks = 3;
    static constexpr int kMaxDeathEffects = 4;
    static constexpr int kMaxIgnoredBodies = 8;
    static constexpr int kFootSounds = 6;
    static constexpr uint32_t kDefaultWeaponWord = 1u << 29;

    // Flag byte bits.
    static constexpr uint8_t kFlagAimLedSteering = 0x01;
    static constexpr uint8_t kFlagFollowAimAtLimits = 0x02;
    static constexpr uint8_t kFlagPlainTurning = 0x04;
    static constexpr uint8_t kFlagStickSteering = 0x08;
    static constexpr uint8_t kFlagMirrorBackward = 0x10;
    static constexpr uint8_t kFlagKillFlyers = 0x40;

    EnergyBarLimits energyLimits;
    AimerDesc* aimerDescs[kMaxWeapons] = {};   // shared with the parent until this class sets an aimer line
    WeaponClass* weaponClasses[kMaxWeapons] = {};
    uint32_t weaponWords[kMaxWeapons] = {kDefaultWeaponWord, kDefaultWeaponWord, kDefaultWeaponWord, kDefaultWeaponWord};
    int32_t fireGroup[kMaxWeapons] = {0, 1, 2, 3};
    int32_t weaponCount = 0;
    CameraSettings aimSettings;
    SoundRef liftOffSound;
    SoundRef landingSound;
    SoundRef footSounds[kFootSounds];
    ControllableClass* passengerClass = nullptr;
    uint8_t passengerCount = 0;
    MountedTurretClass* turretClasses[kMaxTurrets] = {};

    WalkerLegPairRecord legPairs[kMaxLegPairs];
    int32_t legPairCount = 0;
    int32_t feet[kMaxFeet] = {};   // collision bodies of the feet, in the order read
    int32_t footCount = 0;
    WalkerSpecialAnimation specials[kMaxSpecials];
    int32_t specialCount = 0;
    WalkerWrapPoint wrapPoints[kMaxWrapPoints];
    int32_t wrapPointCount = 0;
    int32_t ignoredBodies[kMaxIgnoredBodies] = {};
    int32_t ignoredBodyCount = 0;

    // Animation banks.
    static constexpr int kBankNameLength = 48;
    const RedAnimation* banks[kMaxBanks] = {};
    char bankNames[kMaxBanks][kBankNameLength] = {};   // clips stored as "<bank>_<clip>" are found by these
    int32_t bankCount = 0;
    const AnimSkeleton* skeleton = nullptr;
    bool skeletonSet = false;   // by its own property: bank loading keeps it
    float modelScale = 1.0f;
    float appliedScale = 1.0f;   // the scale Finish gave the distances (a derived class takes them back first)
    bool blendFlag = false;

    int32_t vehicleType = 9;
    float maxSpeed = 20.0f;
    float boostSpeed = 0.0f;
    float boostEnergyUse = 1.0f;
    float energyRecharge = 0.0f;
    float jumpSpeed = 0.0f;
    float jumpCarryOver = 1.0f;
    float jumpMinSpeed = 0.0f;
    float jumpEnergyCost = 0.0f;
    float aiTurnRate = 2.0f;
    float aimYawRate = 2.0f;
    float aimPitchRate = 0.5f;
    float aimYawMin = 0.0f;   // right limit, radians
    float aimYawMax = 0.0f;   // left limit
    float aimPitchMin = -0.5f;
    float aimPitchMax = 0.5f;
    float standingTurnRate = 0.1f;
    float walkingTurnRate = 0.1f;
    float boostTurnRate = 0.01f;
    float turnStartThreshold = 0.3f;   // sine of half the angle
    float unusedCosine = 0.9f;
    float stickTangentA = 0.0f;
    float stickTangentB = 0.0f;
    float walkOrTurnTangent = 5.0f;
    float turnDrift = 0.0f;
    uint8_t flags = kFlagFollowAimAtLimits | kFlagPlainTurning | kFlagStickSteering;
    float impactThreshold[3] = {7.5f, 2.5f, 0.0f};
    float impactDamage[3] = {1.0f, 0.0f, 0.0f};
    bool hysteresisFeet = false;
    float footStepMargin = 0.15f;
    float footProbeHeight = 2.5f;
    float legPairSpacing = 1.0f;
    bool followGround = false;
    float liftOffHeight = 1.0f;
    float landingHeight = 1.0f;
    uint32_t footstepEffect = 0;
    uint32_t splashKind = 0xAEF1787Bu;
    uint32_t storedName = 0;
    ExplosionClass* explosion = nullptr;
    Vector3 explosionOffset{0, 0, 0};
    ExplosionClass* finalExplosion = nullptr;
    Vector3 finalExplosionOffset{0, 0, 0};
    uint32_t deathEffects[kMaxDeathEffects] = {};
    int32_t deathEffectCount = 0;
    float deathEffectInterval = 0.4f;
    uint32_t finalEffect = 0;
    float finalEffectDelay = 0.0f;
    Vector3 finalEffectOffset{0, 0, 0};
    float shakeTime = -1.0f;
    float shakeStrength = 1.0f;
    float shakeDuration = 1.0f;
    float shakeRadius = 1.0f;
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
    float dropShadowSize = 0.0f;
    float waterDamageDelay = 1.0f;
    float waterDamage = 0.0f;
    uint32_t eyeBone = 0x16E27226u;
    float eyeBob = 1.0f;
    uint32_t headBone = 0;
    Vector3 headPoint{0, 0, 0};
    int32_t firstPersonModel = -1;
    float throttleConstant = 0.1f;
    float acceleration = 5.0f;
    float slot14Value = 1.0f;
    float seizeThreshold = 12.0f;   // class slot-16 value
    float slot17Value = 10.0f;
    float storedValues[4] = {};
    float storedValueE = 2.0f;
    float noiseFactor = 5.0f;
};

class EntityWalkerClass : public GameObjectClass,
                          public ControllableClass,
                          public VehicleMusicClass,
                          public VehicleEngineClass,
                          public WalkerClassValues {
    SK_ENTITY_TYPE(EntityWalkerClass, GameObjectClass)

    static constexpr int32_t kNoSection = -1;
    static constexpr int kAnimationStates = 11;

    // Property keys the code names (the rest are in the reader's table).
    static constexpr uint32_t kPropModel = 0x47C86B4Au;
    static constexpr uint32_t kPropTurretSlot = 0x1CD9F762u;
    static constexpr uint32_t kPropWeaponIndex = 0xD0329E80u;
    static constexpr uint32_t kPropPassengers = 0x64C511A4u;
    static constexpr uint32_t kPropAnimationBank = 0x98557A5Eu;
    static constexpr uint32_t kPropSkeleton = 0x7012F6CDu;
    static constexpr uint32_t kPropLegPairCount = 0x153289AEu;
    static constexpr uint32_t kPropLegPair = HashName("WalkerLegPair");
    static constexpr uint32_t kPropSpecial = 0xAF8812E5u;
    static constexpr uint32_t kPropWrapPoint = 0x2436D722u;

    explicit EntityWalkerClass(uint32_t labelHash);
    EntityWalkerClass(EntityWalkerClass* base, uint32_t typeNameHash);
    ~EntityWalkerClass() override;
    EntityWalkerClass(const EntityWalkerClass&) = delete;
    EntityWalkerClass& operator=(const EntityWalkerClass&) = delete;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // An EntityWalker; null when the pool "EntityWalker" is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    void Finish() override;
    // The named bank and its numbered companions ("%s1", "%s2"); false when the named one is absent.
    virtual bool LoadAnimationBanks(const char* name);

    int32_t GetVehicleType() const override { return vehicleType; }
    ControllableClass* GetControllableClass() override { return this; }
    int32_t GetWeaponClassCount() const override { return weaponCount; }
    WeaponClass* GetWeaponClass(int32_t i) const override {
        return i >= 0 && i < kMaxWeapons ? weaponClasses[i] : nullptr;
    }
    float GetVehicleValueA() const override { return seizeThreshold; }
    float GetVehicleValueB() const override { return slot17Value; }

    // The animation table: 11 walk-cycle states, then the special animations; null without banks.
    WalkerAnimation* const* GetAnimationTable() const { return animationTable_; }
    int32_t GetAnimationCount() const { return animationCount_; }
    // Seconds of the root speed of "walk_leftfoot_rightfoot" (0 without it).
    float GetWalkRootSpeed() const;
    const ControllableClass* GetPassengerClass() const { return passengerClass; }
    // Reader state (tests).
    int32_t GetCurrentWeapon() const { return currentWeapon_; }
    int32_t GetCurrentLegPair() const { return currentLegPair_; }
    int32_t GetCurrentTurretSlot() const { return currentTurret_; }
    bool IsReadingPassengers() const { return passengers_; }

private:
    bool SetOwnProperty(uint32_t nameHash, const char* value, bool* handled);
    bool SetLegPairProperty(uint32_t nameHash, const char* value, bool* handled);
    bool SetSpecialProperty(uint32_t nameHash, const char* value, bool* handled);
    bool SetDeathProperty(uint32_t nameHash, const char* value, bool* handled);
    void SetModel(const char* value);
    void ChooseTurretSlot(const char* value);
    // Bone index of a CRC name in the skeleton; -1 without a skeleton or the bone.
    int32_t FindBone(uint32_t crcName) const;
    // The bone and every bone below it; false (nothing written) for an unknown bone.
    bool SubtreeMask(uint32_t crcName, int32_t* words) const;
    int32_t AddFoot(const char* bodyName);
    void AddWrapPoint(const char* value);
    void AddIgnoredBody(const char* value);
    void ReleaseAnimationTable();
    // The distances the model scale applies to, multiplied by k.
    void ScaleDistances(float k);

    int32_t currentWeapon_ = 0;
    int32_t currentLegPair_ = -1;
    int32_t currentTurret_ = kNoSection;
    bool passengers_ = false;
    VehicleSeatParts parts_;
    WalkerAnimation** animationTable_ = nullptr;   // owned, with its animations
    int32_t animationCount_ = 0;
    bool loggedBigBone_ = false;
};
