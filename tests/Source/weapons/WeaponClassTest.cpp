// Weapon classes from "wpnc" chunks through the level reader: the defaults of
// the kinds' roots, derived classes and what cloning leaves out, display
// names, the property table's rules, charge levels with Finish, and the
// weapons a class makes with their counters, pools and the log line.
#include <gtest/gtest.h>

#include <memory>

#include <string>

#include "WeaponTestFixture.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/objects/EnergyBar.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponPools.h"
#include "base/Localize.h"
#include "base/MemoryPool.h"
#include "support/CapturedLog.h"
#include "support/TestRedModels.h"

namespace {

using namespace weapon_test;

constexpr uint32_t kClipSize = AmmoData::kPropClipSize;

// Each test gets the class fixture's set-up. The tests share process-wide pools, so what one test
// leaves in them must be dropped before the next one starts.
class WeaponTest : public WeaponClassTest {
protected:
    // The pools are released before the base fixture's own teardown. Find gives null for a pool
    // name it doesn't know, hence the check before Release.
    void TearDown() override {
        for (const char* pool : {"Weapon", "AmmoCounter", "EnergyBar"})
            if (MemoryPool* p = MemoryPool::Find(pool)) p->Release();
        WeaponClassTest::TearDown();
    }
    // Sends one "wpnc" chunk through the level reader and looks the result up by the hash of its
    // name. The base must already be known, either as a root such as "weapon" or as a class read
    // earlier. A failed read is recorded but doesn't stop the test, so callers assert that the
    // returned pointer isn't null.
    WeaponClass* Read(const char* base, const char* name, Props props) {
        EXPECT_TRUE(ReadClass("wpnc", base, name, props));
        return FindWeaponClass(HashName(name));
    }
};

// Walks the five root classes, which exist without any chunk being read. "weapon" and "cannon"
// share one type id, so a class derived from "weapon" is a cannon class too. The table holds what
// differs between the roots, and the loop body also checks the values they share.
TEST_F(WeaponTest, TheKindsRootsHoldTheirDefaults) {
    struct Case {
        const char* label;
        uint32_t typeId;
        bool precision;
        uint32_t masks;
        uint32_t relations;
    } cases[] = {
        {"weapon", WeaponCannonClass::kTypeId, false, 0x9F, 1},
        {"cannon", WeaponCannonClass::kTypeId, false, 0x9F, 1},
        {"grenade", WeaponGrenadeClass::kTypeId, true, 0x9F, 1},
        {"repair", WeaponRepairClass::kTypeId, false, 0, 6},   // neutral and friendly targets; rates set categories
        {"binoculars", WeaponBinocularsClass::kTypeId, true, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        const WeaponClass* c = FindWeaponClass(HashName(k.label));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetTypeId(), k.typeId);
        EXPECT_TRUE(c->IsKindOf(WeaponClass::kTypeId));
        EXPECT_EQ(c->IsPrecision(), k.precision);
        // Tracking and locking start from the same mask, so one column of the table serves both
        // fields.
        EXPECT_EQ(c->trackKindMask, k.masks);
        EXPECT_EQ(c->lockKindMask, k.masks);
        EXPECT_EQ(c->lockRelationMask, k.relations);
        EXPECT_FLOAT_EQ(c->reloadTime, 0.6f);
        EXPECT_FLOAT_EQ(c->ammoPerShot, 1.0f);
        EXPECT_EQ(c->ammoData.clipSize, 1);
        EXPECT_FLOAT_EQ(c->heatLimits.maximum, 1.0f);
        EXPECT_FLOAT_EQ(c->heatLimits.threshold, 1.0f);
        EXPECT_FLOAT_EQ(c->zoomMin, 1.0f);
        EXPECT_FLOAT_EQ(c->aiOptimalRange, 30.0f);
        EXPECT_FLOAT_EQ(c->aiMaxRange, 60.0f);
        EXPECT_FLOAT_EQ(c->flashSize, -1.0f);
        EXPECT_EQ(c->flashColour, 0xFFFFFF32u);
        EXPECT_EQ(c->scopeTexture, 0xF6BCFA8Eu);
        EXPECT_EQ(c->aiCondition[1], -1);
        // A root's display id is the hash of its own name, the same rule that a read class without
        // a display id follows.
        EXPECT_EQ(c->displayId, HashName(k.label));
        EXPECT_EQ(c->animationBank, -1);
    }
}

// Reads a base with several properties set, then a copy with none, so whatever the copy holds
// comes from cloning or from its own Finish. Clip size, reload time and an explicit display id
// carry over. The posture sounds and the short name don't.
TEST_F(WeaponTest, ADerivedClassIsACopyButForWhatCloningSetsAnew) {
    // The sound is defined before the class that names it is read. The base's posture sound is
    // then really set, and the unset one in the copy shows that cloning dropped it.
    GameSoundScope sound;
    sound.Define({{"tst_rustle"}});
    WeaponClass* rifle = Read("weapon", "tst_rifle", {
        {kClipSize, "30"},
        {WeaponClass::kPropDisplayId, "tst_rifle_display_name_long"},
        {WeaponClass::kPropPostureSound0, "tst_rustle"},
        {WeaponClass::kPropReloadTime, "2"},
        {0x67CFFD1Au, "0.25"},            // heat per shot
    });
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(rifle->IsKindOf(WeaponCannonClass::kTypeId));
    EXPECT_STREQ(rifle->className, "tst_rifle");
    EXPECT_STREQ(rifle->shortName, "tst_rifle_display_n");   // 19 characters
    EXPECT_EQ(rifle->displayId, HashName("tst_rifle_display_name_long"));
    EXPECT_FLOAT_EQ(rifle->heatLimits.minimum, -0.25f);      // Finish: one shot below 0
    EXPECT_TRUE(rifle->postureSounds[0].IsSet());

    // The empty property list matters: a property given here would hide whether the value had been
    // inherited.
    WeaponClass* carbine = Read("tst_rifle", "tst_carbine", {});
    ASSERT_NE(carbine, nullptr);
    EXPECT_EQ(carbine->GetBase(), rifle);
    EXPECT_EQ(carbine->ammoData.clipSize, 30);
    EXPECT_FLOAT_EQ(carbine->reloadTime, 2.0f);
    EXPECT_EQ(carbine->displayId, rifle->displayId);   // the base's, as it was set
    EXPECT_FALSE(carbine->postureSounds[0].IsSet());
    EXPECT_STREQ(carbine->shortName, "");
    EXPECT_FLOAT_EQ(carbine->heatLimits.minimum, -0.25f);   // rebuilt by its own Finish
    EXPECT_TRUE(carbine->IsKindOf(WeaponCannonClass::kTypeId));

    // Without a display id of its own the base's name is no display id of the copy.
    WeaponClass* plain = Read("weapon", "tst_plain", {});
    // Neither class sets a display id, so each ends with the hash of its own name. Compare the
    // carbine above, whose base had set one explicitly: there the copy keeps the base's id.
    WeaponClass* plainer = Read("tst_plain", "tst_plainer", {});
    ASSERT_NE(plainer, nullptr);
    EXPECT_EQ(plain->displayId, HashName("tst_plain"));
    EXPECT_EQ(plainer->displayId, HashName("tst_plainer"));
}

// The class name a_b_c_d is looked up as weapons.a.b.c_d: the prefix is added, two underscores
// become dots and the third stays.
TEST_F(WeaponTest, DisplayNamesComeFromTheKeyWithTheFirstTwoUnderscoresAsDots) {
    // The text chunk stands before the class chunk in the same level, so the string is already
    // loaded when the class looks for its display name.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY");
    w.LocaleRecord("weapons.a.b.c_d", u"Rifle");
    w.End();
    w.End();
    ClassChunk(w, "wpnc", "weapon", "a_b_c_d", {});
    w.End();
    // Fixes the language to match the chunk's "english" and drops text loaded earlier, so the name
    // found can come from this level alone.
    SetLanguageOverride(LANGUAGE_ENGLISH);
    ClearLocale();
    ASSERT_TRUE(ReadLevel(w));
    const WeaponClass* c = FindWeaponClass(HashName("a_b_c_d"));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->displayName, nullptr);
    EXPECT_EQ(std::u16string(c->displayName), u"Rifle");
    ClearLocale();
    ResetLanguageSelection();
}

TEST_F(WeaponTest, ThePropertyTableKeepsItsRules) {
    struct Case {
        const char* what;
        uint32_t key;
        const char* value;
        // A pointer to a member lets one loop check a different float field in each row.
        float WeaponClassData::*field;
        float expected;
    } cases[] = {
        {"reload time 0 is 0.01", WeaponClass::kPropReloadTime, "0", &WeaponClassData::reloadTime, 0.01f},
        {"zoom 0 is 1", WeaponClass::kPropZoomMin, "0", &WeaponClassData::zoomMin, 1.0f},
        {"zoom 0 sets the divisor", WeaponClass::kPropZoomMin, "0", &WeaponClassData::turnDivisorAtMin, 1.0f},
        {"zoom 2 sets the divisor", WeaponClass::kPropZoomMin, "2", &WeaponClassData::turnDivisorAtMin, 2.0f},
        {"no number leaves it", WeaponClass::kPropReloadTime, "soon", &WeaponClassData::reloadTime, 0.6f},
        {"infinity leaves it", WeaponClass::kPropReloadTime, "inf", &WeaponClassData::reloadTime, 0.6f},
        {"degrees", 0x3935C7CAu, "90", &WeaponClassData::aimCone, 1.5707963f},
        {"cone by 0.072", 0x7DBE88FAu, "10", &WeaponClassData::aimCone, 0.72f},
    };
    // Each row starts from a fresh copy of "weapon", so a value left unchanged shows the root's
    // default, such as 0.6 for the reload time. The cone rows convert their input: 90 degrees
    // becomes half of pi, and 10 times 0.072 gives 0.72.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The class is made directly, not through the reader, so this test owns it and deletes it
        // at the end of the round.
        WeaponClass* c = FindWeaponClass(HashName("weapon"))->CreateDerivedClass(HashName("tst_table"));
        ASSERT_NE(c, nullptr);
        c->SetProperty(k.key, k.value);
        EXPECT_FLOAT_EQ(c->*k.field, k.expected);
        delete c;
    }
    WeaponClass* c = FindWeaponClass(HashName("weapon"))->CreateDerivedClass(HashName("tst_rules"));
    // The aim range never falls below the lock range.
    c->SetProperty(WeaponClass::kPropAimRange, "30");
    // A lock range of 50 pulls the aim range up from 30. The 20 set afterwards lies below the lock
    // range, so the aim range still reads 50.
    c->SetProperty(WeaponClass::kPropLockRange, "50");
    EXPECT_FLOAT_EQ(c->aimRange, 50.0f);
    c->SetProperty(WeaponClass::kPropAimRange, "20");
    EXPECT_FLOAT_EQ(c->aimRange, 50.0f);
    // A later divisor overrides the zoom's; a maximum range clears the doubling.
    c->SetProperty(WeaponClass::kPropZoomMin, "4");
    // Order counts here: the zoom of 4 writes the divisor as well, so an explicit divisor has to
    // come after it to hold.
    c->SetProperty(WeaponClass::kPropTurnDivisorAtMin, "3");
    EXPECT_FLOAT_EQ(c->turnDivisorAtMin, 3.0f);
    c->SetProperty(0x43BCEBE6u, "80");
    EXPECT_EQ(c->classFlags & WeaponClassData::kAiRangeDoubles, 0u);
    // Masks: one bit per key, all bits with the "all" keys.
    c->SetProperty(0xFAE6054Du, "0");
    // The default 0x9F with its lowest bit cleared gives 0x9E, and the other bits stay as they
    // were.
    EXPECT_EQ(c->trackKindMask, 0x9Eu);
    c->SetProperty(0xCDFE1739u, "1");
    EXPECT_EQ(c->lockKindMask, 0xFFFFFFFFu);
    c->SetProperty(0xCA7F5887u, "1");
    // The default 1 gains the bit of value 4, which makes 5. A key adds to the mask and doesn't
    // replace it.
    EXPECT_EQ(c->lockRelationMask, 5u);
    // Integers saturate at their width; the fire mode is single shot for any non-zero value.
    c->SetProperty(WeaponClass::kPropAiCondition, "70000");
    // The field is 16 bits wide, so 70000 is held at 32767 and doesn't wrap round to a small
    // number.
    EXPECT_EQ(c->aiCondition[0], INT16_MAX);
    // The text has to be read as hexadecimal: a parser that stopped at the x would see 0 and give
    // the other fire mode.
    c->SetProperty(0x5C0246C4u, "0x10");
    EXPECT_EQ(c->GetFireMode(), 1);
    // Colours: missing values are 255; four light values scale by the fourth.
    c->SetProperty(0xEB4230ACu, "10 20");
    // Red 10 is 0x0A and green 20 is 0x14. Blue and alpha are missing and become 0xFF, with alpha
    // in the top byte.
    EXPECT_EQ(c->flashColour, 0xFF0A14FFu);
    c->SetProperty(0xF2E54D72u, "255 128 0 128");
    // Red is 255 * 128 / 255 = 128, or 0x80. Green is 128 * 128 / 255, about 64, or 0x40. The
    // fourth value is used up as the scale, so alpha stays 0xFF.
    EXPECT_EQ(c->flashLightColour, 0xFF804000u);
    c->SetProperty(0xCFCCCBCEu, "unknown preset");
    EXPECT_EQ(c->flashLightColour, 0xFF804000u);
    // The six ignored keys are taken; a key nobody knows is not.
    EXPECT_TRUE(c->SetProperty(0xF5701D6Du, "x"));
    // The return value tells whether the key is known, not whether the value had any effect.
    EXPECT_FALSE(c->SetProperty(0x12345678u, "x"));
    delete c;
}

// The charge level key opens a new level, and the lines after it go there. Heat 0.1 therefore
// belongs to the first level, while 0.4 and the reload time of 3 belong to the second, and the
// first keeps its default of 0.6.
TEST_F(WeaponTest, ChargeLevelsTakeTheLinesAfterTheirKeyAndEndOnThemselves) {
    WeaponClass* c = Read("weapon", "tst_charger", {
        {0x67CFFD1Au, "0.1"},
        {WeaponClass::kPropChargeLevel, "0.5"},
        {0x67CFFD1Au, "0.4"},
        {WeaponClass::kPropReloadTime, "3"},
    });
    ASSERT_NE(c, nullptr);
    WeaponClass* second = c->GetNextChargeLevel();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, c);
    // The last level points to itself, not to null, so code that walks the levels must stop when
    // the next one equals the current one.
    EXPECT_EQ(second->GetNextChargeLevel(), second);
    EXPECT_FLOAT_EQ(second->chargeThreshold, 0.5f);
    EXPECT_FLOAT_EQ(c->heatPerShot, 0.1f);
    EXPECT_FLOAT_EQ(second->heatPerShot, 0.4f);
    EXPECT_FLOAT_EQ(c->reloadTime, 0.6f);
    EXPECT_FLOAT_EQ(second->reloadTime, 3.0f);
    // The first level's heat may run below 0 by one shot of the costliest later level.
    EXPECT_FLOAT_EQ(c->heatLimits.minimum, -0.4f);
    EXPECT_FLOAT_EQ(second->heatLimits.minimum, -0.4f);
    // Reading a class doesn't resolve it. The first Resolve on the head covers the later level as
    // well and returns true; a repeat returns false because nothing is left to do.
    EXPECT_FALSE(c->IsResolved());
    EXPECT_TRUE(c->Resolve());
    EXPECT_TRUE(second->IsResolved());
    EXPECT_FALSE(c->Resolve());
}

TEST_F(WeaponTest, TheClassMakesWeaponsWithCountersOfItsClipSize) {
    // The ordnance class is read first, so that the rifle can find it by name.
    ASSERT_TRUE(ReadClass("ordc", "bullet", "tst_rifle_bullet", {{OrdnanceClass::kPropLifetime, "2"}}));
    WeaponClass* rifle = Read("weapon", "tst_rifle", {{kClipSize, "30"}, {WeaponClass::kPropOrdnance2, "tst_rifle_bullet"}});
    // A clip size of 0 means an unlimited clip. The check below expects 0 ammunition per shot, not
    // the root's default of 1.
    WeaponClass* knife = Read("weapon", "tst_knife", {{kClipSize, "0"}, {0x222090F6u, "2"}});
    ASSERT_NE(rifle, nullptr);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(rifle->ordnanceClass, FindOrdnanceClass(HashName("tst_rifle_bullet")));
    EXPECT_FLOAT_EQ(knife->ammoPerShot, 0.0f);   // unlimited clips use no ammunition

    CapturedLog log;
    WeaponDesc d;
    d.clipCount = 4;
    Weapon* w = rifle->CreateWeapon(d);
    ASSERT_NE(w, nullptr);
    // Nothing here called Resolve, so making the first weapon did it.
    EXPECT_TRUE(rifle->IsResolved());
    EXPECT_EQ(w->GetClass(), rifle);
    ASSERT_NE(w->GetAmmoCounter(), nullptr);
    ASSERT_NE(w->GetHeatBar(), nullptr);
    // Four clips of 30 rounds make 120, and a new weapon starts full.
    EXPECT_EQ(w->GetAmmoCounter()->GetRounds(), 120);
    EXPECT_EQ(w->GetAmmoCounter()->GetMaxRounds(), 120);
    EXPECT_TRUE(log.Contains("weapon tst_rifle made for none: rounds 120 of 120")) << log.All();

    // A second weapon sharing the first one's counter and heat bar.
    WeaponDesc shared;
    // Passing a counter and a heat bar in the description makes the new weapon use those. The
    // counter is reference counted: it stands at 2 while both weapons live and falls back to 1
    // when the pistol is deleted, so the rifle's counter outlives the pistol.
    shared.sharedAmmo = w->GetAmmoCounter();
    shared.sharedHeat = w->GetHeatBar();
    Weapon* pistol = knife->CreateWeapon(shared);
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->GetAmmoCounter(), w->GetAmmoCounter());
    EXPECT_EQ(w->GetAmmoCounter()->GetRefCount(), 2);
    delete pistol;
    EXPECT_EQ(w->GetAmmoCounter()->GetRefCount(), 1);

    WeaponDesc unlimited;
    unlimited.clipCount = WeaponDesc::kUnlimited;
    Weapon* u = knife->CreateWeapon(unlimited);
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(log.Contains("weapon tst_knife made for none: rounds unlimited of unlimited")) << log.All();
    delete u;
    delete w;
    // With every weapon deleted, both pools must be empty again. A count above 0 would mean a
    // weapon or a counter reference was not given back.
    EXPECT_EQ(GetWeaponPool().GetInUse(), 0u);
    EXPECT_EQ(GetAmmoCounterPool().GetInUse(), 0u);
}

// Fills each of the two pools in turn, so creation fails once for want of a weapon and once for
// want of a counter. Both times the caller gets null and the log names the pool.
TEST_F(WeaponTest, AFullPoolMakesNoWeaponAndLeavesADebugLine) {
    WeaponClass* rifle = Read("weapon", "tst_rifle", {{kClipSize, "30"}});
    ASSERT_NE(rifle, nullptr);
    for (const char* pool : {"Weapon", "AmmoCounter"}) {
        SCOPED_TRACE(pool);
        MemoryPool* p = MemoryPool::Find(pool);
        ASSERT_NE(p, nullptr);
        p->Release();
        // The pool is cut down to a single element, which the test then takes itself, leaving
        // nothing for CreateWeapon.
        ASSERT_TRUE(p->Reserve(1, p->GetElementSize(), 1));
        void* taken = p->Allocate();
        ASSERT_NE(taken, nullptr);
        CapturedLog log;
        WeaponDesc d;
        d.clipCount = 2;
        EXPECT_EQ(rifle->CreateWeapon(d), nullptr);
        EXPECT_TRUE(log.Contains("weapon tst_rifle not made")) << log.All();
        EXPECT_TRUE(log.Contains(pool)) << log.All();
        // The test's own element goes back first, so the counts below show just what the failed
        // creation left behind. In the second round this proves that no weapon stays allocated
        // when its counter can't be made.
        p->Free(taken);
        EXPECT_EQ(MemoryPool::Find("Weapon")->GetInUse(), 0u);
        EXPECT_EQ(MemoryPool::Find("AmmoCounter")->GetInUse(), 0u);
        // Drops the one-element pool so that its size doesn't limit the next round.
        p->Release();
    }
}

// Follows the fire point from the model's bones to the world, first through RenderModel on the
// class and then through a weapon held by a turned owner.
TEST_F(WeaponTest, TheModelIsDrawnAtTheOwnersHandPoint) {
    Matrix4 grip = Matrix4::Identity(), muzzle = Matrix4::Identity(), sight = Matrix4::Identity();
    grip.Row(3) = Vector3(0, 0.5f, 0);
    muzzle.Row(3) = Vector3(0, 0.1f, 0.8f);
    sight.Row(3) = Vector3(0, 0.2f, 0.3f);
    // The model is loaded before the class that names it. Both hp_ bones hang from bone_grip,
    // whose own height of 0.5 must not show up in the offsets: the muzzle's y is expected as 0.1,
    // not 0.6.
    RedModel* model = LoadTestRedModel("tst_rifle_model", Vector3(-0.1f, -0.1f, -0.5f), Vector3(0.1f, 0.2f, 1.0f),
                                       {{"bone_grip", "", grip}, {"hp_fire", "bone_grip", muzzle},
                                        {"hp_sight", "bone_grip", sight}});
    ASSERT_NE(model, nullptr);
    WeaponClass* rifle = Read("weapon", "tst_modelled", {{WeaponClass::kPropModel, "tst_rifle_model"}});
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->model, model);
    // The muzzle bone's place in its parent.
    EXPECT_FLOAT_EQ(rifle->firePointOffset.y, 0.1f);
    EXPECT_FLOAT_EQ(rifle->firePointOffset.z, 0.8f);
    rifle->SetProperty(WeaponClass::kPropFirePoint, "hp_sight");
    EXPECT_FLOAT_EQ(rifle->firePointOffset.z, 0.3f);
    rifle->SetProperty(WeaponClass::kPropFirePoint, "hp_missing");   // no such bone: unchanged
    EXPECT_FLOAT_EQ(rifle->firePointOffset.z, 0.3f);
    EXPECT_STREQ(rifle->shortName, "model");

    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(1, 0, 0);
    BoneMatrixTable nodes;
    Matrix4 hand = Matrix4::Identity();
    hand.Row(3) = Vector3(0, 1, 0);
    nodes.SetBone(WeaponClass::kHandPoint, hand);
    Matrix4 drawn;
    EXPECT_FALSE(rifle->RenderModel(at, nullptr, false, &drawn));
    // The place at (1, 0, 0) and the hand at (0, 1, 0) add up to (1, 1, 0). The call before it,
    // without a node table, reports false.
    ASSERT_TRUE(rifle->RenderModel(at, &nodes, true, &drawn));
    EXPECT_FLOAT_EQ(drawn.Row(3).x, 1.0f);
    EXPECT_FLOAT_EQ(drawn.Row(3).y, 1.0f);
    // A weapon held by an owner turned half round stands at the hand in the
    // owner's frame (the hand node, then the mount): the hand 0.4 m to the
    // owner's right is 0.4 m to the world's left, the grip turned with it.
    {
        // The weapon is destroyed at the end of this block, before the model table is cleared.
        WeaponDesc d;
        std::unique_ptr<Weapon> held(rifle->CreateWeapon(d));
        ASSERT_NE(held, nullptr);
        Matrix4 turned = Matrix4::Identity();
        D3DXMatrixRotationY(&turned, 3.14159265f);
        // The rotation call writes the whole matrix, so the position has to be set after it or it
        // would be lost.
        turned.Row(3) = Vector3(10, 0, 5);
        // This grip is the owner's hand node, and it hides the model's bone matrix of the same
        // name outside the block.
        Matrix4 grip = Matrix4::Identity();
        grip.Row(3) = Vector3(0.4f, 1, 0);
        BoneMatrixTable owner;
        owner.SetBone(WeaponClass::kHandPoint, grip);
        held->UpdateModel(turned, &owner, true, 0, false);
        const Matrix4& m = held->GetMatrix();
        EXPECT_NEAR(m.m[2][2], -1.0f, 1e-5f) << "turned with its owner";
        // The fire point (0, 0.2, 0.3) in the held frame: x 10 - 0.4, z 5 - 0.3.
        EXPECT_NEAR(m.Row(3).x, 9.6f, 1e-4f);
        // The height is 1 for the hand plus 0.2 for the fire point, which is still the one from
        // hp_sight. Turning about the vertical axis leaves it unchanged.
        EXPECT_NEAR(m.Row(3).y, 1.2f, 1e-4f);
        EXPECT_NEAR(m.Row(3).z, 4.7f, 1e-4f);
    }
    rifle->classFlags |= WeaponClassData::kOtherHand;
    EXPECT_FALSE(rifle->RenderModel(at, &nodes, true, &drawn));   // the owner has no other hand
    ClearModelTable();
}

// A bank key's value carries a "human_" prefix that the bank's own name lacks, so human_pistol
// finds the bank "pistol".
TEST_F(WeaponTest, BankKeysFindOrRegisterTheirWeaponBank) {
    ClearAnimationBankNames();
    WeaponClass* c = Read("weapon", "tst_banked", {{WeaponClass::kPropAnimationBank, "human_pistol"}});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->animationBank, FindWeaponBank("pistol"));
    // An unknown bank resets the index to -1 and doesn't leave the pistol's in place.
    c->SetProperty(WeaponClass::kPropAnimationBank, "human_nosuch");
    EXPECT_EQ(c->animationBank, -1);
    // This key may register a bank: the first word names it, the second names its parent, and
    // noalert sets its alert value to 0.
    c->SetProperty(WeaponClass::kPropAnimationBankFrom, "human_bowcaster human_rifle noalert");
    // The index is asserted before it is used, since -1 would be no valid argument for the lookups
    // below.
    ASSERT_GE(c->animationBank, 5);
    EXPECT_EQ(GetWeaponBank(c->animationBank)->alert, 0);
    EXPECT_EQ(GetWeaponBank(c->animationBank)->parent, FindWeaponBank("rifle"));
    // Clears the bank registered here so that it doesn't reach later tests.
    ClearAnimationBankNames();
}

}  // namespace
