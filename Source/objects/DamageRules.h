// DamageRules: the damage formula as functions over a small record, and the
// global damage settings (friendly-fire scale, spawn-protection time,
// invincibility switch).
//
//   DamageState state{health, maxHealth, shield, maxShield, floor, flags};
//   DamageSituation situation;            // filled from the target and the attacker
//   situation.teamRelation = 1;           // the target's team regards the attacker as friend
//   DamageOutcome out = DamageRules::Compute(state, desc, Damageable::kDamageShieldAndHealth, 1.0f, situation);
//   // state now holds the health and shield after the hit
//
// Damageable::DealDamage gathers the situation from its GameObject and
// carries out the outcome (notifications, sounds, events).
#pragma once

#include <cstdint>

#include "Source/objects/DamageDesc.h"

// The target's values the formula reads and changes.
struct DamageState {
    float health = 0.0f;
    float maxHealth = 0.0f;
    float shield = 0.0f;
    float maxShield = 0.0f;
    float floorFraction = 0.0f;   // 0 = off
    uint32_t flags = 0;           // Damageable flags: category, alive, shield active
};

// What the formula needs to know about target and attacker.
struct DamageSituation {
    bool invincible = false;       // cheat switch on, local game, a local player in a seat of the target
    bool spawnProtected = false;   // network game, target's player spawned too recently
    int8_t teamRelation = 0;       // how the target's team regards the attacker team
    bool attackerIsBot = false;    // attacking character with player index -1
    bool attackerIsHuman = false;  // attacking character with player index 0 or more
    bool targetHeldByHuman = false;   // the target's controllable has a player index of 0 or more
    float friendlyFireScale = 1.0f;
};

enum class DamageStop : uint8_t {
    None,              // the formula ran to its end
    Invincible,
    SpawnProtected,
    FriendlyBot,       // a bot never hurts a friendly human-held object
};

struct DamageOutcome {
    DamageStop stop = DamageStop::None;
    bool recordLastDamage = false;   // the target was alive and not protected: last damage = desc's owner
    bool applied = false;            // shield or health took something
    float shieldTaken = 0.0f;        // s (0 when the shield was not hit)
    float healthTaken = 0.0f;        // h (0 when health was not hit)
    float total = 0.0f;              // shield taken + health taken
    bool shieldHit = false;          // the shield step applied s > 0
    bool healthHit = false;          // the health step applied h > 0
    bool large = false;              // h > 2% of the health after the hit
};

class DamageRules {
public:
    // The damage formula (shield, then health, each with the floor rule);
    // changes state.shield and state.health. `partMultiplier` is m.
    static DamageOutcome Compute(DamageState& state, const DamageDesc& desc, uint32_t damageFlags,
                                 float partMultiplier, const DamageSituation& situation);

    // Floor rule: attacks not made by a human cannot bring a value below
    // floorFraction x maximum; a value already below the limit before the hit
    // returns to that value.
    static float ApplyFloor(float value, float before, float maximum, float floorFraction, bool attackerIsHuman);

    // Weak-spot multiplier: above 1 it is cut to 1 below difficulty 3 for an
    // attacker that is not a human player.
    static float WeakSpotMultiplier(float multiplier, int32_t difficulty, bool attackerIsHuman);

    // Screen flash of a large hit: g = h / (0.2 health) limited to 1 (1 at
    // health 0 or less); duration g x 0.15 + 0.15 s; alpha int(g x 96 + 32).
    static float FlashStrength(float healthTaken, float healthAfter);
    static float FlashDuration(float strength) { return strength * 0.15f + 0.15f; }
    static uint8_t FlashAlpha(float strength) { return static_cast<uint8_t>(static_cast<int>(strength * 96.0f + 32.0f)); }

    // A damage effect runs while not destroyed and the health ratio is below
    // upper + 0.0001 and (with a lower ratio) at least lower - 0.0001.
    static bool IsDamageEffectWanted(float ratio, float upper, float lower, bool destroyed) {
        return !destroyed && ratio < upper + 0.0001f && (lower <= 0.0f || ratio >= lower - 0.0001f);
    }

    // Whole seconds since spawn fewer than the spawn-protection time.
    static bool IsSpawnProtected(float now, float spawnTime, int32_t protectionSeconds);

    // Global settings.
    static void SetFriendlyFireScale(float scale);
    static float GetFriendlyFireScale();
    // Outside network games the profile's friendly-damage percentage / 100;
    // in a network game 1 with the session's friendly-fire switch on, else 0.
    static void UpdateFriendlyFireScale(bool networkGame, int32_t profilePercent, bool sessionFriendlyFire);
    static void SetSpawnProtectionTime(int32_t seconds);
    static int32_t GetSpawnProtectionTime();
    static void SetInvincibilityCheat(bool on);
    static bool IsInvincibilityCheat();
    // Back to the start values (scale 1, protection 2 s, cheat off).
    static void ResetSettings();
};
