// OrdnanceClass: what one kind of shot, shell, grenade or beam shares
// (lifetime, damage and its falloff, explosions, effects, sounds), from
// "ordc" chunks (LoadOrdnanceClasses), and the maker of its ordnance objects.
// A class may carry charge levels: a chain of copies, each from its own
// charge threshold on, whose last level points at itself.
//
//   OrdnanceClass* shot = FindOrdnanceClass(HashName("tst_rifle_bullet"));   // WeaponClasses.h
//   float blend = 0.0f;
//   const OrdnanceClass* level = shot->ChooseChargeLevel(desc.charge, &blend);
//   DamageDesc hit;
//   level->MakeDamageDesc(hit, desc.damageOwner, 0, blend, age);
//   Ordnance* o = shot->CreateOrdnance(desc);       // null when the "Ordnance" pool is full
//
// The kinds ("bullet", "shell", ..., OrdnanceKindClasses.h) derive from it and
// read their own keys first. Classes live from the level load that reads
// their chunk to its unload. Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/gamesound/FoleyFXCollideeClass.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/Factory.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "base/NameHash.h"

class ExplosionClass;
class Ordnance;
class OvEffectClass;

// The settings of an ordnance class (a derived class or charge level copies them).
struct OrdnanceClassData {
    float chargeThreshold = 0.0f;      // charge fraction from which this level applies
    float lifetime = FLT_MAX;          // seconds an object lives
    float falloffStart = 0.0f;         // age at which damage begins to fall off
    float falloffLength = 0.0f;        // seconds to fall to falloffDamage
    float falloffDamage = -1.0f;       // below 0: no falloff
    float teamBonusDamage = 0.0f;      // extra share under the "advanced_blasters" bonus
    uint32_t bonusColour = 0xFFFFFFFFu;   // ARGB while that bonus is active
    ExplosionClass* expireExplosion = nullptr;
    ExplosionClass* impactExplosion = nullptr;
    OvEffectClass* impactEffect = nullptr;
    DamageDesc damage;                 // the template of a hit (its owner unused)
    OvEffectClass* flightEffect = nullptr;
    SoundRef flightSound;
    SoundRef impactSound;
    SoundRef waterImpactSound;
    SoundRef shieldImpactSound;
    // What the AI makes of the ordnance: kAiAntiBuilding, a weapon of it is the one to take against buildings.
    // No class key sets it yet.
    static constexpr uint32_t kAiAntiBuilding = 0x10u;
    uint32_t aiFlags = 0;
};

class OrdnanceClass : public Factory<Ordnance, OrdnanceClass, OrdnanceDesc>,
                      public FoleyFXColliderClass,
                      public FoleyFXCollideeClass,
                      public OrdnanceClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceClass");

    static constexpr uint32_t kPropLifetime = 0x7C7C544Bu;         // "LifeSpan"
    static constexpr uint32_t kPropFalloffStart = 0xA74561B2u;
    static constexpr uint32_t kPropFalloffLength = 0xEE08D1BAu;
    static constexpr uint32_t kPropFalloffDamage = 0x955F71E9u;
    static constexpr uint32_t kPropTeamBonusDamage = 0x97481656u;
    static constexpr uint32_t kPropBonusColour = 0x21DE3FABu;
    static constexpr uint32_t kPropExpireExplosion = 0x2E51081Fu;  // "ExplosionExpire"
    static constexpr uint32_t kPropImpactExplosion = 0x02BB1FE0u;  // "explosion"
    static constexpr uint32_t kPropImpactExplosion2 = 0x61A8BB12u;
    static constexpr uint32_t kPropImpactExplosion3 = 0x9B30E763u;
    static constexpr uint32_t kPropImpactEffect = 0xD4E84271u;
    static constexpr uint32_t kPropFlightEffect = 0x7E71E2C6u;
    static constexpr uint32_t kPropChargeLevel = 0x8316F444u;
    static constexpr uint32_t kPropFlightSound = 0xCCF9BE5Cu;
    static constexpr uint32_t kPropImpactSound = 0xC28F0C96u;
    static constexpr uint32_t kPropWaterImpactSound = 0x2297E47Du;
    static constexpr uint32_t kPropShieldImpactSound = 0x756BCB2Du;

    // A root class under a label (RegisterOrdnanceClasses).
    explicit OrdnanceClass(uint32_t labelHash);
    // A copy of `source` (every setting) under `nameHash`, with `source` as its base; its own last charge level.
    OrdnanceClass(OrdnanceClass* source, uint32_t nameHash);

    // CloneClass: a class of the same kind copied from this one; null when memory runs out.
    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override = 0;
    Ordnance* CreateObject(const OrdnanceDesc& desc) final { return CreateOrdnance(desc); }
    // An ordnance object of the kind, started and stepped for collision;
    // null when the "Ordnance" pool is full or the kind makes no objects.
    virtual Ordnance* CreateOrdnance(const OrdnanceDesc& desc) = 0;
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "OrdnanceClass"; }
    // One "ordc" property: the kind's keys, then these, then the foley readers.
    virtual bool SetProperty(uint32_t nameHash, const char* value);
    virtual float GetSpeed() const { return 0.0f; }
    virtual float GetGravity() const { return 0.0f; }
    // How far a shot flies (bullets: speed x lifetime).
    virtual float GetRange() const { return 0.0f; }
    // The damage of a hit: the template with `owner`, blended toward the next
    // charge level, fallen off by `falloffAge`, raised by the team bonus.
    virtual DamageDesc& MakeDamageDesc(DamageDesc& out, const DamageOwner& owner, int32_t ignored, float chargeBlend,
                                       float falloffAge) const;

    void GetDamageTemplate(DamageDesc& out) const { out = damage; }
    OrdnanceClass* GetNextChargeLevel() const { return nextChargeLevel_; }
    // The level a shot of `charge` uses: from this class on, the next level
    // while its threshold lies strictly below the charge; `blend` (may be
    // null) the charge's share of the way to the level after it.
    const OrdnanceClass* ChooseChargeLevel(float charge, float* blend) const;

    // The "Ordnance" pool has reached its capacity: no object may be made.
    static bool IsPoolFull();

private:
    OrdnanceClass* nextChargeLevel_;   // this class when it is the last level
};
