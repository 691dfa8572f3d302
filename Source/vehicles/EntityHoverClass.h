// EntityHoverClass: the class side of hovers (hover tanks, speeders, hover
// transports), registered under the labels "hover" and "treaded". A class
// definition derives from its parent (every drive setting copied, springs
// not), then reads its PROP lines one by one: springs on sphere bodies or on
// named bodies, weapons with their ammunition and heat sharing, the seats'
// classes, drive, boost and jump settings, and texture scrolls.
//
//   EntityHoverClass root(HashName("hover"));
//   auto* tank = static_cast<EntityHoverClass*>(root.CreateDerivedClass(HashName("tst_hover")));
//   tank->SetProperty(HashName("HoverHeight"), "1.5");
//   tank->SetProperty(0x5F1B7721u, "0 0 2 0.5");   // a spring sphere "SpringBody1"
//   Entity* e = tank->CreateObject(desc);           // null when the pool "EntityHover" is full
//
// The reader's parse state (current weapon, scroll, turret slot, passenger
// flag, spring radius factor) belongs to the class being read. A derived
// class shares its parent's turret classes until it reads a line of one:
// then that turret is its own copy. Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/AimerDesc.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/vehicles/VehicleMusic.h"
#include "Source/vehicles/VehicleSeatParts.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class ExplosionClass;
class MountedTurretClass;
class RedAnimation;
class WeaponClass;
struct Animation;

// One spring of a sphere-spring hover: a body of the class's collision model.
struct HoverSpring {
    int32_t body = -1;
    float contactRadius = 0.0f;
    float lift = 1.0f;
    float damping = 1.0f;
    float pitchLever = 0.0f;
    float pitchDamping = 1.0f;
    float rollLever = 0.0f;
    float rollDamping = 1.0f;
};

// Texture scrolling of one texture by forward speed and yaw rate.
struct HoverTextureScroll {
    uint32_t texture = 0;
    float uPerSpeed = 0.0f;
    float vPerSpeed = 0.0f;
    float uPerTurn = 0.0f;
    float vPerTurn = 0.0f;
};

// The settings of a hover class (copied whole into a derived class, then adjusted).
struct HoverClassValues {
    static constexpr int kMaxWeapons = 4;
    static constexpr int kMaxScrolls = 4;
    static constexpr int kMaxTurrets = 8;
    static constexpr int kMaxSprings = 6;
    static constexpr int kMaxThrustBodies = 6;
    static constexpr int kMaxPassengers = 4;
    static constexpr int kSuspensionBones = 3;
    static constexpr uint32_t kUnlimitedAmmo = 1u << 29;

    float hoverHeight = 1.0f;
    float groundGravityScale = 1.0f;
    float hoverStiffness = 5.0f;
    float hoverDamping = 2.0f;
    float acceleration = 10.0f;
    float coastAcceleration = 5.0f;
    float strafeAcceleration = 10.0f;
    float maxSpeed = 20.0f;
    float maxReverseSpeed = 10.0f;
    float maxStrafeSpeed = 15.0f;
    float turnRate = 3.0f;
    float turnRateAtSpeed = 2.0f;
    float aimTurnRate = 1.0f;
    float slowTurnRate = 0.5f;
    float turnAcceleration = 10.0f;
    float aimYawMin = 0.0f;
    float aimYawMax = 0.0f;
    float pitchMin = -0.5f;
    float pitchMax = 0.5f;
    float throttleTilt = 0.0f;
    float strafeTilt = 0.0f;
    float turnTilt = 0.0f;
    float tiltRate = 2.0f;
    float alignRate = 10.0f;
    float angularDamping = 3.0f;
    float impactThreshold[3] = {7.5f, 2.5f, 0.0f};
    float impactDamage[3] = {1.0f, 0.0f, 0.0f};
    float spareFactor = 1.0f;
    AimerDesc* aimerDescs[kMaxWeapons] = {};   // shared with the parent until this class sets an aimer line
    WeaponClass* weaponClasses[kMaxWeapons] = {};
    uint32_t weaponFlags[kMaxWeapons] = {kUnlimitedAmmo, kUnlimitedAmmo, kUnlimitedAmmo, kUnlimitedAmmo};
    int32_t fireButton[kMaxWeapons] = {0, 1, 2, 3};
    int32_t weaponCount = 0;
    int32_t vehicleType = 9;
    RedAnimation* animationBank = nullptr;
    const Animation* animation = nullptr;
    float footprint[4] = {-1.0f, -1.0f, 0.0f, 0.0f};   // width, depth, centre x, centre z
    CameraSettings aimSettings;
    ControllableClass* passengerClass = nullptr;
    uint8_t passengerCount = 0;
    MountedTurretClass* turretClasses[kMaxTurrets] = {};
    ExplosionClass* deathExplosion = nullptr;
    uint32_t boneName = 0;
    Vector3 bonePoint{0, 0, 0};
    uint32_t thrustEffect = 0;
    uint32_t wakeEffect = 0;
    float motionBlur = 0.0f;
    float motionBlurSpeedFraction = 1.0f;
    int32_t thrustBodies[kMaxThrustBodies] = {-1, -1, -1, -1, -1, -1};
    uint8_t thrustBodyCount = 0;
    SoundRef descentSound;
    float descentThreshold = 0.9f;
    float suspensionMin = 0.0f;
    float suspensionRest = 0.0f;
    uint32_t suspensionBones[kSuspensionBones] = {};
    Vector3 suspensionBonePoints[kSuspensionBones] = {};
    int32_t firstPersonModel = -1;
    uint8_t spareFlag = 1;
    uint8_t aiKeepMoving = 0;
    uint8_t waterProbe = 1;
    float springLift = 15.0f;
    float springDamping = 5.0f;
    float springPitchTorque = 3.0f;
    float springPitchDamping = 1.0f;
    float springRollTorque = 3.0f;
    float springRollDamping = 1.0f;
    uint8_t springJitter = 1;
    HoverSpring springs[kMaxSprings];
    int32_t springCount = 0;
    EnergyBarLimits energyLimits;
    float energyRate = 0.0f;
    float boostEnergyRate = 0.0f;
    float boostSpeed = 0.0f;
    float boostAcceleration = 0.0f;
    float boostFieldOfView = 0.0f;
    float boostTurnFactor = 0.5f;
    float seizeThreshold = 3.0f;
    float seizeRelax = 0.1f;
    float seizeEjectTime = 5.0f;
    float jumpMinTime = 0.0f;
    float jumpMaxTime = 0.0f;
    float jumpAcceleration = 0.0f;
    float jumpSpeedFraction = 0.3f;
    float jumpEnergyRate = 0.0f;
    int32_t scrollCount = 0;
    HoverTextureScroll scrolls[kMaxScrolls];
};

class EntityHoverClass : public GameObjectClass,
                         public ControllableClass,
                         public VehicleMusicClass,
                         public VehicleEngineClass,
                         public HoverClassValues {
    SK_ENTITY_TYPE(EntityHoverClass, GameObjectClass)

    static constexpr int32_t kNoTurretSlot = -1;

    // weaponFlags bits.
    static constexpr uint32_t kShareAmmo = 1u << 31;
    static constexpr uint32_t kShareHeat = 1u << 30;
    static constexpr uint32_t kAmmoMask = 0xFFFFFFu;

    // Property keys the code names (the rest are in the reader's table).
    static constexpr uint32_t kPropModel = 0x47C86B4Au;
    static constexpr uint32_t kPropSpringSphere = 0x5F1B7721u;
    static constexpr uint32_t kPropSpringBody = 0x577B739Eu;
    static constexpr uint32_t kPropTurretSlot = 0x4CBE283Cu;
    static constexpr uint32_t kPropPassengers = 0x64C511A4u;
    static constexpr uint32_t kPropWeaponIndex = 0xD0329E80u;
    static constexpr uint32_t kPropScrollIndex = 0x1A6593DBu;

    explicit EntityHoverClass(uint32_t labelHash);
    // A derived class: everything of `base` but the springs (spring coefficients 15, 5, 3, 1, 3, 1).
    EntityHoverClass(EntityHoverClass* base, uint32_t typeNameHash);
    ~EntityHoverClass() override;
    EntityHoverClass(const EntityHoverClass&) = delete;
    EntityHoverClass& operator=(const EntityHoverClass&) = delete;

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

    // The passenger seats' class (null without a passenger line); owned by the class that read the line.
    const ControllableClass* GetPassengerClass() const { return passengerClass; }
    // Reader state (tests).
    int32_t GetCurrentWeapon() const { return currentWeapon_; }
    int32_t GetCurrentScroll() const { return currentScroll_; }
    int32_t GetCurrentTurretSlot() const { return currentTurret_; }
    bool IsReadingPassengers() const { return passengers_; }
    bool IsRayHover() const { return springCount == 0; }
    bool OwnsTurretClass(int32_t slot) const { return parts_.OwnsTurret(slot); }

private:
    bool SetOwnProperty(uint32_t nameHash, const char* value, bool* handled);
    bool SetModel(const char* value);
    bool AddSpring(int32_t body);
    bool AddSpringSphere(const char* value);
    void AddBodyToKindMask(uint32_t kind, const char* name);
    void ChooseTurretSlot(const char* value);
    // The current slot's turret class, this class's own (a copy of an inherited one); null when none can be had.
    HoverSpring* LastSpring() { return springCount > 0 ? &springs[springCount - 1] : nullptr; }

    int32_t currentWeapon_ = 0;
    int32_t currentScroll_ = 0;
    int32_t currentTurret_ = kNoTurretSlot;
    bool passengers_ = false;
    float springRadiusFactor_ = 0.5f;
    uint32_t kindMask2_ = 0;
    uint32_t kindMask1024_ = 0;
    VehicleSeatParts parts_;
};
