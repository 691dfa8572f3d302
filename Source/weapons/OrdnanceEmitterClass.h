// OrdnanceEmitterClass ("emitterordnance"): a class-only ordnance kind. Its
// CreateOrdnance makes no object: at the moment of the shot it gathers the
// objects in a cone ahead of the shooter, orders them nearest first
// (EmitterCandidateHeap) and arcs from target to target, each strike dealing
// an energy that grows with the weapon's charge and falls by `energyDecay` a
// hop, pushing or pulling the target and drawing an arc; arcs that find no
// target go into empty space. `splitEnergy` divides the energy among the
// candidates instead; `areaRadius` strikes every suitable object around the
// shooter with a share. Struck soldiers may burn (the soldier's
// damage-over-time), and `feedsBack` burns the shooter too.
//
//   OrdnanceClass* arc = FindOrdnanceClass(HashName("tst_arc"));
//   arc->CreateOrdnance(desc);                 // always null; desc.owner must be set for a chain
//   static_cast<OrdnanceEmitterClass*>(arc)->GetLastStrike().hops;
//
// Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceClass.h"
#include "base/NameHash.h"

class ExplosionClass;
class GameObject;
class OvEffectClass;

struct OrdnanceEmitterClassData {
    static constexpr int kSoldierEffects = 5;
    static constexpr int kKeptValues = 8;
    static constexpr int kMaxArcs = 96;

    OvEffectClass* sourceEffect = nullptr;
    OvEffectClass* arcEffect = nullptr;
    float arcScale = 1.0f;
    int32_t arcCount = 1;
    float missSpread = 0.0f;
    uint32_t arcTexture = 0;
    float minEnergy = 0.0f;
    float keptValue = 0.0f;
    float energyLow = 0.0f;
    float energyHigh = 0.0f;
    float hopRange = 10.0f;
    float energyDecay = 0.0f;
    float push = 0.0f;
    float reach = 10.0f;
    float coneCos = 0.865f;
    float maxOffLine = 1.5f;
    int32_t maxTargets = 5;
    uint8_t splitEnergy = 0;
    float areaRadius = 0.0f;
    float keptValues[kKeptValues] = {};
    uint32_t sourceEffectHash = 0;
    uint32_t ownerEffectHash = 0;
    float soldierEffectTime = 0.0f;
    uint8_t soldierEffectFlag = 0;
    uint32_t soldierEffectBones[kSoldierEffects] = {};
    uint32_t soldierEffectNames[kSoldierEffects] = {};
    float soldierEffectValue = 0.0f;
    uint8_t targetsFriends = 1;
    uint8_t targetsEnemies = 1;
    uint8_t feedsBack = 0;
    ExplosionClass* hitExplosion = nullptr;
};

class OrdnanceEmitterClass : public OrdnanceClass, public OrdnanceEmitterClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceEmitterClass");
    static constexpr uint32_t kPropSourceEffect = 0x6E6E8D54u;   // "effect"
    static constexpr uint32_t kPropArcEffect = 0x6DD5A894u;
    static constexpr uint32_t kPropArcScale = 0x38FFE98Eu;
    static constexpr uint32_t kPropArcCount = 0x63384B21u;
    static constexpr uint32_t kPropMissSpread = 0xDD09F94Eu;
    static constexpr uint32_t kPropArcTexture = 0x6F2732A9u;
    static constexpr uint32_t kPropMinEnergy = 0xCCA74473u;
    static constexpr uint32_t kPropKeptValue = 0x8DF1E8C9u;
    static constexpr uint32_t kPropEnergyLow = 0x59E94C40u;      // "damage"
    static constexpr uint32_t kPropEnergyHigh = 0x47D0E794u;
    static constexpr uint32_t kPropHopRange = 0xAD37744Eu;
    static constexpr uint32_t kPropEnergyDecay = 0xFC0D5E74u;
    static constexpr uint32_t kPropPush = 0x876FFFDDu;
    static constexpr uint32_t kPropReach = 0x9342844Eu;
    static constexpr uint32_t kPropConeCos = 0xA3F03B49u;
    static constexpr uint32_t kPropMaxOffLine = 0x9CC82B1Fu;
    static constexpr uint32_t kPropMaxTargets = 0xA00A48CDu;
    static constexpr uint32_t kPropSplitEnergy = 0x4C387CA1u;
    static constexpr uint32_t kPropAreaRadius = 0x0DBA4CB3u;
    static constexpr uint32_t kPropKeptValues[kKeptValues] = {0x70B204AFu, 0xCE532E64u, 0x7705FCC1u, 0xB25FB62Eu,
                                                              0x460B143Bu, 0xB6639618u, 0x805B51E7u, 0x9834A7B4u};
    static constexpr uint32_t kPropSourceEffectHash = 0x76F3BEEAu;
    static constexpr uint32_t kPropOwnerEffectHash = 0xC0E20834u;
    static constexpr uint32_t kPropSoldierEffectTime = 0x6824F471u;
    static constexpr uint32_t kPropSoldierEffectFlag = 0x348506DCu;
    static constexpr uint32_t kPropSoldierEffectBone = 0x6CF895FBu;
    static constexpr uint32_t kPropSoldierEffectName = 0x592FB160u;
    static constexpr uint32_t kPropSoldierEffectValue = 0x1076DFD6u;
    static constexpr uint32_t kPropTargetsFriends = 0xD41EC7E0u;
    static constexpr uint32_t kPropTargetsEnemies = 0xAB1376D9u;
    static constexpr uint32_t kPropFeedsBack = 0x39B3648Cu;
    static constexpr uint32_t kPropHitExplosion = 0x02BB1FE0u;   // "explosion"

    // Collision class masks: candidates (units, vehicles, animated objects,
    // shields) and what blocks an arc (asteroids, vehicles, statics, terrain).
    static constexpr uint32_t kCandidateMask = 0x102A;
    static constexpr uint32_t kBlockMask = 0x9C;
    static constexpr int kAreaCapacity = 128;
    // Within this squared distance the cone widens to a cosine of at most kNearConeCos.
    static constexpr float kNearDistanceSq = 6.25f;
    static constexpr float kNearConeCos = 0.1f;

    // What the newest CreateOrdnance did (tests and the HUD's hit marker).
    struct Strike {
        static constexpr int kMaxStruck = 128;
        int hops = 0;
        int struckCount = 0;
        GameObject* struck[kMaxStruck] = {};
        float energies[kMaxStruck] = {};
        int arcs = 0;
        int missArcs = 0;
        int candidates = 0;
        bool fedBack = false;
    };

    explicit OrdnanceEmitterClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceEmitterClass(OrdnanceEmitterClass* source, uint32_t nameHash)
        : OrdnanceClass(source, nameHash), OrdnanceEmitterClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceEmitterClass(this, nameHash);
    }
    // The strike; always null (no object is made).
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceEmitterClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetRange() const override { return reach; }
    // The template with `owner` and the energy of the charge `charge` as its amount.
    DamageDesc& MakeDamageDesc(DamageDesc& out, const DamageOwner& owner, int32_t ignored, float charge,
                               float falloffAge) const override;
    // energyLow + (energyHigh - energyLow) x charge.
    float EnergyAt(float charge) const { return energyLow + (energyHigh - energyLow) * charge; }

    const Strike& GetLastStrike() const { return lastStrike_; }

private:
    void StrikeChain(const OrdnanceDesc& desc, float& lastEnergy);
    void StrikeArea(const OrdnanceDesc& desc, float& lastEnergy);
    // Damage, soldier effect, explosion, effects and push of one struck target.
    void StrikeTarget(const OrdnanceDesc& desc, GameObject* target, const Vector3& origin, float energy);
    void ApplySoldierEffect(GameObject* object, const DamageOwner& owner) const;
    void DrawArc(const Vector3& from, const Vector3& to);
    bool Targets(const GameObject* owner, const GameObject* object) const;

    Strike lastStrike_;
};
