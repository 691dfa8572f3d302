// EntityFlyerClass: the class side of flying vehicles (fighters, bombers,
// transports, remote drones), registered under the label "flyer"; carriers
// derive from it. A class definition copies its parent (vehicle type 9, no
// first-person model, the flying collision model made again), then reads its
// PROP lines: flight constants, the weapon slots with their ammunition and
// heat sharing, turret sections, passenger seats, engine and boost effect
// lists, the energy bar, manoeuvre costs, ram damage, and the geometry key's
// collision set-up and landing height.
//
//   EntityFlyerClass root(HashName("flyer"));
//   auto* jet = static_cast<EntityFlyerClass*>(root.CreateDerivedClass(HashName("tst_flyer")));
//   jet->SetProperty(0x86DF0364u, "50");        // maxSpeed
//   Entity* e = jet->CreateObject(desc);         // null when the pool "EntityFlyer" is full
//
// The reader's state (current weapon, turret section, passenger flag, the
// current entries of the two effect lists) belongs to the class being read.
// A derived class shares its parent's turret classes and aimer descriptions
// until it reads a line of one: then that one is its own copy. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/AimerDesc.h"
#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/EntityPathFollower.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/vehicles/VehicleMusic.h"
#include "Source/vehicles/VehicleSeatParts.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class ControllableClass;
class ExplosionClass;
class MountedTurretClass;
class RedAnimation;
class WeaponClass;
struct Animation;

struct FlyerEngineEffect {
    uint32_t effect = 0;     // effect class name hash; 0: a free entry
    uint32_t hardpoint = 0;  // HashNameCrc of the hardpoint; 0: at the offset in the flyer's frame
    Vector3 offset{0, 0, 0};
    float intensityLow = 1.0f;
    float intensityHigh = 1.0f;
    float startFraction = 0.0f;
};

struct FlyerBoostEffect {
    uint32_t effect = 0;
    uint32_t hardpoint = 0;
    Vector3 offset{0, 0, 0};
    float intensityLow = 1.0f;
    float intensityHigh = 1.0f;
    float enableValue = 1.1f;   // below 0.5: never shown
    float spareValue = 1.6f;
};

// The settings of a flyer class (copied whole into a derived class, then adjusted).
struct FlyerClassValues {
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxTurrets = 8;
    static constexpr int kMaxPassengers = 4;
    static constexpr int kMaxEngineEffects = 8;
    static constexpr int kMaxBoostEffects = 12;
    static constexpr int kRamCategories = 9;
    static constexpr uint32_t kUnlimitedAmmo = 1u << 29;
    // flags bits.
    static constexpr uint8_t kMayFlyEmpty = 1u << 0;
    static constexpr uint8_t kRemoteDrone = 1u << 1;

    RedAnimation* animationBank = nullptr;
    const Animation* takeoffAnimation = nullptr;
    const Animation* finsAnimation = nullptr;
    float acceleration = 5.0f;
    float boostAcceleration = 0.0f;
    float minSpeed = 10.0f;
    float cruiseSpeed = 20.0f;
    float maxSpeed = 30.0f;
    float boostSpeed = 0.0f;
    float maxStrafeSpeed = 0.0f;
    float pitchTurnFactor = 1.0f;
    float yawTurnFactor = 2.0f;
    float pitchRateAccel = 10.0f;
    float pitchRateDecel = 10.0f;
    float yawRateAccel = 10.0f;
    float yawRateDecel = 10.0f;
    float pitchRampMax = 1.0f;
    float yawRampMax = 1.0f;
    float throttlePitchFactor = 0.0f;
    float throttleBankFactor = 0.0f;
    float turnVisualFactor = 0.5f;
    float visualRate = 2.0f;
    float levelRate = 3.0f;
    float groundRate = 5.0f;
    float rollRate = 3.15f;
    float rollResponse = 4.0f;
    float takeoffHeight = 5.0f;
    float takeoffTime = 5.0f;
    float climbRate = 3.0f;
    float landingTime = 5.0f;
    float sinkRate = 3.0f;
    float landingHeight = 0.0f;
    float impactThreshold[3] = {7.5f, 2.5f, 0.0f};
    float impactDamage[3] = {1.0f, 0.0f, 0.0f};
    float spareFactor = 1.0f;
    float keptValues[5] = {1.0f, 0.5f, 2.0f, 3.0f, 6.0f};
    AimerDesc* aimerDescs[kMaxWeapons] = {};   // shared with the parent until this class sets an aimer line
    WeaponClass* weaponClasses[kMaxWeapons] = {};
    uint32_t weaponFlags[kMaxWeapons] = {kUnlimitedAmmo, kUnlimitedAmmo, kUnlimitedAmmo, kUnlimitedAmmo};
    int32_t fireButton[kMaxWeapons] = {0, 1, 2, 3};
    int32_t weaponCount = 0;
    int32_t vehicleType = 0;
    float motionBlurMax = 0.0f;
    float motionBlurStartSpeed = 1.0f;
    float chaseFovFast = 0.0f;
    Vector3 chaseOffsetSlow{0, 0, 0};
    Vector3 chaseOffsetFast{0, 0, 0};
    float firstPersonFovFast = 0.0f;
    EnergyBarLimits energyLimits;
    float energyRate = 0.0f;
    float boostEnergyCost = 1.0f;
    float spinEnergyCost = 15.0f;
    float stuntEnergyCost = 50.0f;
    float rollManoeuvreRate = 1.0f;
    float loopManoeuvreRate = 1.0f;
    float keptManoeuvreValues[2] = {0.24f, 0.48f};
    float driftSpeed = 0.0f;
    float velocityResponse = 8.0f;
    float footprint[4] = {-1.0f, -1.0f, 0.0f, 0.0f};   // width (x), length (z), centre x, centre z
    CameraSettings aimSettings;
    ControllableClass* passengerClass = nullptr;
    uint8_t passengerCount = 0;
    MountedTurretClass* turretClasses[kMaxTurrets] = {};
    ExplosionClass* airExplosion = nullptr;
    ExplosionClass* groundExplosion = nullptr;
    FlyerEngineEffect engineEffects[kMaxEngineEffects];
    FlyerBoostEffect boostEffects[kMaxBoostEffects];
    int32_t firstPersonModel = -1;
    float netValue = 2.0f;
    float keptPathValues[3] = {1.0f, 1.0f, 0.25f};
    float pathTurnCos = 0.0f;
    float wanderRadiusSq = 0.0f;
    // The chance (0..1) a bot-flown flyer with two riders takes up escorting a vehicle near it, at each try.
    float escortChance = 0.0f;
    // The path follower's and squadron's keys (read before the flyer's own).
    EntityPathFollowerClass pathFollowerClass;
    float seizeThreshold = 4.0f;
    float seizeRelax = 0.1f;
    float seizeEjectTime = 5.0f;
    uint8_t flags = 0;
    float ramDamageMin = 500.0f;
    float ramDamageMax = 2000.0f;
    float ramMultipliers[kRamCategories] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    float remoteLinger = 1.0f;
    float remoteCameraSpeed = 60.0f;
    float remoteCameraDistance = 20.0f;
    float remoteFastFraction = 0.8f;
    SoundRef spinSound;
    SoundRef stuntSound;
};

class EntityFlyerClass : public GameObjectClass,
                         public ControllableClass,
                         public VehicleMusicClass,
                         public VehicleEngineClass,
                         public FlyerClassValues {
    SK_ENTITY_TYPE(EntityFlyerClass, GameObjectClass)

    static constexpr int32_t kNoTurretSlot = -1;
    static constexpr int32_t kSeatKindVehicle = 2;
    static constexpr int32_t kSeatKindRemote = 3;

    // Property keys the code names (the rest are in the reader's table).
    static constexpr uint32_t kPropModel = 0x47C86B4Au;
    static constexpr uint32_t kPropTurretSection = 0x4CBE283Cu;
    static constexpr uint32_t kPropPassengers = 0x64C511A4u;
    static constexpr uint32_t kPropWeaponIndex = 0xD0329E80u;
    static constexpr uint32_t kPropLandingHeight = 0x7642977Au;
    static constexpr uint32_t kPropMinSpeed = 0xFBE2EB62u;
    static constexpr uint32_t kPropCruiseSpeed = 0x838BDA20u;
    static constexpr uint32_t kPropMaxSpeed = 0x86DF0364u;
    static constexpr uint32_t kPropBoostSpeed = 0xA5900707u;
    static constexpr uint32_t kPropMayFlyEmpty = 0xDF92A1D2u;
    static constexpr uint32_t kPropRemoteDrone = 0xC6E9C80Bu;
    static constexpr uint32_t kPropEscortChance = HashName("EscortChance");

    explicit EntityFlyerClass(uint32_t labelHash);
    // A derived class: every value of `base`, with vehicle type 9, no first-person model and a fresh reader state.
    EntityFlyerClass(EntityFlyerClass* base, uint32_t typeNameHash);
    ~EntityFlyerClass() override;
    EntityFlyerClass(const EntityFlyerClass&) = delete;
    EntityFlyerClass& operator=(const EntityFlyerClass&) = delete;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    int32_t GetVehicleType() const override { return vehicleType; }
    ControllableClass* GetControllableClass() override { return this; }
    int32_t GetWeaponClassCount() const override { return weaponCount; }
    WeaponClass* GetWeaponClass(int32_t i) const override {
        return i >= 0 && i < kMaxWeapons ? weaponClasses[i] : nullptr;
    }
    float GetVehicleValueA() const override { return seizeThreshold; }
    float GetVehicleValueB() const override { return seizeEjectTime; }

    bool MayFlyEmpty() const { return (flags & kMayFlyEmpty) != 0; }
    bool IsRemoteDrone() const { return (flags & kRemoteDrone) != 0; }
    // The collision model while flying: the class model with kind 1024's mask the union of kinds 1024 and 64
    // (prepared by the first CreateObject of the class).
    const CollisionModel* GetFlyingCollisionModel() const { return flyingReady_ ? &flyingModel_ : nullptr; }
    void PrepareFlyingCollisionModel();
    const ControllableClass* GetPassengerClass() const { return passengerClass; }
    // Reader state (tests).
    int32_t GetCurrentWeapon() const { return currentWeapon_; }
    int32_t GetCurrentTurretSlot() const { return currentTurret_; }
    bool IsReadingPassengers() const { return passengers_; }
    int32_t GetCurrentEngineEffect() const { return currentEngine_; }
    int32_t GetCurrentBoostEffect() const { return currentBoost_; }
    bool OwnsTurretClass(int32_t slot) const { return parts_.OwnsTurret(slot); }

protected:
    // Takes the flyer's own keys; false (with *handled cleared) for a key it does not know.
    bool SetFlyerProperty(uint32_t nameHash, const char* value);
    RedModel* ClassModel() const;

private:
    bool SetOwnProperty(uint32_t nameHash, const char* value, bool* handled);
    bool SetEffectProperty(uint32_t nameHash, const char* value);
    void SetModel(const char* value);
    void ChooseTurretSlot(const char* value);

    int32_t currentWeapon_ = 0;
    int32_t currentTurret_ = kNoTurretSlot;
    int32_t currentEngine_ = -1;
    int32_t currentBoost_ = -1;
    bool passengers_ = false;
    uint32_t kindMask2_ = 0;
    uint32_t kindMask1024_ = 0;
    VehicleSeatParts parts_;
    bool flyingReady_ = false;
    CollisionModel flyingModel_;
};
