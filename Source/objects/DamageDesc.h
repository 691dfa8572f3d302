// DamageDesc: one application of damage (the weapon code makes them; area
// damage, damage regions and scripts too).
//
//   DamageDesc desc(owner, 25.0f);
//   desc.categoryMultipliers[4] = 2.0f;    // twice against buildings
//   target->ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);
//
// The category multiplier that applies is chosen by the target's damage
// category (bits 0-2 of its Damageable flags). All multipliers start at 1.
#pragma once

#include "Source/objects/DamageOwner.h"

struct DamageDesc {
    static constexpr int kCategories = 8;

    DamageOwner owner;
    float amount = 0.0f;
    float categoryMultipliers[kCategories] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float shieldMultiplier = 1.0f;

    DamageDesc() = default;
    DamageDesc(const DamageOwner& damageOwner, float damageAmount) : owner(damageOwner), amount(damageAmount) {}

    // The multiplier for a damage category; out-of-range categories use slot 0.
    float CategoryMultiplier(uint32_t category) const {
        return categoryMultipliers[category < static_cast<uint32_t>(kCategories) ? category : 0u];
    }
};
