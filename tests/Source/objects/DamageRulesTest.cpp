// The damage formula as a table of cases, and the rules around it.
#include <gtest/gtest.h>

#include <cfloat>

#include "Source/objects/DamageRules.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/GameObject.h"

namespace {

// Usual flags of the cases. The shield counts as active even where its value is 0, so it then
// absorbs nothing and the hit goes on to health.
constexpr uint32_t kAliveShield = Damageable::kFlagAlive | Damageable::kFlagShieldActive;

// One row of the table: the inputs first, then the expected results. The rows are filled by
// position, so a field added or moved here has to be added or moved in every row of kCases.
struct FormulaCase {
    const char* name;
    DamageState state;
    DamageSituation situation;
    float amount;
    float shieldMultiplier;
    float categoryMultiplier;   // for the state's category
    // Multiplies the amount together with the category multiplier: 10 * 2 * 1.5 takes 30 from
    // health.
    float partMultiplier;
    uint32_t damageFlags;
    // Expected.
    float health;
    float shield;
    DamageStop stop;
    // Separate from applied: a friendly hit scaled to 0 is still remembered as the last damage
    // although it applies nothing, while a hit on a protected target is not remembered.
    bool recordLastDamage;
    bool applied;
    // Judged by the health lost, so a hit that the shield absorbs completely is not large.
    bool large;
};

// Relation 1 stands for the same side and -1, in the two helpers below, for an enemy. The scale
// multiplies the hit unless a bot attacks something held by a human, which stops the hit whatever
// the scale is.
DamageSituation Friendly(float scale, bool bot = false, bool heldByHuman = false) {
    DamageSituation s;
    s.teamRelation = 1;
    s.friendlyFireScale = scale;
    s.attackerIsBot = bot;
    s.targetHeldByHuman = heldByHuman;
    return s;
}
DamageSituation Bot() {
    DamageSituation s;
    s.teamRelation = -1;
    s.attackerIsBot = true;
    return s;
}
DamageSituation Human() {
    DamageSituation s;
    s.teamRelation = -1;
    s.attackerIsHuman = true;
    return s;
}
// Sets exactly one of the two protections, so that each stop reason is tested without the other.
DamageSituation Protected(bool invincible) {
    DamageSituation s;
    s.invincible = invincible;
    s.spawnProtected = !invincible;
    return s;
}

constexpr uint32_t kBoth = Damageable::kDamageShieldAndHealth;
constexpr uint32_t kHealthOnly = Damageable::kDamageHealth;

// The floor is a share of the maximum and holds against bots: 0.25 of 100 lifts a result of 10 to
// 25, but health already at 20 stays at 20 and is not raised. With shield multiplier 2, a hit of
// 100 meets the shield of 30 as 200; the 170 left over is halved again to 85, which leaves 15
// health. For the large test, a hit of 2 leaves 100, and 2 is exactly 2% of that, which is not
// enough.
const FormulaCase kCases[] = {
    // name, {health, max, shield, maxShield, floor, flags}, situation, amount, shieldMul, catMul, m, flags,
    //   health, shield, stop, last damage, applied, large
    {"plain hit", {100, 100, 0, 0, 0, kAliveShield}, DamageSituation(), 30, 1, 1, 1, kBoth,
     70, 0, DamageStop::None, true, true, true},
    {"part and category multipliers", {100, 100, 0, 0, 0, kAliveShield}, DamageSituation(), 10, 1, 2, 1.5f,
     kBoth, 70, 0, DamageStop::None, true, true, true},
    {"friendly fire scaled", {100, 100, 0, 0, 0, kAliveShield}, Friendly(0.5f), 40, 1, 1, 1, kBoth,
     80, 0, DamageStop::None, true, true, true},
    {"friendly fire off applies nothing", {100, 100, 0, 0, 0, kAliveShield}, Friendly(0.0f), 40, 1, 1, 1, kBoth,
     100, 0, DamageStop::None, true, false, false},
    {"bot never hurts a friendly human-held object", {100, 100, 0, 0, 0, kAliveShield},
     Friendly(1.0f, true, true), 40, 1, 1, 1, kBoth, 100, 0, DamageStop::FriendlyBot, true, false, false},
    {"bot hurts a friendly bot-held object with the scale", {100, 100, 0, 0, 0, kAliveShield},
     Friendly(0.25f, true, false), 40, 1, 1, 1, kBoth, 90, 0, DamageStop::None, true, true, true},
    {"spawn protection", {100, 100, 50, 50, 0, kAliveShield}, Protected(false), 40, 1, 1, 1, kBoth,
     100, 50, DamageStop::SpawnProtected, false, false, false},
    {"invincibility", {100, 100, 50, 50, 0, kAliveShield}, Protected(true), 40, 1, 1, 1, kBoth,
     100, 50, DamageStop::Invincible, false, false, false},
    {"floor: bot hit 60 to 10 leaves 25", {60, 100, 0, 0, 0.25f, kAliveShield}, Bot(), 50, 1, 1, 1, kBoth,
     25, 0, DamageStop::None, true, true, true},
    {"floor: bot hit from 20 leaves 20", {20, 100, 0, 0, 0.25f, kAliveShield}, Bot(), 10, 1, 1, 1, kBoth,
     20, 0, DamageStop::None, true, true, true},
    {"floor: human hit leaves 10", {60, 100, 0, 0, 0.25f, kAliveShield}, Human(), 50, 1, 1, 1, kBoth,
     10, 0, DamageStop::None, true, true, true},
    {"shield absorbs the whole hit", {100, 100, 50, 50, 0, kAliveShield}, DamageSituation(), 20, 1, 1, 1, kBoth,
     100, 30, DamageStop::None, true, true, false},
    {"shield overflow spills into health", {100, 100, 30, 50, 0, kAliveShield}, DamageSituation(), 100, 1, 1, 1,
     kBoth, 30, 0, DamageStop::None, true, true, true},
    {"overflow divided back through the shield multiplier", {100, 100, 30, 50, 0, kAliveShield},
     DamageSituation(), 100, 2, 1, 1, kBoth, 15, 0, DamageStop::None, true, true, true},
    {"shield floor for a bot", {100, 100, 40, 100, 0.25f, kAliveShield}, Bot(), 30, 1, 1, 1, kBoth,
     100, 25, DamageStop::None, true, true, false},
    {"health-only flags skip the shield", {100, 100, 50, 50, 0, kAliveShield}, DamageSituation(), 20, 1, 1, 1,
     kHealthOnly, 80, 50, DamageStop::None, true, true, true},
    {"inactive shield is skipped", {100, 100, 50, 50, 0, Damageable::kFlagAlive}, DamageSituation(), 20, 1, 1,
     1, kBoth, 80, 50, DamageStop::None, true, true, true},
    {"indestructible: shield only", {FLT_MAX, FLT_MAX, 10, 10, 0, kAliveShield}, DamageSituation(), 30, 1, 1, 1,
     kBoth, FLT_MAX, 0, DamageStop::None, true, true, false},
    {"exactly 2% of the remaining health is not large", {102, 200, 0, 0, 0, kAliveShield}, DamageSituation(), 2,
     1, 1, 1, kBoth, 100, 0, DamageStop::None, true, true, false},
    {"dead target: no last damage", {0, 100, 0, 0, 0, Damageable::kFlagShieldActive}, DamageSituation(), 10, 1,
     1, 1, kBoth, -10, 0, DamageStop::None, false, true, true},
};

TEST(DamageRulesTest, FormulaTable) {
    for (const FormulaCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Compute changes the state in place, so each case works on a copy and the table stays
        // constant.
        DamageState state = c.state;
        DamageDesc desc;
        desc.amount = c.amount;
        desc.shieldMultiplier = c.shieldMultiplier;
        // The category is part of the state's flags, and the multiplier goes into that one entry.
        // A lookup under another category would miss it and fail the case that uses 2.
        desc.categoryMultipliers[state.flags & Damageable::kFlagCategoryMask] = c.categoryMultiplier;
        const DamageOutcome out = DamageRules::Compute(state, desc, c.damageFlags, c.partMultiplier, c.situation);
        EXPECT_FLOAT_EQ(state.health, c.health);
        EXPECT_FLOAT_EQ(state.shield, c.shield);
        EXPECT_EQ(out.stop, c.stop);
        EXPECT_EQ(out.recordLastDamage, c.recordLastDamage);
        EXPECT_EQ(out.applied, c.applied);
        EXPECT_EQ(out.large, c.large);
    }
}

// The hit of 100 splits into 30 taken by the shield and 70 by health, and the total has to be the
// sum of both.
TEST(DamageRulesTest, ShieldOverflowTotalCountsWhatWasTaken) {
    DamageState state{100, 100, 30, 50, 0, kAliveShield};
    DamageDesc desc;
    desc.amount = 100;
    const DamageOutcome out = DamageRules::Compute(state, desc, kBoth, 1.0f, DamageSituation());
    EXPECT_FLOAT_EQ(out.shieldTaken, 30);
    EXPECT_FLOAT_EQ(out.healthTaken, 70);
    EXPECT_FLOAT_EQ(out.total, 100);
}

TEST(DamageRulesTest, DamageScaleOfTheOwner) {
    DamageState state{100, 100, 0, 0, 0, kAliveShield};
    DamageDesc desc;
    desc.amount = 10;
    // The owner's scale multiplies the hit as well: 10 * 3 leaves 70 of 100.
    desc.owner.scale = 3.0f;
    DamageRules::Compute(state, desc, kBoth, 1.0f, DamageSituation());
    EXPECT_FLOAT_EQ(state.health, 70);
}

// For an attacker who is not human, a multiplier above 1 is cut to 1 below difficulty 3. Human
// attackers keep it at difficulty 2, and a multiplier below 1, such as 0.5, is not cut, so
// armoured parts still protect against bots.
TEST(DamageRulesTest, WeakSpotMultiplierByDifficultyAndAttacker) {
    struct Case {
        float m;
        int32_t difficulty;
        bool human;
        float expected;
    } cases[] = {
        {2.0f, 2, false, 1.0f}, {2.0f, 0, false, 1.0f}, {2.0f, 3, false, 2.0f},
        {2.0f, 2, true, 2.0f},  {0.5f, 1, false, 0.5f}, {1.0f, 1, false, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DamageRules::WeakSpotMultiplier(c.m, c.difficulty, c.human), c.expected)
            << c.m << " difficulty " << c.difficulty << " human " << c.human;
    }
}

TEST(DamageRulesTest, SpawnProtectionCountsWholeSeconds) {
    // Elapsed time is cut to whole seconds before the comparison: 1.9 counts as 1 and is still
    // within 2, while 2.0 is not. A negative time counts as protected, and a length of 0 gives no
    // protection at all.
    EXPECT_TRUE(DamageRules::IsSpawnProtected(101.9f, 100.0f, 2));
    EXPECT_FALSE(DamageRules::IsSpawnProtected(102.0f, 100.0f, 2));
    EXPECT_TRUE(DamageRules::IsSpawnProtected(99.0f, 100.0f, 2));   // clock behind the spawn
    EXPECT_FALSE(DamageRules::IsSpawnProtected(100.0f, 100.0f, 0));
}

TEST(DamageRulesTest, FriendlyFireScaleSources) {
    // The first argument chooses the source. When it is false the percentage decides, so 50
    // becomes 0.5 and the last argument has no effect; when it is true the last argument decides
    // between 0 and 1 and the percentage is ignored.
    DamageRules::UpdateFriendlyFireScale(false, 0, true);
    EXPECT_FLOAT_EQ(DamageRules::GetFriendlyFireScale(), 0.0f);
    DamageRules::UpdateFriendlyFireScale(false, 50, false);
    EXPECT_FLOAT_EQ(DamageRules::GetFriendlyFireScale(), 0.5f);
    DamageRules::UpdateFriendlyFireScale(true, 50, false);
    EXPECT_FLOAT_EQ(DamageRules::GetFriendlyFireScale(), 0.0f);
    DamageRules::UpdateFriendlyFireScale(true, 0, true);
    EXPECT_FLOAT_EQ(DamageRules::GetFriendlyFireScale(), 1.0f);
    // The scale is shared by the whole process, so leaving it at 1 would change the friendly hits
    // of later tests.
    DamageRules::ResetSettings();
}

TEST(DamageRulesTest, FlashAndDamageEffectBands) {
    // The strength grows with the damage relative to the health left: 10 against 100 gives 0.5,
    // and 50 against 100 is already limited to 1. No health left gives full strength instead of a
    // division by zero.
    EXPECT_FLOAT_EQ(DamageRules::FlashStrength(10, 100), 0.5f);
    EXPECT_FLOAT_EQ(DamageRules::FlashStrength(50, 100), 1.0f);
    EXPECT_FLOAT_EQ(DamageRules::FlashStrength(5, 0), 1.0f);
    EXPECT_FLOAT_EQ(DamageRules::FlashDuration(1.0f), 0.3f);
    // Alpha is not proportional to the strength: half strength gives 80, while a full-strength
    // flash has 128.
    EXPECT_EQ(DamageRules::FlashAlpha(0.5f), 80);
    // Upper 0.5, lower 0.25: runs while the ratio is below 0.5001 and at least 0.2499.
    EXPECT_TRUE(DamageRules::IsDamageEffectWanted(0.5f, 0.5f, 0.25f, false));
    // The margin around each limit is 0.0001, so 0.5002 is just above the band and 0.2497 just
    // below it. With a lower limit of 0 the effect keeps running at a ratio of 0.01, and a true
    // last argument turns it off even inside the band.
    EXPECT_FALSE(DamageRules::IsDamageEffectWanted(0.5002f, 0.5f, 0.25f, false));
    EXPECT_TRUE(DamageRules::IsDamageEffectWanted(0.2499f, 0.5f, 0.25f, false));
    EXPECT_FALSE(DamageRules::IsDamageEffectWanted(0.2497f, 0.5f, 0.25f, false));
    EXPECT_TRUE(DamageRules::IsDamageEffectWanted(0.01f, 0.5f, 0.0f, false));
    EXPECT_FALSE(DamageRules::IsDamageEffectWanted(0.3f, 0.5f, 0.25f, true));
}

TEST(DamageRulesTest, AreaDamageFactorAtTheRadii) {
    EXPECT_FLOAT_EQ(ComputeAreaDamageFactor(nullptr, 5.0f, 5.0f, 10.0f), 1.0f);   // exactly at the inner radius
    EXPECT_FLOAT_EQ(ComputeAreaDamageFactor(nullptr, 2.0f, 5.0f, 10.0f), 1.0f);
    // Between the radii the factor falls in a straight line: (10 - 7.5) / (10 - 5) is 0.5. It
    // reaches 0 at the outer radius itself.
    EXPECT_FLOAT_EQ(ComputeAreaDamageFactor(nullptr, 7.5f, 5.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(ComputeAreaDamageFactor(nullptr, 10.0f, 5.0f, 10.0f), 0.0f);
}

TEST(DamageRulesTest, StaleAttackingObjectIsCleared) {
    GameObject* attacker = new GameObject(HashName("Attacker"));
    // The owner stores the attacker's address together with its handle id, and both have to match
    // a living object before the address is given out.
    DamageOwner owner(nullptr, attacker, 2, nullptr, nullptr);
    EXPECT_EQ(owner.GetAttackingObject(), attacker);
    EXPECT_NE(owner.handleId, 0u);

    // Works on a copy, because the getter clears a stale reference in the owner it is called on,
    // and the original is still needed below.
    DamageOwner mismatched = owner;
    mismatched.handleId += 1;   // the address now names another object
    EXPECT_EQ(mismatched.GetAttackingObject(), nullptr);
    EXPECT_EQ(mismatched.object, nullptr);
    EXPECT_EQ(mismatched.handleId, 0u);
    // Clearing affects just the object reference; the team stays, so the hit can still be credited
    // to a side.
    EXPECT_EQ(mismatched.team, 2);

    // The owner now holds the address of freed memory. The getter has to answer null for it, and
    // the pointer is compared but not followed.
    delete attacker;
    EXPECT_EQ(owner.GetAttackingObject(), nullptr);
    EXPECT_EQ(owner.object, nullptr);
}

}  // namespace
