// Turret sections as an owner class reads them: the yaw range and its rear
// flag, the bounded current weapon slot and its ammunition and heat words,
// the bone found in the owner's model, and the hand-over of other keys to
// the aimer and controllable readers.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/vehicles/MountedTurretClass.h"
#include "base/NameHash.h"
#include "support/TestRedModels.h"

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;
using C = MountedTurretClass;

// The current slot is static state of the turret class, shared by its instances: the per-slot keys
// write to the slot it names. It is set to 0 before and after each test, because a slot left at 2
// would send the next test's keys to the third slot.
class MountedTurretClassTest : public ::testing::Test {
protected:
    void SetUp() override { C::SetCurrentSlot(0); }
    void TearDown() override {
        C::SetCurrentSlot(0);
        ClearEntityClassList();
    }
    // Built anew with the fixture for each test, so a test can count on the constructor's values
    // for what it has not set. It is destroyed only after TearDown has run.
    C cls{HashName("tst_gun_tower")};
};

// The two flagged ranges start above 0 and below 180 and end beyond 180. The near misses are what
// matters: "0 270" and "180 360" only touch a border and stay unflagged, and so does the full
// circle from -180 to 180.
TEST_F(MountedTurretClassTest, YawLimitsSetTheRearRangeFlagOnlyForARangeBehind) {
    struct Case {
        const char* text;
        float min, max;
        bool rear;
    } cases[] = {
        {"30 330", 30, 330, true},  {"-30 30", -30, 30, false},  {"150 210", 150, 210, true},
        {"-180 180", -180, 180, false}, {"0 270", 0, 270, false}, {"180 360", 180, 360, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh class for each case: on a shared one, a flag set by "30 330" could still stand
        // when "-30 30" is checked.
        C t(HashName("tst_gun_tower"));
        EXPECT_TRUE(t.SetProperty(C::kPropYawLimits, c.text, nullptr));
        EXPECT_NEAR(t.yawMin, c.min * kDeg, 1e-5f);
        EXPECT_NEAR(t.yawMax, c.max * kDeg, 1e-5f);
        EXPECT_EQ(t.rearYawRange, c.rear);
    }
    // A limit that is not a finite pair changes nothing.
    EXPECT_FALSE(cls.SetProperty(C::kPropYawLimits, "nan 30", nullptr));
    // One number is not a pair either. In "nan 30" the second number would be usable, but neither
    // half of a refused pair may be stored.
    EXPECT_FALSE(cls.SetProperty(C::kPropPitchLimits, "15", nullptr));
    // One limit of each refused pair is compared with the value the constructor gave it, raw and
    // without kDeg, as no text was converted.
    EXPECT_FLOAT_EQ(cls.yawMin, -10.0f);
    EXPECT_FLOAT_EQ(cls.pitchMax, 10.0f);
}

TEST_F(MountedTurretClassTest, TheCurrentSlotStaysInItsFourSlotsAndPicksWhatThePerSlotKeysChange) {
    // The key counts slots from 1, so "0" and "5" lie just outside the four. The return value is
    // not looked at here: what counts is that the slot stays at 0, since it is an index into the
    // per-slot arrays.
    for (const char* bad : {"0", "5", "-3", "2147483647", "x"}) {
        SCOPED_TRACE(bad);
        cls.SetProperty(C::kPropWeaponSlot, bad, nullptr);
        EXPECT_EQ(C::GetCurrentSlot(), 0);
    }
    // Slot "3" becomes index 2, and the keys that follow write there until the slot changes.
    EXPECT_TRUE(cls.SetProperty(C::kPropWeaponSlot, "3", nullptr));
    EXPECT_EQ(C::GetCurrentSlot(), 2);
    // The test makes no cannon of this name, yet the key is accepted; the count below comes from
    // the slot, index 2 plus one.
    EXPECT_TRUE(cls.SetProperty(C::kPropWeaponName, "tst_no_such_cannon", nullptr));
    EXPECT_TRUE(cls.SetProperty(C::kPropFireChannel, "1", nullptr));
    EXPECT_TRUE(cls.SetProperty(C::kPropAutoFire, "1", nullptr));
    EXPECT_EQ(cls.weaponCount, 3);
    EXPECT_EQ(cls.fireChannels[2], 1);
    EXPECT_TRUE(cls.autoFire[2]);
    // Slot 0 was never current while kPropAutoFire was read, so it keeps its false.
    EXPECT_FALSE(cls.autoFire[0]);
    // A lower slot later never shrinks the count.
    cls.SetProperty(C::kPropWeaponSlot, "1", nullptr);
    // Back on slot 0, a count taken from the current slot alone would fall to 1 and cut off slots
    // 1 and 2. This also covers the second weapon name key.
    cls.SetProperty(C::kPropWeaponNameB, "tst_no_such_cannon", nullptr);
    EXPECT_EQ(cls.weaponCount, 3);
}

TEST_F(MountedTurretClassTest, AmmunitionAndHeatWordsShareOnlyAnEarlierSlot) {
    // A slot's word holds either a round count or kShareAmmo with the zero-based index of the slot
    // it shares with, and beside it the heat flag with its own index above kHeatSlotShift. Slot 3
    // sharing heat with "2" thus gets index 1 in the heat bits and keeps unlimited ammunition.
    struct Case {
        int slot;   // 1-based
        uint32_t key;
        const char* text;
        uint32_t word;
    } cases[] = {
        {2, C::kPropShareAmmo, "2", C::kUnlimitedAmmo},               // itself: unlimited
        {2, C::kPropShareAmmo, "1", C::kShareAmmo | 0u},
        {4, C::kPropShareAmmo, "3", C::kShareAmmo | 2u},
        {2, C::kPropShareAmmo, "7", C::kUnlimitedAmmo},
        {2, C::kPropShareAmmo, "-1", C::kUnlimitedAmmo},
        {1, C::kPropAmmo, "0", C::kUnlimitedAmmo},
        {1, C::kPropAmmo, "-5", C::kUnlimitedAmmo},
        {1, C::kPropAmmo, "25", 25u},
        {1, C::kPropAmmo, "99999999", C::kCountMask},
        {3, C::kPropShareHeat, "2", C::kUnlimitedAmmo | C::kShareHeat | (1u << C::kHeatSlotShift)},
        {3, C::kPropShareHeat, "3", C::kUnlimitedAmmo},
        {3, C::kPropShareHeat, "40", C::kUnlimitedAmmo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        C t(HashName("tst_gun_tower"));
        // Cases name slots from 1, the class stores them from 0: the case for slot 4 sharing "3"
        // writes slotWords[3] with index 2.
        C::SetCurrentSlot(c.slot - 1);
        // True is expected for the out-of-range texts too: the key is taken and the value falls
        // back. Zero, negative counts and a share with itself or a later slot give unlimited
        // ammunition, and a count too large for its bits is held at kCountMask.
        EXPECT_TRUE(t.SetProperty(c.key, c.text, nullptr));
        EXPECT_EQ(t.slotWords[c.slot - 1], c.word);
    }
    // A count clears the sharing, and a later share keeps the heat part.
    C::SetCurrentSlot(1);
    // Sharing heat with slot "1" stores index 0, so the flag alone shows in the final word. The
    // count of 12 must then remove kShareAmmo without touching that flag.
    cls.SetProperty(C::kPropShareHeat, "1", nullptr);
    cls.SetProperty(C::kPropShareAmmo, "1", nullptr);
    cls.SetProperty(C::kPropAmmo, "12", nullptr);
    EXPECT_EQ(cls.slotWords[1], C::kShareHeat | 12u);
}

TEST_F(MountedTurretClassTest, TheBoneTakesItsParentPlaceAndDepthFromTheOwnersModel) {
    // A chain of four bones, each placed relative to its parent. Counting from the root at 0,
    // "yaw" has depth 2 and "pitch" depth 3, and the offset expected for "yaw" is its own 0.5 up
    // and 0.25 ahead of "tower", not its height of 2.5 in the model.
    RedModel* model = LoadTestRedModel("tst_gun_tower", Vector3(-1, 0, -1), Vector3(1, 3, 1),
                                       {{"root", "", At(Vector3(0, 0, 0))},
                                        {"tower", "root", At(Vector3(0, 2, 0))},
                                        {"yaw", "tower", At(Vector3(0, 0.5f, 0.25f))},
                                        {"pitch", "yaw", At(Vector3(0, 0.25f, 0))}});
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(cls.SetProperty(C::kPropBone, "yaw", model));
    EXPECT_EQ(cls.bone, HashNameCrc("yaw"));
    EXPECT_EQ(cls.parentBone, HashNameCrc("tower"));
    EXPECT_EQ(cls.boneDepth, 2);
    EXPECT_NEAR(cls.boneOffset.y, 0.5f, 1e-5f);
    EXPECT_NEAR(cls.boneOffset.z, 0.25f, 1e-5f);
    EXPECT_NEAR(cls.boneUp.y, 1.0f, 1e-5f);
    // An aimer line of the slot goes to its chain, which sits deeper than the bone.
    EXPECT_TRUE(cls.SetProperty(0xC182ABC2u, "pitch", model));   // the aimer's root bone
    // The slot is 0 from SetUp, so the line lands in the first aimer description.
    EXPECT_EQ(cls.aimerDescs[0].rootBone, HashNameCrc("pitch"));
    EXPECT_GE(cls.aimerDescs[0].boneDepth, 3);
    // An unknown bone leaves its place and depth alone.
    C t(HashName("tst_gun_tower"));
    // The key succeeds even when the model lacks the bone: the name's hash is kept, while parent
    // and depth stay 0. This needs a new class, as cls already holds the place of "yaw".
    EXPECT_TRUE(t.SetProperty(C::kPropBone, "no_such_bone", model));
    EXPECT_EQ(t.bone, HashNameCrc("no_such_bone"));
    EXPECT_EQ(t.parentBone, 0u);
    EXPECT_EQ(t.boneDepth, 0);
    // Done last, since the SetProperty calls above still read the model.
    ClearModelTable();
}

TEST_F(MountedTurretClassTest, OtherKeysGoToTheCameraAndControllableReadersAndTheRestIsRefused) {
    EXPECT_TRUE(cls.SetProperty(CameraSettings::kPropEyeOffset, "0 1.5 0", nullptr));
    EXPECT_TRUE(cls.SetProperty(ControllableClass::kPropFieldOfView, "60", nullptr));
    EXPECT_TRUE(cls.SetProperty(C::kPropYawSpeed, "1.5", nullptr));
    EXPECT_TRUE(cls.SetProperty(C::kPropPitchSpeedB, "0.75", nullptr));
    EXPECT_FLOAT_EQ(cls.yawSpeed, 1.5f);
    // kPropPitchSpeedB is a second key for the same field as the pitch speed.
    EXPECT_FLOAT_EQ(cls.pitchSpeed, 0.75f);
    // An infinite speed is refused and the 1.5 set before stays, so no later step of the turret
    // computes with it.
    EXPECT_FALSE(cls.SetProperty(C::kPropYawSpeed, "inf", nullptr));
    EXPECT_FLOAT_EQ(cls.yawSpeed, 1.5f);
    EXPECT_FALSE(cls.SetProperty(HashName("tst_not_a_turret_key"), "1", nullptr));
    // Neither deriving nor creating goes through this class: both give null. The turret tests
    // construct a MountedTurret directly, with its owner, class and bone table.
    EXPECT_EQ(cls.CreateDerivedClass(HashName("tst_copy")), nullptr);
    EXPECT_EQ(cls.CreateObject(EntityDesc{}), nullptr);
    EXPECT_TRUE(cls.IsKindOf(C::kTypeId));
    EXPECT_TRUE(cls.IsKindOf(EntityClass::kTypeId));

}

}  // namespace
