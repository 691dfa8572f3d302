// Ordnance classes from "ordc" chunks through the level reader: the kinds'
// tree, charge levels and the level a charge uses, the damage of a hit with
// its blend, falloff and team bonus, and what names that find no class do.
#include <gtest/gtest.h>

#include "WeaponTestFixture.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/MissionRules.h"
#include "support/CapturedLog.h"

namespace {

using namespace weapon_test;

constexpr uint32_t kDamage = HashName("damage");

// Each test turns text properties into an "ordc" chunk, lets the reader build the class, then
// checks the fields and the damage or level the class works out from them.
class OrdnanceTest : public WeaponClassTest {
protected:
    // Looks the class up by its hashed name after the read, so the pointer is what the registry
    // holds. A failed read is only an EXPECT, which lets the function go on and return null;
    // callers assert on the pointer before they use it.
    OrdnanceClass* Read(const char* base, const char* name, Props props) {
        EXPECT_TRUE(ReadClass("ordc", base, name, props));
        return FindOrdnanceClass(HashName(name));
    }
};

TEST_F(OrdnanceTest, KindsAnswerForThemselvesAndEveryKindAboveThem) {
    OrdnanceClass* c = Read("grenade", "tst_grenade_shell", {{OrdnanceClass::kPropLifetime, "3"}});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTypeId(), OrdnanceGrenadeClass::kTypeId);
    EXPECT_STREQ(c->GetTypeName(), "OrdnanceGrenadeClass");
    // The chain runs grenade, shell, bullet, base. Sticky and beam lie off it, so an IsKindOf that
    // said yes to any id would fail below.
    for (uint32_t id : {OrdnanceGrenadeClass::kTypeId, OrdnanceShellClass::kTypeId, OrdnanceBulletClass::kTypeId,
                        OrdnanceClass::kTypeId})
        EXPECT_TRUE(c->IsKindOf(id)) << std::hex << id;
    EXPECT_FALSE(c->IsKindOf(OrdnanceStickyClass::kTypeId));
    EXPECT_FALSE(c->IsKindOf(OrdnanceBeamClass::kTypeId));
    EXPECT_FLOAT_EQ(c->lifetime, 3.0f);
    // With no charge key a class is its own next level. The end of the chain is a self-pointer and
    // not null, so a walk over the levels has to stop when the next one equals the current one.
    EXPECT_EQ(c->GetNextChargeLevel(), c);
    // A shot left at its defaults fires at full charge; the grenade kind makes its own object.
    const OrdnanceDesc shot;
    EXPECT_FLOAT_EQ(shot.charge, 1.0f);
    EXPECT_EQ(shot.targetPart, -1);
    // Called through the base pointer, so the type name of the result shows that the grenade's
    // override ran. The test holds a raw pointer and ends the object itself with Destroy.
    Ordnance* o = c->CreateOrdnance(shot);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->GetTypeName(), "OrdnanceGrenade");
    EXPECT_TRUE(o->IsKindOf(OrdnanceShell::kTypeId));
    o->Destroy();
}

TEST_F(OrdnanceTest, GrenadeKeysComeBeforeTheShellsAndACloneCopiesThem) {
    GameSoundScope sound;
    sound.Define({{"tst_bounce"}, {"tst_rustle"}});
    // The root is found by its kind name with no chunk read first. It supplies the defaults here
    // and the untouched waterHitEffect to compare with later.
    OrdnanceClass* root = FindOrdnanceClass(HashName("grenade"));
    ASSERT_NE(root, nullptr);
    auto* defaults = static_cast<OrdnanceGrenadeClass*>(root);
    EXPECT_FLOAT_EQ(defaults->elasticity, 0.5f);
    EXPECT_FLOAT_EQ(defaults->friction, 0.2f);
    EXPECT_EQ(defaults->fuseOnContact, 1);
    EXPECT_EQ(defaults->drawUpright, 1);
    EXPECT_FLOAT_EQ(defaults->lifetime, 3.0f);
    EXPECT_FLOAT_EQ(defaults->speed, 35.0f);
    auto* c = static_cast<OrdnanceGrenadeClass*>(Read("grenade", "tst_grenade_shell", {
        {OrdnanceGrenadeClass::kPropElasticity, "0.25"},
        {OrdnanceGrenadeClass::kPropFriction, "0.5"},
        {OrdnanceGrenadeClass::kPropBounceSound, "tst_bounce"},
        {OrdnanceGrenadeClass::kPropFoliageSound, "tst_rustle"},
        {OrdnanceGrenadeClass::kPropWaterSplashEffect, "tst_splash"},
        {OrdnanceGrenadeClass::kPropFuseOnContact, "7"},
        {OrdnanceGrenadeClass::kPropDrawUpright, "0"},
        {OrdnanceShellClass::kPropGravity, "0.5"},
    }));
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->elasticity, 0.25f);
    EXPECT_FLOAT_EQ(c->friction, 0.5f);
    EXPECT_EQ(c->bounceSound.GetNameHash(), HashName("tst_bounce"));
    EXPECT_EQ(c->foliageSound.GetNameHash(), HashName("tst_rustle"));
    EXPECT_EQ(c->waterSplashEffect, HashName("tst_splash"));
    EXPECT_EQ(c->waterHitEffect, defaults->waterHitEffect);   // the key is the grenade's here
    // The text was "7": the flag is stored as 1, not as the number given.
    EXPECT_EQ(c->fuseOnContact, 1);
    EXPECT_EQ(c->drawUpright, 0);
    // The gravity key is a share of 9.8 downward: 0.5 * -9.8 = -4.9. It is a shell key, so this
    // also shows that a grenade class still passes keys on to the shell.
    EXPECT_FLOAT_EQ(c->GetGravity(), -4.9f);
    // The base here is a class read a moment ago, not a root, and there are no properties, so each
    // value checked below can only come from the copy.
    auto* clone = static_cast<OrdnanceGrenadeClass*>(Read("tst_grenade_shell", "tst_grenade_copy", {}));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetTypeName(), "OrdnanceGrenadeClass");
    EXPECT_FLOAT_EQ(clone->elasticity, 0.25f);
    EXPECT_FLOAT_EQ(clone->friction, 0.5f);
    EXPECT_EQ(clone->waterSplashEffect, HashName("tst_splash"));
    EXPECT_EQ(clone->bounceSound.GetNameHash(), HashName("tst_bounce"));
    EXPECT_EQ(clone->drawUpright, 0);
    EXPECT_FLOAT_EQ(clone->GetGravity(), -4.9f);
}

TEST_F(OrdnanceTest, TwoChargeKeysMakeThreeLevelsEachWithItsOwnLines) {
    // The order of these lines matters. A charge key opens a new level as a copy of the one
    // before, and later keys write to that new level: damage 10 and lifetime 2 go to the first, 20
    // to the second, 40 and the vehicle scale to the third.
    OrdnanceClass* c = Read("bullet", "tst_charged", {
        {kDamage, "10"},
        {OrdnanceClass::kPropLifetime, "2"},
        {OrdnanceClass::kPropChargeLevel, "0.5"},
        {kDamage, "20"},
        {OrdnanceClass::kPropChargeLevel, "0.8"},
        {kDamage, "40"},
        {HashName("vehiclescale"), "2"},
    });
    ASSERT_NE(c, nullptr);
    OrdnanceClass* second = c->GetNextChargeLevel();
    ASSERT_NE(second, c);
    OrdnanceClass* third = second->GetNextChargeLevel();
    ASSERT_NE(third, second);
    EXPECT_EQ(third->GetNextChargeLevel(), third);
    EXPECT_FLOAT_EQ(c->damage.amount, 10.0f);
    EXPECT_FLOAT_EQ(second->damage.amount, 20.0f);
    EXPECT_FLOAT_EQ(third->damage.amount, 40.0f);
    // Slot 3 is the one "vehiclescale" sets. The key follows the last charge key, so the second
    // level keeps 1 and only the third has 2.
    EXPECT_FLOAT_EQ(second->damage.categoryMultipliers[3], 1.0f);
    EXPECT_FLOAT_EQ(third->damage.categoryMultipliers[3], 2.0f);
    EXPECT_FLOAT_EQ(third->lifetime, 2.0f);   // a copy of the level before it
    EXPECT_FLOAT_EQ(second->chargeThreshold, 0.5f);
    EXPECT_FLOAT_EQ(third->chargeThreshold, 0.8f);
    EXPECT_EQ(FindOrdnanceClass(HashName("tst_charged")), c);   // the name finds the first level
    EXPECT_TRUE(third->IsKindOf(OrdnanceBulletClass::kTypeId));

    // The level of a charge: a threshold equal to the charge stays below it.
    struct Case {
        float charge;
        const OrdnanceClass* level;
        float blend;
    } cases[] = {{0.0f, c, 0.0f}, {0.25f, c, 0.5f}, {0.5f, c, 1.0f}, {0.65f, second, 0.5f},
                 {0.8f, second, 1.0f}, {1.0f, third, 0.0f}};
    // The blend is how far the charge has come between the level's own threshold and the next
    // one's: 0.25 / 0.5 = 0.5 in the first level, (0.65 - 0.5) / (0.8 - 0.5) = 0.5 in the second.
    // The third has no level to move toward and gives 0.
    for (const Case& k : cases) {
        // Starts at a value that no case expects, so a call that forgets to write the blend is
        // caught.
        float blend = -1.0f;
        EXPECT_EQ(c->ChooseChargeLevel(k.charge, &blend), k.level) << k.charge;
        EXPECT_NEAR(blend, k.blend, 1e-5f) << k.charge;
    }
    // The blend moves the amount and the multipliers toward the next level.
    DamageDesc hit;
    // Halfway from the second level to the third: 20 + 0.5 * (40 - 20) = 30, and the multiplier 1
    // + 0.5 * (2 - 1) = 1.5.
    second->MakeDamageDesc(hit, DamageOwner(), 0, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(hit.amount, 30.0f);
    EXPECT_FLOAT_EQ(hit.categoryMultipliers[3], 1.5f);
    third->MakeDamageDesc(hit, DamageOwner(), 0, 0.5f, 0.0f);   // the last level blends toward itself
    EXPECT_FLOAT_EQ(hit.amount, 40.0f);
}

TEST_F(OrdnanceTest, FalloffAndTheTeamBonusShapeTheAmountOnly) {
    OrdnanceClass* c = Read("bullet", "tst_falloff", {{kDamage, "100"},
                                                     {HashName("personscale"), "0.5"},
                                                     {OrdnanceClass::kPropFalloffStart, "1"},
                                                     {OrdnanceClass::kPropFalloffLength, "2"},
                                                     {OrdnanceClass::kPropFalloffDamage, "40"},
                                                     {OrdnanceClass::kPropTeamBonusDamage, "0.5"}});
    ASSERT_NE(c, nullptr);
    DamageOwner owner(nullptr, nullptr, 1, c, nullptr);
    struct Case {
        float age;
        float amount;
    } cases[] = {{0.5f, 100.0f}, {1.0f, 100.0f}, {2.0f, 70.0f}, {3.0f, 40.0f}, {9.0f, 40.0f}};
    // Full damage holds up to age 1, then drops in a straight line over 2 more to 40 and stays
    // there. At age 2 half the length has passed: 100 - 0.5 * (100 - 40) = 70.
    for (const Case& k : cases) {
        DamageDesc hit;
        c->MakeDamageDesc(hit, owner, 0, 0.0f, k.age);
        EXPECT_FLOAT_EQ(hit.amount, k.amount) << k.age;
        EXPECT_FLOAT_EQ(hit.categoryMultipliers[0], 0.5f);
        EXPECT_EQ(hit.owner.team, 1);
    }
    // A falloff length of 0 gives the falloff damage at once; -1 falls off nowhere.
    c->falloffLength = 0.0f;
    DamageDesc hit;
    // Age 1.01 is just past the start of 1, where a share taken by dividing by the length would
    // divide by zero.
    EXPECT_FLOAT_EQ(c->MakeDamageDesc(hit, owner, 0, 0.0f, 1.01f).amount, 40.0f);
    c->falloffDamage = -1.0f;
    EXPECT_FLOAT_EQ(c->MakeDamageDesc(hit, owner, 0, 0.0f, 50.0f).amount, 100.0f);

    // "advanced_blasters" for the owner's team adds the bonus share after the falloff.
    c->falloffDamage = 40.0f;
    // The manager has to exist before a bonus is set. Only EXPECTs follow, so a failed check still
    // reaches DestroyBonusManager.
    CreateBonusManager();
    BonusManager::SetBonus(1, BonusManager::kAdvancedBlasters, true);
    // With the length still 0, age 5 gives the falloff damage of 40, and the bonus makes it 40 *
    // (1 + 0.5) = 60. A bonus added before the falloff would be lost in the fixed 40.
    EXPECT_FLOAT_EQ(c->MakeDamageDesc(hit, owner, 0, 0.0f, 5.0f).amount, 60.0f);
    EXPECT_FLOAT_EQ(hit.categoryMultipliers[0], 0.5f);
    DamageOwner other(nullptr, nullptr, 2, c, nullptr);
    EXPECT_FLOAT_EQ(c->MakeDamageDesc(hit, other, 0, 0.0f, 5.0f).amount, 40.0f);
    DestroyBonusManager();
}

TEST_F(OrdnanceTest, NamesFindTheirClassesAndMissingOnesLoadWithout) {
    GameSoundScope sound;
    sound.Define({{"tst_ping"}});
    // Read ahead of the shell class, so that the expire explosion has a class to find. The log
    // capture starts after it and holds only what comes later.
    ASSERT_TRUE(ReadClass("expc", "explosion", "tst_pop", {}));
    CapturedLog log;
    OrdnanceClass* c = Read("shell", "tst_shell", {{OrdnanceClass::kPropExpireExplosion, "tst_pop"},
                                                  {OrdnanceClass::kPropImpactExplosion, "no_such_blast"},
                                                  {OrdnanceClass::kPropBonusColour, "255 128 0 200"},
                                                  {OrdnanceClass::kPropImpactSound, "tst_ping"},
                                                  {OrdnanceClass::kPropLifetime, "nan"}});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->expireExplosion, FindExplosionClass(HashName("tst_pop")));
    // A missing explosion leaves a null pointer and a log line naming both the class and the name
    // it wanted; the class itself still loads.
    EXPECT_EQ(c->impactExplosion, nullptr);
    EXPECT_TRUE(log.Contains("tst_shell")) << log.All();
    EXPECT_TRUE(log.Contains("no_such_blast")) << log.All();
    // The fourth number goes into the top byte, and the first three follow in order: 200 is C8,
    // 255 is FF, 128 is 80, 0 is 00.
    EXPECT_EQ(c->bonusColour, 0xC8FF8000u);
    EXPECT_EQ(c->impactSound.GetNameHash(), HashName("tst_ping"));
    EXPECT_FLOAT_EQ(c->lifetime, 3.0f);   // "nan" holds no finite number: the shell root's 3 s stay

    // A second TYPE of a known name changes nothing and ends its chunk.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("ordc");
    w.StringChunk("BASE", "bullet");
    w.StringChunk("TYPE", "tst_shell");
    w.HashTextChunk("PROP", kDamage, "999");
    w.StringChunk("BASE", "bullet");
    w.StringChunk("TYPE", "tst_after");
    w.End();
    w.End();
    // The repeated name is no load error. The 999 must not reach the existing class, which stays a
    // shell although the chunk says "bullet", and the pair after it is not read either.
    ASSERT_TRUE(ReadLevel(w));
    EXPECT_FLOAT_EQ(c->damage.amount, 0.0f);
    EXPECT_TRUE(c->IsKindOf(OrdnanceShellClass::kTypeId));
    EXPECT_EQ(FindOrdnanceClass(HashName("tst_after")), nullptr);
}

}  // namespace
