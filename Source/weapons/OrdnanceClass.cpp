/*
 * Reads the settings that ordnance classes share, links charge levels into a chain and works out
 * the damage of a hit. LoadOrdnanceClasses runs the chunk reader, which reaches the classes
 * through OrdnanceTraits; SetProperty stores a value or, for the charge key, adds a level. For a
 * hit, ChooseChargeLevel walks the chain to a level and a blend, and MakeDamageDesc on that level
 * applies the blend, falloff and team bonus. The last level points at itself, and both the walk
 * and the blend rely on it.
 */
#include "Source/weapons/OrdnanceClass.h"

#include <algorithm>

#include "Source/effects/OvEffectClass.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/ClassChunkReaderLocal.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/WeaponChunkReaders.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponPools.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace {

// Static hooks through which the ReadClassChunk template finds, clones and steps through classes;
// Named and Done are empty here.
struct OrdnanceTraits {
    using Class = OrdnanceClass;
    static Class* Find(uint32_t hash) { return FindOrdnanceClass(hash); }
    static Class* Clone(Class* from, uint32_t hash) { return from->CreateDerivedClass(hash); }
    static void Named(Class*, const char*) {}
    static Class* NextLevel(Class* current) { return current->GetNextChargeLevel(); }
    static void Done(Class*) {}
};

}  // namespace

OrdnanceClass::OrdnanceClass(uint32_t labelHash) : Factory(labelHash), nextChargeLevel_(this) {}

// The link starts at the copy itself, not at the source's next level, so a class derived from one
// with charge levels begins without them.
OrdnanceClass::OrdnanceClass(OrdnanceClass* source, uint32_t nameHash)
    : Factory(source, nameHash),
      FoleyFXColliderClass(source),
      FoleyFXCollideeClass(source),
      OrdnanceClassData(*source),
      nextChargeLevel_(this) {}

bool OrdnanceClass::IsPoolFull() { return GetOrdnancePool().IsFull(); }

// Tries the damage template first, then the keys below, then the foley readers. False means either
// that no reader took the key or that its value did not parse.
bool OrdnanceClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (SetDamageTemplateProperty(damage, nameHash, value)) return true;
    switch (nameHash) {
        case kPropLifetime: return ParsePropertyFloat(value, &lifetime);
        case kPropFalloffStart: return ParsePropertyFloat(value, &falloffStart);
        case kPropFalloffLength: return ParsePropertyFloat(value, &falloffLength);
        case kPropFalloffDamage: return ParsePropertyFloat(value, &falloffDamage);
        case kPropTeamBonusDamage: return ParsePropertyFloat(value, &teamBonusDamage);
        case kPropBonusColour: {
            // R G B A, each 255 when missing, each cut to its low byte.
            int64_t c[4] = {255, 255, 255, 255};
            if (ReadIntegers(value, c, 4, 0) == 0) return false;
            // Packed as 0xAARRGGBB: "255 128 0" leaves alpha at 255 and gives 0xFFFF8000.
            bonusColour = static_cast<uint32_t>(c[3] & 0xFF) << 24 | static_cast<uint32_t>(c[0] & 0xFF) << 16 |
                          static_cast<uint32_t>(c[1] & 0xFF) << 8 | static_cast<uint32_t>(c[2] & 0xFF);
            return true;
        }
        case kPropExpireExplosion:
        case kPropImpactExplosion:
        case kPropImpactExplosion2:
        case kPropImpactExplosion3: {
            // An empty value clears the field silently and an unknown name clears it with a log
            // line; both count as taken. The three impact keys share one field, so the last one
            // read wins.
            ExplosionClass* found = value[0] != 0 ? FindExplosionClass(HashName(value)) : nullptr;
            if (found == nullptr && value[0] != 0)
                SK_LOG(LOG_INFORM, "ordnance class \"%s\": explosion \"%s\" is unknown", ClassNameOf(GetTypeNameHash()),
                       value);
            (nameHash == kPropExpireExplosion ? expireExplosion : impactExplosion) = found;
            return true;
        }
        case kPropImpactEffect:
        case kPropFlightEffect: {
            OvEffectClass* found = FindNamedEffect(value, "ordnance", ClassNameOf(GetTypeNameHash()));
            (nameHash == kPropImpactEffect ? impactEffect : flightEffect) = found;
            return true;
        }
        case kPropChargeLevel: {
            float threshold = 0.0f;
            if (!ParsePropertyFloat(value, &threshold)) return false;
            // The level copies what this class holds now, so a setting this class reads later does
            // not reach it.
            OrdnanceClass* level = CreateDerivedClass(GetTypeNameHash());
            if (level == nullptr) return false;
            level->chargeThreshold = threshold;
            // The new level goes directly after this class, ahead of any linked before, and points
            // at itself when there were none. Adding L1 and then L2 to A gives A, L2, L1.
            // Thresholds have to rise along the chain, because ChooseChargeLevel stops at the
            // first one not below the charge.
            level->nextChargeLevel_ = nextChargeLevel_ != this ? nextChargeLevel_ : level;
            nextChargeLevel_ = level;
            return true;
        }
        case kPropFlightSound: flightSound.SetFromName(value); return true;
        case kPropImpactSound: impactSound.SetFromName(value); return true;
        case kPropWaterImpactSound: waterImpactSound.SetFromName(value); return true;
        case kPropShieldImpactSound: shieldImpactSound.SetFromName(value); return true;
        default:
            return FoleyFXColliderClass::SetProperty(nameHash, value) ||
                   FoleyFXCollideeClass::SetProperty(nameHash, value);
    }
}

const OrdnanceClass* OrdnanceClass::ChooseChargeLevel(float charge, float* blend) const {
    const OrdnanceClass* level = this;
    // The self-link test ends the walk; without it a charge above the last threshold would loop
    // for ever. With thresholds 0, 0.5 and 1, a charge of 0.75 stops at the 0.5 level.
    while (level->nextChargeLevel_ != level && level->nextChargeLevel_->chargeThreshold < charge)
        level = level->nextChargeLevel_;
    if (blend != nullptr) {
        // That charge of 0.75 gives (0.75 - 0.5) / (1 - 0.5) = 0.5. A charge of exactly 0.5 stays
        // on level 0 with a blend of 1. On the last level both thresholds are equal, so t < next
        // fails and nothing is divided by zero.
        const float t = level->chargeThreshold;
        const float next = level->nextChargeLevel_->chargeThreshold;
        *blend = t <= charge && t < next ? (charge - t) / (next - t) : 0.0f;
    }
    return level;
}

DamageDesc& OrdnanceClass::MakeDamageDesc(DamageDesc& out, const DamageOwner& owner, int32_t, float chargeBlend,
                                          float falloffAge) const {
    out = damage;
    out.owner = owner;
    // Toward the next charge level (the last level is its own next).
    if (chargeBlend > 0.0f) {
        // Only the amount and the multipliers below are blended; the rest of the record stays this
        // level's.
        const DamageDesc& n = nextChargeLevel_->damage;
        auto blend = [chargeBlend](float v, float to) { return v + (to - v) * chargeBlend; };
        out.amount = blend(out.amount, n.amount);
        for (int i = 0; i < DamageDesc::kCategories; ++i)
            out.categoryMultipliers[i] = blend(out.categoryMultipliers[i], n.categoryMultipliers[i]);
        out.shieldMultiplier = blend(out.shieldMultiplier, n.shieldMultiplier);
    }
    // Falloff with age.
    const float d = falloffAge - falloffStart;
    if (d > 0.0f) {
        // Amount 100, start 0.5, length 1, falloffDamage 20 and age 1 give f = 0.5 and an amount
        // of 60. A length of 0 or less drops to the target at once, and a negative falloffDamage
        // makes the target the amount itself, so nothing changes.
        const float f = falloffLength <= 0.0f ? 1.0f : std::clamp(d / falloffLength, 0.0f, 1.0f);
        const float target = falloffDamage < 0.0f ? out.amount : falloffDamage;
        out.amount += (target - out.amount) * f;
    }
    // Applied last, so the bonus is a share of the amount after falloff: 60 with a share of 0.25
    // becomes 75.
    if (BonusManager::IsBonusActive(owner.team, BonusManager::kAdvancedBlasters)) out.amount += out.amount * teamBonusDamage;
    return out;
}

OrdnanceClass* FindOrdnanceClass(uint32_t nameHash) {
    return nameHash != 0 ? OrdnanceClass::Find(nameHash) : nullptr;
}

bool LoadOrdnanceClasses(FileChunk& chunk) {
    static constexpr ClassChunkRules kRules = {"ordnance", 128, 128, 128, false};
    return ReadClassChunk<OrdnanceTraits>(chunk, kRules);
}
