// WeaponClass: what all weapons of one kind share (models, sounds,
// ammunition and heat, zoom, lock-on masks, AI hints and the ordnance it
// fires), from "wpnc" chunks (LoadWeaponClasses), and the maker of its
// weapons. A class may carry charge levels: a chain of copies, each from its
// own charge threshold on, whose last level points at itself once read.
//
//   WeaponClass* rifle = FindWeaponClass(HashName("tst_rifle"));   // WeaponClasses.h
//   WeaponDesc d; d.owner = soldier; d.clipCount = 4;
//   Weapon* w = rifle->CreateWeapon(d);   // null when the "Weapon" or "AmmoCounter" pool is full
//
// The kinds ("cannon", "grenade", ..., WeaponKindClasses.h) derive from it and
// read their own keys first. Classes live from the level load that reads
// their chunk to its unload. Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/Factory.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/WeaponDesc.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class OrdnanceClass;
class OvEffectClass;
class RedModel;
class Weapon;

// The settings of a weapon class (a derived class or charge level copies
// them, but for the few CloneClass sets anew).
struct WeaponClassData {
    static constexpr int kPostureSounds = 10;
    static constexpr int kAimValues = 8;

    int16_t GetAwardCategory() const { return aiCondition[0]; }
    int16_t GetRequiredAward() const { return aiCondition[1]; }
    int16_t GetReplacingAward() const { return aiCondition[2]; }

    // classFlags: bits 0-1 fire mode (1: single shot), then these.
    static constexpr uint32_t kFireModeMask = 3u;
    static constexpr uint32_t kPrecision = 1u << 2;
    static constexpr uint32_t kZoomFirstPerson = 1u << 3;
    static constexpr uint32_t kFlag4 = 1u << 4;
    static constexpr uint32_t kAiRangeDoubles = 1u << 5;
    static constexpr uint32_t kFlag6 = 1u << 6;
    static constexpr uint32_t kOtherHand = 1u << 7;
    // classFlags2.
    static constexpr uint8_t kDisplayIdSet = 1u << 0;
    static constexpr uint8_t kHudFlag = 1u << 1;
    static constexpr uint8_t kResolved = 1u << 2;
    static constexpr uint8_t kSoldierFlag = 1u << 3;
    static constexpr uint8_t kFirstPersonFlag = 1u << 4;
    static constexpr uint8_t kStopChargeSound = 1u << 5;
    static constexpr uint8_t kAiMoveFlag = 1u << 6;

    int32_t animationBank = -1;              // soldier weapon bank of its holders
    Vector3 firePointOffset{0.0f, 0.0f, 0.0f};
    char className[32] = {};
    const char16_t* displayName = nullptr;   // localized "weapons.<name>"; not owned
    uint32_t displayId = 0;                  // the class's own name hash unless set
    uint32_t displayIdOverride = 0;
    float chargeThreshold = 0.0f;            // charge fraction from which this level applies
    RedModel* model = nullptr;
    RedModel* secondModel = nullptr;
    uint32_t nameIdA = 0;
    uint32_t nameIdB = 0;
    uint32_t scopeTexture = 0xF6BCFA8Eu;
    OrdnanceClass* ordnanceClass = nullptr;
    float ammoPerShot = 1.0f;                // shots of ammunition one shot uses
    float heatPerShot = 0.0f;
    float heatRecovery = 0.0f;               // per second
    AmmoData ammoData;
    EnergyBarLimits heatLimits{1.0f, 0.0f, 1.0f};
    float reloadTime = 0.6f;
    float zoomMin = 1.0f;
    float zoomMax = 1.0f;
    float zoomRate = 0.0f;
    float turnDivisorAtMin = 1.0f;
    float turnDivisorAtMax = 1.0f;
    float aimValues[kAimValues] = {};
    // Auto-aim: search range (never below lockRange), lock distance beyond the
    // target's radius, cone slopes (radians), relation and category masks
    // (bit relation + 1; bit n = damage category n).
    float aimRange = 0.0f;
    float lockRange = 0.0f;
    float aimCone = 0.0f;
    float lockCone = 0.0f;
    float aiMinRange = 0.0f;
    float aiOptimalRange = 30.0f;
    float aiMaxRange = 60.0f;
    uint32_t lockRelationMask = 1;
    uint32_t trackKindMask = 0x9F;
    uint32_t lockKindMask = 0x9F;
    SoundRef shotSound;
    SoundRef loopFireSound;
    SoundRef dryFireSound;
    SoundRef reloadSound;
    SoundRef chargeSound;
    float chargePitchStart = 1.0f;
    SoundRef chargeDoneSound;
    SoundRef selectSound;
    SoundRef overheatSound;
    float overheatPitch = 1.0f;
    int32_t restartShotSound = 0;
    SoundRef postureSounds[kPostureSounds];  // not inherited
    OvEffectClass* chargeEffect = nullptr;
    float flashDuration = 0.1f;
    float energyCost = 0.0f;
    float keptValueA = 0.3f;
    float keptValueB = 0.3f;
    // The holder's target tracker: search range and the range a tracked target is kept within (m).
    float trackRange = 100.0f;
    float trackRangeMax = 110.0f;
    // [0] the award category hits with the class count for; [1] the award the
    // class needs and [2] the award that replaces it, which are also the AI's
    // pick conditions (-1: none each).
    int16_t aiCondition[3] = {-1, -1, -1};
    uint32_t classFlags = kPrecision | kAiRangeDoubles;
    uint8_t classFlags2 = kHudFlag | kStopChargeSound;
    float aiLeadScale = 1.0f;
    float aiLeadDistance = 20.0f;
    float aiLeadMax = 10.0f;
    RedModel* flashModel = nullptr;
    OvEffectClass* fireEffect = nullptr;
    float flashSize = -1.0f;                 // 0 or less: no flash
    float flashLightSize = 0.25f;
    uint32_t flashColour = 0xFFFFFF32u;      // ARGB
    uint32_t flashLightColour = 0xFF7F7F19u;
    float flashValueA = 0.0f;
    float flashValueB = 0.0f;
    int32_t aiBurstMin = 3;
    int32_t aiBurstMax = 6;
    float aiBurstPause = 2.0f;
    char shortName[20] = {};                 // not inherited
    // The class keeps out of its holders' soldier animation banks.
    bool noSoldierAnimation = false;
};

class WeaponClass : public Factory<Weapon, WeaponClass, WeaponDesc>, public WeaponClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponClass");

    static constexpr uint32_t kPropDisplayId = 0xFBF47DBAu;
    static constexpr uint32_t kPropModel = 0x47C86B4Au;           // "GeometryName"
    static constexpr uint32_t kPropFirePoint = 0x4274FC96u;
    static constexpr uint32_t kPropFireEffect = 0x39AAA863u;
    static constexpr uint32_t kPropAnimationBank = 0xA7678F8Fu;
    static constexpr uint32_t kPropAnimationBankFrom = 0xA7C25382u;
    static constexpr uint32_t kPropOrdnance = 0x399BF05Du;
    static constexpr uint32_t kPropOrdnance2 = 0xF8899C5Eu;       // "OrdnanceName"
    static constexpr uint32_t kPropReloadTime = 0x136A7450u;
    static constexpr uint32_t kPropZoomMin = 0x1881B1A6u;
    static constexpr uint32_t kPropTurnDivisorAtMin = 0xB7226D43u;
    static constexpr uint32_t kPropAimRange = 0x8474EA2Cu;
    static constexpr uint32_t kPropLockRange = 0x7F012F70u;
    static constexpr uint32_t kPropAiCondition = 0x059DF9F0u;     // aiCondition[0], then [1] and [2]:
    static constexpr uint32_t kPropRequiredAward = 0x6667A8E0u;
    static constexpr uint32_t kPropReplacingAward = 0x801F7ACBu;
    static constexpr uint32_t kPropPostureSound0 = 0xB77F3981u;
    static constexpr uint32_t kPropChargeLevel = 0x8316F444u;

    // A root class under a label (RegisterWeaponClasses).
    explicit WeaponClass(uint32_t labelHash);
    // CloneClass's copy of `source` under `nameHash` (see CreateDerivedClass).
    WeaponClass(WeaponClass* source, uint32_t nameHash);

    // CloneClass: a class of the same kind with every setting of this one but
    // the next charge level, the resolved flag, the heat minimum (0), the
    // posture sounds and short name (empty) and the flash model (the level's
    // default one); its display id is this one's when set, else its own name.
    // Null when memory runs out.
    WeaponClass* CreateDerivedClass(uint32_t nameHash) override;
    Weapon* CreateObject(const WeaponDesc& desc) final { return CreateWeapon(desc); }
    // Resolves the class, then a weapon of the kind from the "Weapon" pool
    // with its counter and heat bar; null (with a debug line) when a pool is
    // full. The executable names every weapon made at INFORM level.
    virtual Weapon* CreateWeapon(const WeaponDesc& desc);
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "WeaponClass"; }
    // One "wpnc" property: the kind's keys, then these, then the heat limits
    // and the clip size; false for a key nobody knows or a value that holds no number.
    virtual bool SetProperty(uint32_t nameHash, const char* value);
    // After its chunk: unlimited ammunition uses none per shot; the heat bar
    // may run below 0 by one shot of the costliest later level.
    virtual void Finish();
    // False when already resolved; else marks the class and its next levels.
    virtual bool Resolve();
    // The release point in the owner's frame at `time` of the default soldier action: the other hand's
    // position, or the fire point offset through the hand's matrix. False (out untouched) when the sample fails.
    bool SampleHandPoint(int32_t action, float time, Vector3* out) const;
    virtual float GetHeatPerShot() const { return heatPerShot; }
    virtual float GetShotsPerStep() const { return 1.0f; }
    virtual int32_t GetAIBurstMin() const { return aiBurstMin; }
    virtual int32_t GetAIBurstMax() const { return aiBurstMax; }
    float GetAIBurstPause() const { return aiBurstPause; }

    // The muzzle flash at `position` along `direction` (not normalised),
    // `fraction` of its time left: nothing without a size or flash model.
    void DrawMuzzleFlash(float fraction, const Vector3& position, const Vector3& direction) const;
    // One instance of the fire effect at the matrix when a sphere of 30 m
    // about it is in view of a camera within 70 m.
    void SpawnFireEffect(const Matrix4& at);
    // Draws the model (with `draw`) at the matrix, or at the matrix times the
    // owner's hand point when its nodes are given (the other hand's with
    // otherHand; nothing when the owner has no such node). The matrix drawn
    // at goes to `drawnAt`; false when nothing was drawn.
    bool RenderModel(const Matrix4& at, const BoneMatrixTable* ownerNodes, bool draw, Matrix4* drawnAt = nullptr) const;

    WeaponClass* GetNextChargeLevel() const { return nextChargeLevel_; }
    void SetNextChargeLevel(WeaponClass* level) { nextChargeLevel_ = level; }
    bool IsResolved() const { return (classFlags2 & kResolved) != 0; }
    int32_t GetFireMode() const { return static_cast<int32_t>(classFlags & kFireModeMask); }
    bool IsPrecision() const { return (classFlags & kPrecision) != 0; }
    bool ZoomsInFirstPerson() const { return (classFlags & kZoomFirstPerson) != 0; }
    bool UsesOtherHand() const { return (classFlags & kOtherHand) != 0; }
    // The first-person arms keep hands down when it fires instead of a shoot animation.
    bool KeepsHandsDownWhenFiring() const { return (classFlags2 & kFirstPersonFlag) != 0; }
    // Lock-on masks: a team relation (-1 enemy, 0 neutral, 1 friend) and a damage category.
    bool LocksRelation(int32_t relation) const {
        return relation >= -1 && relation < 31 && (lockRelationMask >> (relation + 1) & 1u) != 0;
    }
    bool LocksCategory(uint32_t category) const { return category < 32 && (lockKindMask >> category & 1u) != 0; }

    // Hand points of an owner's model (node name hashes).
    static constexpr uint32_t kHandPoint = 0x2B960099u;
    static constexpr uint32_t kOtherHandPoint = 0xB7EC1D31u;
    // The flash model every derived class starts with.
    static constexpr uint32_t kDefaultFlashModel = 0x9DB10C98u;

protected:
    // The kind's weapon for the description, from the "Weapon" pool (null when it gives none).
    virtual Weapon* NewWeapon(const WeaponDesc& desc);

private:
    bool SetFlashPreset(uint32_t presetHash);

    WeaponClass* nextChargeLevel_ = nullptr;
};
