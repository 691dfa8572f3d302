// Walker classes read from "entc" chunks: leg pairs with their bones, feet and
// subtree masks, the section lines and the hostile values they are held
// against, the animation banks with their numbered companions, the table of
// the walk cycle built at Finish, and what a derived class copies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Source/vehicles/WalkerAnimation.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/vehicles/VehicleClasses.h"
#include "support/CapturedLog.h"
#include "tests/Source/vehicles/WalkerClassWorld.h"

namespace {

using walker_test::Props;

// Checks what an EntityWalkerClass holds after its property lines have been read and finished. A
// test first calls LoadBank when its lines name bones or animations, because those resolve against
// the loaded skeleton and banks; Walker then reads a class under the fixture's root "walker" and
// looks it up by name hash. Lines take effect in order: a leg pair or weapon index line selects
// the record that later lines fill, so the order within a Props list is part of each case. Classes
// stay registered until TearDown, which deletes derived ones in reverse list order before the
// root.
class WalkerClasses : public walker_test::WalkerClassWorld {};

TEST_F(WalkerClasses, TwoLegPairsTakeTheirBonesFeetAndSubtreeMasks) {
    LoadBank({});
    EntityWalkerClass* w = Walker("tst_walker", TwoLegPairs());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->legPairCount, 2);
    const int32_t* a = w->legPairs[0].words;
    EXPECT_EQ(static_cast<uint32_t>(a[0]), HashNameCrc("tst_l_thigh"));
    EXPECT_EQ(static_cast<uint32_t>(a[1]), HashNameCrc("tst_r_thigh"));
    // Feet are held as collision body indices, while the thighs in words 0, 1, 4 and 5 are held as
    // name hashes.
    EXPECT_EQ(a[2], w->collisionModel.FindBodyByName(HashName("foot_l")));
    EXPECT_EQ(a[3], w->collisionModel.FindBodyByName(HashName("foot_r")));
    // The comparison above would also pass if both lookups gave the same negative index, so this
    // proves that the body was really found.
    EXPECT_GE(a[2], 0);
    EXPECT_EQ(static_cast<uint32_t>(a[4]), HashNameCrc("tst_l_thigh"));
    EXPECT_EQ(static_cast<uint32_t>(a[5]), HashNameCrc("tst_r_thigh"));
    // Joints: root 0, body 1, left thigh, shin, foot 2-4, right 5-7.
    EXPECT_EQ(a[6], 0x1C) << "the left thigh and everything below it";
    EXPECT_EQ(a[7], 0);
    // A mask has one bit per joint index, and the masks start at words 6, 8, 10 and 12. The right
    // leg is joints 5, 6 and 7: 0x20 + 0x40 + 0x80 = 0xE0.
    EXPECT_EQ(a[8], 0xE0);
    EXPECT_EQ(a[10], 0x10) << "a foot alone";
    EXPECT_EQ(a[12], 0x80);
    EXPECT_EQ(w->footCount, 2);
    // The second pair was begun by its own line and holds only what followed it.
    const int32_t* b = w->legPairs[1].words;
    // A word that no line has set stays at -1, so nothing was carried over from the first pair.
    EXPECT_EQ(b[0], -1);
    // The shin line covers joints 3 and 4, the shin and its foot: 0x08 + 0x10 = 0x18.
    EXPECT_EQ(b[6], 0x18);
    EXPECT_EQ(w->GetCurrentLegPair(), 1);
}

TEST_F(WalkerClasses, HostileLegPairLinesAreIgnored) {
    LoadBank({});
    struct Case {
        const char* what;
        Props props;
        int legPairs;
        // Expected subtree mask of the first pair; -1 means that no bone line reached it.
        int32_t word6;
    };
    // The bone cases turn on line order: a bone needs a selected pair and a skeleton, which comes
    // with the bank line. A surplus pair line leaves the selection alone, so the bone after it
    // still lands in pair 0 and gives 0x1C. Counts are held to 0 to 8, even one too large for 32
    // bits.
    const Case cases[] = {
        {"a pair key before any WalkerLegPair line",
         {{EntityWalkerClass::kPropAnimationBank, "tst_walker"}, {EntityWalkerClass::kPropLegPairCount, "1"},
          {0x03FD0638u, "tst_l_thigh"}},
         1, -1},
        {"a WalkerLegPair line past the declared count",
         {{EntityWalkerClass::kPropAnimationBank, "tst_walker"}, {EntityWalkerClass::kPropLegPairCount, "1"},
          {EntityWalkerClass::kPropLegPair, ""}, {EntityWalkerClass::kPropLegPair, ""}, {0x03FD0638u, "tst_l_thigh"}},
         1, 0x1C},
        {"a bone before the skeleton is known",
         {{EntityWalkerClass::kPropLegPairCount, "1"}, {EntityWalkerClass::kPropLegPair, ""}, {0x03FD0638u, "tst_l_thigh"}},
         1, -1},
        {"a bone the skeleton does not have",
         {{EntityWalkerClass::kPropAnimationBank, "tst_walker"}, {EntityWalkerClass::kPropLegPairCount, "1"},
          {EntityWalkerClass::kPropLegPair, ""}, {0x03FD0638u, "no_such_bone"}},
         1, -1},
        {"a count of 9", {{EntityWalkerClass::kPropLegPairCount, "9"}}, 8, -1},
        {"a count of -3", {{EntityWalkerClass::kPropLegPairCount, "-3"}}, 0, -1},
        {"a count of 99999999999", {{EntityWalkerClass::kPropLegPairCount, "99999999999"}}, 8, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own name, since the classes of earlier cases are still registered
        // and Walker finds its result by name.
        const std::string name = "tst_walker_bad" + std::to_string(n++);
        EntityWalkerClass* w = Walker(name.c_str(), c.props);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->legPairCount, c.legPairs);
        // Read even where the count is 0: the pair records exist whatever count was declared.
        EXPECT_EQ(w->legPairs[0].words[6], c.word6);
    }
}

// No bank is loaded here, as none of these values depends on a skeleton or an animation. Weapon
// indices in the lines count from 1, the arrays from 0.
TEST_F(WalkerClasses, SeatsWeaponIndicesAndRatesAreHeldToTheirRanges) {
    EntityWalkerClass* w = Walker("tst_walker", {{EntityWalkerClass::kPropPassengers, "7"},
                                                 {0x5433F589u, "3.0"},
                                                 {0x7335AA87u, "1.5"},
                                                 {EntityWalkerClass::kPropWeaponIndex, "2"},
                                                 {0xDC19BD13u, "40"},
                                                 {EntityWalkerClass::kPropWeaponIndex, "5"},
                                                 {0x16472328u, "1"},
                                                 {EntityWalkerClass::kPropWeaponIndex, "0"},
                                                 {0x8585BB8Au, "1"},
                                                 {0xC415D23Au, "0"},
                                                 {0xBED8917Fu, "45"},
                                                 {0x2C3E8078u, "-30 30"}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->passengerCount, 4) << "7 passengers give 4 seats";
    // The passenger state outlasts the weapon lines that follow the passenger line.
    EXPECT_TRUE(w->IsReadingPassengers());
    EXPECT_FLOAT_EQ(w->aimYawRate, 3.0f) << "an aim yaw rate below the AI turn rate is raised to it";
    // Indices 5 and 0 were ignored: every line after "2" still went to the second weapon.
    EXPECT_EQ(w->GetCurrentWeapon(), 1);
    EXPECT_EQ(w->fireGroup[1], 1);
    // The line's value 1 also counts from 1, so it is stored as index 0 beside the share flag.
    EXPECT_EQ(w->weaponWords[1], kWeaponShareAmmo | 0u) << "shares the ammunition of weapon 1";
    // Had the index line "0" selected the first weapon, the sharing line after it would have
    // changed this word.
    EXPECT_EQ(w->weaponWords[0], WalkerClassValues::kDefaultWeaponWord);
    EXPECT_FLOAT_EQ(w->jumpSpeed, 0.0f) << "a jump height of 0 gives no jump";
    // The line gives 45 degrees and the class keeps the tangent, which is 1.
    EXPECT_NEAR(w->walkOrTurnTangent, 1.0f, 1e-5f);
    // Angles are read in degrees and kept in radians: -30 * pi / 180 = -0.5235988.
    EXPECT_NEAR(w->aimYawMin, -0.5235988f, 1e-6f);
    EXPECT_FLOAT_EQ(root->walkOrTurnTangent, 5.0f) << "the default is a tangent already";
    EntityWalkerClass* none = Walker("tst_walker_none", {{EntityWalkerClass::kPropPassengers, "-1"}, {0xC415D23Au, "5"}});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->passengerCount, 0);
    // The take-off speed for a height h is sqrt(2 * g * h); with g = 9.8 and h = 5 that is
    // sqrt(98), about 9.9 m/s.
    EXPECT_NEAR(none->jumpSpeed, std::sqrt(98.0f), 1e-4f);
}

TEST_F(WalkerClasses, BanksAreLookedUpInTurnAndTheTableIsBuiltAtFinish) {
    LoadBank({}, true);
    // The radius line stands before the model scale line, so the scaled radius checked below can't
    // be worked out while the radius is being read.
    EntityWalkerClass* w = Walker("tst_walker", {{EntityWalkerClass::kPropAnimationBank, "tst_walker"},
                                                 {EntityWalkerClass::kPropSpecial, "stomp"},
                                                 {0x389C392Fu, "3"},
                                                 {0xCC4110DBu, "2"},
                                                 {0x4CACC3D0u, "2"}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->bankCount, 2) << "tst_walker1 exists, tst_walker2 does not";
    ASSERT_NE(w->skeleton, nullptr);
    // Eleven walk-cycle states, the dead one included, take entries 0 to 10; the one special
    // follows at 11.
    ASSERT_EQ(w->GetAnimationCount(), 12);
    WalkerAnimation* const* table = w->GetAnimationTable();
    EXPECT_EQ(table[4], nullptr) << "the dead state has no animation";
    EXPECT_TRUE(table[0]->HasVariants());
    // The fixture writes no "_leftup" or "_rightup" variant for "death01".
    EXPECT_FALSE(table[3]->HasVariants());
    EXPECT_TRUE(table[7]->IsLooping());
    EXPECT_TRUE(table[8]->IsLooping());
    EXPECT_FALSE(table[9]->IsLooping());
    ASSERT_NE(table[11]->GetAnimation(), nullptr) << "the special animation is found in the companion bank";
    // "stomp" has 16 frames, and a duration counts the 15 steps between them.
    EXPECT_FLOAT_EQ(table[11]->GetDuration(), 15 * WalkerAnimation::kFrameTime);
    // The fixture's walks have 31 frames at 30 a second: the root moves 2 m in the 30 steps, which
    // last 1 s.
    EXPECT_NEAR(table[7]->GetRootSpeed(), 2.0f, 0.01f);
    EXPECT_NEAR(w->GetWalkRootSpeed(), 2.0f, 0.01f);
    EXPECT_EQ(w->specials[0].inputMask, 3);
    EXPECT_FLOAT_EQ(w->specials[0].radius, 4.0f) << "distances are scaled by the model scale at Finish";
    // A bank name not found: no banks, no table (the walker cannot start a state).
    EntityWalkerClass* none = Walker("tst_walker_none", {{EntityWalkerClass::kPropAnimationBank, "no_bank"}});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->bankCount, 0);
    EXPECT_EQ(none->GetAnimationTable(), nullptr);
    EXPECT_FLOAT_EQ(none->GetWalkRootSpeed(), 0.0f);
    // The numbered bank alone is not looked up without the plain one.
    EntityWalkerClass* numbered = Walker("tst_walker_numbered", {{EntityWalkerClass::kPropAnimationBank, "tst_walker1"}});
    // The given name is taken as it stands: naming the companion directly finds that bank and does
    // not bring in "tst_walker".
    EXPECT_EQ(numbered->bankCount, 1);
}

TEST_F(WalkerClasses, ADerivedClassCopiesItsParentAndEveryClassUnloadsCleanly) {
    LoadBank({});
    // Props holds bare character pointers, so this string has to outlive the reading of the parent
    // class.
    const std::string longName = std::string(70, 'x') + " 0 1 0";
    Props props = TwoLegPairs();
    props.push_back({EntityWalkerClass::kPropWrapPoint, "foot_l 0 1 0"});
    props.push_back({EntityWalkerClass::kPropWrapPoint, longName.c_str()});
    props.push_back({EntityWalkerClass::kPropSpecial, "idle"});
    props.push_back({0xCC4110DBu, "1.5"});
    props.push_back({0x391BBCDAu, "2"});
    props.push_back({0x4CACC3D0u, "2"});
    // Follows the valid scale of 2 on purpose: if the 0 were taken, it would wipe out every scaled
    // distance.
    props.push_back({0x4CACC3D0u, "0"});
    props.push_back({0x86DF0364u, "7.5"});
    EntityWalkerClass* parent = Walker("tst_walker", props);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->wrapPointCount, 1) << "a wrap point whose body name does not fit is skipped";
    // Read directly because Walker always derives from the root. The parent must be complete by
    // now, since the child starts from its values.
    ASSERT_TRUE(ReadClass("entc", "tst_walker", "tst_walker_child", weapon_test::Props{{0x86DF0364u, "9"}}));
    auto* child = static_cast<EntityWalkerClass*>(FindEntityClass(HashName("tst_walker_child")));
    ASSERT_TRUE(ReadClass("entc", "tst_walker_child", "tst_walker_grandchild", weapon_test::Props{}));
    auto* grandchild = static_cast<EntityWalkerClass*>(FindEntityClass(HashName("tst_walker_grandchild")));
    ASSERT_NE(child, nullptr);
    ASSERT_NE(grandchild, nullptr);
    for (EntityWalkerClass* c : {child, grandchild}) {
        SCOPED_TRACE(c->GetNameText());
        EXPECT_EQ(c->legPairCount, 2);
        EXPECT_EQ(c->legPairs[0].words[6], 0x1C);
        EXPECT_EQ(c->wrapPointCount, 1);
        EXPECT_EQ(c->specialCount, 1);
        // The child's own line replaces the inherited 7.5, and the grandchild, which has no lines,
        // gets 9 through the child.
        EXPECT_FLOAT_EQ(c->maxSpeed, 9.0f);
        // 1.5 * 2 = 3. Scaling again at each Finish would give 6 in the child and 12 in the
        // grandchild.
        EXPECT_FLOAT_EQ(c->specials[0].radius, 3.0f) << "scaled once by the model scale, not again per class";
        EXPECT_FLOAT_EQ(c->footProbeHeight, 4.0f);
        ASSERT_EQ(c->GetAnimationCount(), 12) << "its own table, built by its own Finish";
        // A shared table would be deleted once by each class that points to it.
        EXPECT_NE(c->GetAnimationTable(), parent->GetAnimationTable());
    }
    EXPECT_FLOAT_EQ(parent->maxSpeed, 7.5f);
    EXPECT_FLOAT_EQ(parent->modelScale, 2.0f) << "a scale of 0 is not taken";
    EXPECT_FLOAT_EQ(parent->specials[0].radius, 3.0f);
    // TearDown deletes the grandchild, the child and the parent: each table and record has one owner (ASan).
}

// The root is built by its constructor alone in SetUp, with no lines read, so the values below are
// the defaults a class starts from.
TEST_F(WalkerClasses, TheLevelsRootClassIsTheWalkerClass) {
    EXPECT_TRUE(root->IsKindOf(EntityWalkerClass::kTypeId));
    EXPECT_TRUE(root->IsKindOf(GameObjectClass::kTypeId));
    EXPECT_STREQ(root->GetTypeName(), "EntityWalkerClass");
    EXPECT_FLOAT_EQ(root->GetVehicleValueA(), 12.0f);
    EXPECT_FLOAT_EQ(root->throttleConstant, 0.1f);
    EXPECT_EQ(root->flags, 0x0E);
    EXPECT_EQ(root->eyeBone, 0x16E27226u);
}

}  // namespace
