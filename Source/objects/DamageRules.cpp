/*
 * Turns one hit into new shield and health values and keeps the global damage settings. Compute
 * works only on the record and situation it is given: it checks the stops, scales the amount,
 * takes the shield's share and passes the rest to health, with ApplyFloor limiting both results.
 * It does not read the settings below, so the caller copies the friendly-fire scale and protection
 * result into the situation first.
 */
#include "Source/objects/DamageRules.h"

#include <cfloat>
#include <cmath>

#include "Source/objects/Damageable.h"

namespace {

float s_friendlyFireScale = 1.0f;
int32_t s_spawnProtectionTime = 2;
bool s_invincibilityCheat = false;

}  // namespace

float DamageRules::ApplyFloor(float value, float before, float maximum, float floorFraction, bool attackerIsHuman) {
    if (attackerIsHuman) return value;
    const float limit = floorFraction * maximum;
    // With maximum 100 and fraction 0.25 the limit is 25: a bot hit from 40 to 10 ends at 25, and
    // one from 20 to 5 goes back to 20. A limit of 0 turns the rule off.
    if (!(limit > 0.0f) || !(limit > value)) return value;
    return before >= limit ? limit : before;
}

float DamageRules::WeakSpotMultiplier(float multiplier, int32_t difficulty, bool attackerIsHuman) {
    if (multiplier > 1.0f && difficulty < 3 && !attackerIsHuman) return 1.0f;
    return multiplier;
}

DamageOutcome DamageRules::Compute(DamageState& state, const DamageDesc& desc, uint32_t damageFlags,
                                   float partMultiplier, const DamageSituation& situation) {
    DamageOutcome out;
    if (situation.invincible) {
        out.stop = DamageStop::Invincible;
        return out;
    }
    if (situation.spawnProtected) {
        out.stop = DamageStop::SpawnProtected;
        return out;
    }
    // Set after the two protection stops but before the friendly-bot stop, so a bot's blocked hit
    // on a friend is still recorded as last damage.
    out.recordLastDamage = (state.flags & Damageable::kFlagAlive) != 0;

    float amount = desc.amount * partMultiplier * desc.owner.scale;
    if (situation.teamRelation > 0) {
        if (situation.attackerIsBot && situation.targetHeldByHuman) {
            out.stop = DamageStop::FriendlyBot;
            return out;
        }
        amount *= situation.friendlyFireScale;
    }
    const bool human = situation.attackerIsHuman;

    if ((damageFlags & Damageable::kDamageShield) != 0 && state.shield > 0.0f &&
        (state.flags & Damageable::kFlagShieldActive) != 0) {
        float s = desc.shieldMultiplier * amount;
        if (s > 0.0f) {
            out.applied = true;
            out.shieldHit = true;
            // Overflow is converted back to unscaled damage. Amount 50, multiplier 2 and shield 40
            // give s = 100; the shield takes 40, which cost 20 of the amount, and 30 go on to
            // health. With multiplier 0 the shield is skipped and health gets the full amount.
            if (s > state.shield) {
                s = state.shield;
                // s > 0 with a positive shield means the multiplier is not 0.
                amount -= state.shield / desc.shieldMultiplier;
            } else {
                amount = 0.0f;
            }
            const float before = state.shield;
            state.shield = ApplyFloor(before - s, before, state.maxShield, state.floorFraction, human);
            out.shieldTaken = s;
            out.total = s;
        }
    }

    if ((damageFlags & Damageable::kDamageHealth) != 0 && state.maxHealth < FLT_MAX) {
        const float h = desc.CategoryMultiplier(state.flags & Damageable::kFlagCategoryMask) * amount;
        out.total += h;
        if (h > 0.0f) {
            out.applied = true;
            out.healthHit = true;
            out.healthTaken = h;
            const float before = state.health;
            // Not limited at 0, so the result can be negative; the death test must therefore be "0
            // or less".
            state.health = ApplyFloor(before - h, before, state.maxHealth, state.floorFraction, human);
            // Measured against the health left: 2 damage from 100 leaves 98, and 2 > 1.96 is
            // large.
            out.large = h > 0.02f * state.health;
        }
    }
    return out;
}

float DamageRules::FlashStrength(float healthTaken, float healthAfter) {
    if (healthAfter <= 0.0f) return 1.0f;
    const float g = healthTaken / (0.2f * healthAfter);
    return g < 1.0f ? g : 1.0f;
}

bool DamageRules::IsSpawnProtected(float now, float spawnTime, int32_t protectionSeconds) {
    const float elapsed = now - spawnTime;
    // Whole seconds; a clock that went backwards counts as 0 seconds.
    const int32_t whole = elapsed > 0.0f ? static_cast<int32_t>(std::floor(elapsed)) : 0;
    // With 2 seconds, 1.9 elapsed counts as 1 and is protected, 2.0 is not. A time of 0 turns
    // protection off.
    return whole < protectionSeconds;
}

void DamageRules::SetFriendlyFireScale(float scale) { s_friendlyFireScale = scale; }
float DamageRules::GetFriendlyFireScale() { return s_friendlyFireScale; }

void DamageRules::UpdateFriendlyFireScale(bool networkGame, int32_t profilePercent, bool sessionFriendlyFire) {
    if (networkGame) {
        s_friendlyFireScale = sessionFriendlyFire ? 1.0f : 0.0f;
    } else {
        s_friendlyFireScale = static_cast<float>(profilePercent) / 100.0f;
    }
}

void DamageRules::SetSpawnProtectionTime(int32_t seconds) { s_spawnProtectionTime = seconds; }
int32_t DamageRules::GetSpawnProtectionTime() { return s_spawnProtectionTime; }
void DamageRules::SetInvincibilityCheat(bool on) { s_invincibilityCheat = on; }
bool DamageRules::IsInvincibilityCheat() { return s_invincibilityCheat; }

// Repeats the initial values at the top of the file; change both together.
void DamageRules::ResetSettings() {
    s_friendlyFireScale = 1.0f;
    s_spawnProtectionTime = 2;
    s_invincibilityCheat = false;
}
