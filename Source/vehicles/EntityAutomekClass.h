// EntityAutomekClass: the class side of robot units (root label "automek"):
// a unit that hovers at its class height (or rides the ground at 0), drives
// like a soldier, carries up to four weapons on two fire channels, has an
// energy bar that drains or recharges, and a death explosion for its
// detonation. A class definition copies its parent whole, then reads its
// PROP lines; weapon lines act on the current weapon (its key, 1-based).
//
//   EntityAutomekClass root(HashName("automek"));
//   auto* cls = static_cast<EntityAutomekClass*>(root.CreateDerivedClass(HashName("tst_automek")));
//   cls->SetProperty(EntityAutomekClass::kPropHoverHeight, "1.5");
//   Entity* e = cls->CreateObject(desc);   // null when the pool "EntityAutomek" is full
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/VehicleSeatParts.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class AimerDesc;
class ExplosionClass;
class WeaponClass;

// The settings of a robot-unit class (copied whole into a derived class).
struct AutomekClassValues {
    static constexpr int kMaxWeapons = 4;

    float hoverHeight = 0.0f;
    float groundGravityScale = 1.0f;
    float hoverStiffness = 5.0f;
    float hoverDamping = 2.0f;
    float traction = 70.0f;
    float maxSpeed = 9.0f;
    float maxStrafeSpeed = 7.0f;
    float turnRate = 2.0f;
    float slowTurnRate = 0.5f;
    float pitchMin = -1.0f;
    float pitchMax = 1.0f;
    float alignRate = 10.0f;
    float angularDamping = 3.0f;   // accepted and stored; the turning step has no term it scales
    float impactThreshold[3] = {7.5f, 2.5f, 0.0f};
    float impactDamage[3] = {1.0f, 0.0f, 0.0f};
    float spareFactor = 1.0f;      // accepted and stored, never read
    AimerDesc* aimerDescs[kMaxWeapons] = {};   // shared with the parent until this class sets an aimer line
    WeaponClass* weaponClasses[kMaxWeapons] = {};
    uint32_t weaponFlags[kMaxWeapons] = {1u << 29, 1u << 29, 1u << 29, 1u << 29};
    int32_t fireButton[kMaxWeapons] = {0, 1, 2, 3};
    int32_t weaponCount = 0;
    float noiseFactor = 0.0f;
    CameraSettings aimSettings;
    ExplosionClass* deathExplosion = nullptr;
    EnergyBarLimits energyLimits;
    float energyRate = 0.0f;
    Vector3 detonationCameraOffset{0, 0, 0};
    float detonationCameraTilt = 0.0f;
    uint32_t chargeEffect = 0x23081C56u;
    SoundRef loopSound[2];
};

class EntityAutomekClass : public GameObjectClass, public ControllableClass, public AutomekClassValues {
    SK_ENTITY_TYPE(EntityAutomekClass, GameObjectClass)

    // Property keys the code and the tests name (the rest are in the reader).
    static constexpr uint32_t kPropModel = 0x47C86B4Au;
    static constexpr uint32_t kPropHoverHeight = 0x4F358485u;
    static constexpr uint32_t kPropWeaponIndex = 0xD0329E80u;
    static constexpr uint32_t kPropWeapon = 0x6F332041u;
    static constexpr uint32_t kPropFireButton = 0x16472328u;
    static constexpr uint32_t kPropAmmoCount = 0xDC19BD13u;
    static constexpr uint32_t kPropAmmoSource = 0x8585BB8Au;
    static constexpr uint32_t kPropHeatSource = 0x9455A446u;
    static constexpr uint32_t kPropEnergyRate = 0x4F9D8BB4u;
    static constexpr uint32_t kPropPitchLimits = 0x3403B139u;
    static constexpr uint32_t kPropExplosion = 0x02BB1FE0u;

    explicit EntityAutomekClass(uint32_t labelHash);
    // A derived class: every value of `base`; the current weapon starts at 0.
    EntityAutomekClass(EntityAutomekClass* base, uint32_t typeNameHash);
    ~EntityAutomekClass() override;
    EntityAutomekClass(const EntityAutomekClass&) = delete;
    EntityAutomekClass& operator=(const EntityAutomekClass&) = delete;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    ControllableClass* GetControllableClass() override { return this; }
    int32_t GetWeaponClassCount() const override { return weaponCount; }
    WeaponClass* GetWeaponClass(int32_t i) const override {
        return i >= 0 && i < kMaxWeapons ? weaponClasses[i] : nullptr;
    }

    // Reader state (tests).
    int32_t GetCurrentWeapon() const { return currentWeapon_; }

private:
    bool SetOwnProperty(uint32_t nameHash, const char* value, bool* handled);
    void SetModel(const char* value);

    int32_t currentWeapon_ = 0;
    VehicleSeatParts parts_;
};
