// Soldier animation parameters: the defaults, transition blend times, sync
// groups, and "sanm" chunks read through the level reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/core/LevelLoader.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/FuzzSeedFiles.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;

// Keys of the property records in a sanm chunk. This one names the animation and must stand
// directly before the scope with its settings; the keys below count only inside such a scope.
constexpr uint32_t kAnimation = 0xE145EE5Du;
constexpr uint32_t kBlendIn = 0x999EC9A6u;
constexpr uint32_t kBlendOut = 0x8D1A7A7Du;
// In seconds, or in frames if the text "frames" follows, and stored plus one: 0.5 s at 30 frames a
// second is 15, stored as 16.
constexpr uint32_t kLowRes = 0x514E7F54u;
constexpr uint32_t kBlendTo = 0x1739D050u;
constexpr uint32_t kAimType = 0x3D31A706u;
constexpr uint32_t kSync = 0x8DA5A75Au;
constexpr uint32_t kLoop = 0xDDEF486Bu;

// Looks a part up by its full name, suffix included. An unknown name fails the test but yields a
// default record, so the checks after it do not dereference null. The reference is to the shared
// record and ends with TearDown.
const SoldierAnimationParams& Part(const char* name) {
    static const SoldierAnimationParams none;
    const SoldierAnimationParams* p = FindSoldierAnimationPart(HashName(name));
    EXPECT_NE(p, nullptr) << name;
    return p != nullptr ? *p : none;
}

// Starts each test from reset banks and frees the records and the name table afterwards, so
// defaults and data of one test do not reach the next.
class SoldierAnimationParamsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSoldierAnimationBanks(); }
    void TearDown() override {
        FreeSoldierAnimationParams();
        DestroySoldierAnimationNameTable();
    }

    // A level of one "sanm" chunk built by `blocks`, read by the level reader.
    template <class F>
    bool ReadSanm(F blocks) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("sanm");
        blocks(w);
        w.End();
        w.End();
        // Kept in the fixture because the seed file check needs the same bytes after the read.
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // Writes the name property and then a SCOP chunk with the settings. They come as a list, so
    // their order is kept and a key may occur twice, as kBlendTo does. An empty value list writes
    // a property without values.
    static void Block(ChunkWriter& w, const char* name, std::initializer_list<std::pair<uint32_t, std::vector<V>>> props) {
        w.Property(kAnimation, {V(name)});
        w.Begin("SCOP");
        for (const auto& p : props) w.Property(p.first, p.second.data(), p.second.size());
        w.End();
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(SoldierAnimationParamsTest, DefaultsByGroup) {
    BuildDefaultSoldierAnimationParams(false);
    const SoldierAnimationParams& sprint = Part("sprint_upper");
    EXPECT_EQ(sprint.loopMode, SoldierAnimationParams::kLoop);
    // Blend times are hundredths of a second: 15 is 0.15 s.
    EXPECT_EQ(sprint.blendIn, 15);
    EXPECT_STREQ(GetSyncGroupName(sprint.syncGroup), "forward");
    EXPECT_EQ(Part("jump_lower").blendOut, 80);
    EXPECT_EQ(Part("jetpack_hover_upper").aimMode, SoldierAnimationParams::kAim2);
    EXPECT_EQ(Part("jetpack_hover_lower").aimMode, SoldierAnimationParams::kNoAim);
    EXPECT_EQ(Part("stand_turnleft_upper").loopMode, SoldierAnimationParams::kStopFinished);
    EXPECT_EQ(Part("stand_idle_emote_upper").blendIn, 50);
    EXPECT_EQ(Part("stand_walkforward_upper").blendIn, 25);
    EXPECT_EQ(Part("prone_walkforward_lower").blendIn, 40);
    EXPECT_EQ(Part("crouch_idle_takeknee_lower").blendIn, 50);
    EXPECT_EQ(Part("stand_runforward_lower").blendIn, 15);
    EXPECT_STREQ(GetSyncGroupName(Part("stand_walkright_lower").syncGroup), "left");
    EXPECT_STREQ(GetSyncGroupName(Part("stand_runleft_upper").syncGroup), "right");
    EXPECT_EQ(Part("crouch_walkforward_upper").aimMode, SoldierAnimationParams::kAim1);
    EXPECT_EQ(Part("pronealert_idle_emote_upper").aimMode, SoldierAnimationParams::kAim2);
    EXPECT_EQ(Part("stand_shoot_upper").blendIn, 2);
    EXPECT_EQ(Part("stand_reload_upper").aimMode, SoldierAnimationParams::kAim1);
    EXPECT_EQ(Part("prone_reload_upper").aimMode, SoldierAnimationParams::kAim2);
    EXPECT_EQ(Part("stand_reload_lower").blendIn, 50);
    // Transition overrides of the lower body between plain and alert postures.
    EXPECT_FLOAT_EQ(TransitionBlendTime(&Part("stand_walkforward_lower"), &Part("standalert_walkforward_lower")), 0.0f);
    // An override for the target slot replaces the time worked out from blend-in and blend-out;
    // without one, the smaller of the two counts.
    EXPECT_FLOAT_EQ(TransitionBlendTime(&Part("standalert_runleft_lower"), &Part("stand_runleft_lower")), 0.0f);
    EXPECT_FLOAT_EQ(TransitionBlendTime(&Part("stand_idle_emote_lower"), &Part("standalert_idle_emote_lower")), 0.15f);
    EXPECT_FLOAT_EQ(TransitionBlendTime(&Part("stand_idle_emote_lower"), &Part("stand_runforward_lower")), 0.15f)
        << "the smaller of blend-in 0.15 and blend-out 0.5";
    EXPECT_FLOAT_EQ(BlendOutLimit(&Part("stand_idle_emote_lower"), 2.0f), 0.5f);
    EXPECT_EQ(GetSoldierAnimationOverrideUse(), 38);
}

TEST_F(SoldierAnimationParamsTest, ComboDefaultsOnlyWhenAskedAndOnlyWhereNoDataSet) {
    const int32_t set = FindOrAddComboSet(HashName("tst_set"));
    AddComboAnimationName(set, "stand_attack1a");
    AddComboAnimationName(set, "stand_attack1b_end");   // one of the three hashed names
    AddComboNamesToNameTable();
    BuildDefaultSoldierAnimationParams(false);
    EXPECT_EQ(Part("stand_attack1a_upper").blendIn, 0);
    // Record 271 is slot 135, lower part, which is stand_attack1b_end_lower. The mark must shield
    // it from the second build, while its upper part gets the combo defaults.
    GetSoldierAnimationParams(135 * 2 + 1)->setByData = 1;
    BuildDefaultSoldierAnimationParams(true);
    EXPECT_EQ(Part("stand_attack1a_upper").blendIn, 15);
    EXPECT_EQ(Part("stand_attack1a_upper").aimMode, SoldierAnimationParams::kAim2);
    EXPECT_EQ(Part("stand_attack1a_lower").aimMode, SoldierAnimationParams::kNoAim);
    EXPECT_EQ(Part("stand_attack1b_end_upper").blendOut, 15);
    EXPECT_EQ(Part("stand_attack1b_end_lower").blendOut, 0) << "set by data: kept";
}

TEST_F(SoldierAnimationParamsTest, OverridesReplaceTheirTargetAndTheHalvesOfSyncGroupsFill) {
    BuildDefaultSoldierAnimationParams(false);
    // Records are numbered slot x 2 + part, so this is the upper part of jump; override targets
    // are plain slots.
    SoldierAnimationParams* r = GetSoldierAnimationParams(kJump * 2);
    AddTransitionOverride(r, 0.3f, kFall);
    // Records share one override pool. This entry of fall checks that replacing or adding entries
    // of jump leaves other records' targets and times intact.
    AddTransitionOverride(GetSoldierAnimationParams(kFall * 2), 0.1f, kJump);   // another record in between
    AddTransitionOverride(r, 0.6f, kFall);
    // Stored times stop at 255 hundredths, so 9 s becomes 2.55 s.
    AddTransitionOverride(r, 9.0f, kLandSoft);
    ASSERT_EQ(r->overrideCount, 2);
    EXPECT_FLOAT_EQ(TransitionBlendTime(r, GetSoldierAnimationParams(kFall * 2)), 0.6f) << "the later time only";
    EXPECT_FLOAT_EQ(TransitionBlendTime(r, GetSoldierAnimationParams(kLandSoft * 2)), 2.55f);
    EXPECT_FLOAT_EQ(TransitionBlendTime(GetSoldierAnimationParams(kFall * 2), r), 0.1f) << "its pair undisturbed";
    // 200 additions over 164 slots repeat 36 targets; the use must stay within the pool.
    for (int i = 0; i < 200; ++i) AddTransitionOverride(GetSoldierAnimationParams(kSprint * 2), 0.1f, i % 164);
    EXPECT_LE(GetSoldierAnimationOverrideUse(), kSoldierAnimationOverridePool);

    // One name gives two separate groups, plain from 1 to 127 and time-synced from 129 up. An
    // empty name gets 0, no group.
    const uint8_t a = InternSyncGroup("tst_walk", false), b = InternSyncGroup("tst_walk", true);
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 127);
    EXPECT_GE(b, 129);
    EXPECT_EQ(InternSyncGroup("tst_walk", false), a);
    EXPECT_EQ(InternSyncGroup("", false), 0);
    int given = 0;
    // b holds one of the 127 places, so 126 of these names get a number and the other 74 get 0.
    for (int i = 0; i < 200; ++i) given += InternSyncGroup(("tst_group" + std::to_string(i)).c_str(), true) != 0;
    EXPECT_EQ(given, 126) << "127 time-synced slots, one taken";
}

TEST_F(SoldierAnimationParamsTest, SanmBlocksSetTheirPartsOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(ReadSanm([&](ChunkWriter& w) {
        // Without a suffix the block sets both parts. 3 frames at 30 a second are 0.1 s, stored as
        // 10; 3 without a unit means seconds and is cut from 300 to 255. stand_sprint names no
        // animation, so only the second kBlendTo adds an override.
        Block(w, "stand_runforward", {{kBlendIn, {V(3.0f), V("frames")}}, {kBlendOut, {V(3.0f)}},
                                      {kLowRes, {V(0.5f)}}, {kAimType, {V("fullbody")}}, {kLoop, {V("finalframe")}},
                                      {kSync, {V("tst_run"), V("bytime")}}, {kBlendTo, {V("stand_sprint"), V(0.2f)}},
                                      {kBlendTo, {V("sprint"), V(0.2f)}}});
        Block(w, "STAND_RUNFORWARD_Lower", {{kBlendIn, {V(1.0f)}}});   // already set by the copy
        // The blend and aim values here are unusable, so the defaults stay. The low-resolution
        // frame does take effect: 2 frames, stored as 3.
        Block(w, "jump_lower", {{kBlendIn, {V(nan)}}, {kBlendOut, {V("fast")}}, {kLoop, {}},
                                {kAimType, {V("sideways")}}, {kLowRes, {V(2.0f), V("frames")}}});
        Block(w, "tst_unknown", {{kBlendIn, {V(1.0f)}}});
        w.Property(kAnimation, {V("fall")});   // no scope: skipped
        w.Property(kBlendIn, {V(1.0f)});
        // The record without a scope did not use up the one block fall may have, so this one still
        // counts. A blend-out of -1 ends at 0.
        Block(w, "fall", {{kLoop, {V(2.0f)}}, {kBlendOut, {V(-1.0f)}}});
        // A scope belongs to the record directly before it. That is not kAnimation here, so the 2
        // s are passed over.
        w.Property(HashName("tst_other"), {V("landsoft")});
        w.Begin("SCOP");
        w.Property(kBlendIn, {V(2.0f)});
        w.End();
    }));
    // The test never builds the defaults itself; the read does, which is why jump_lower still has
    // its blend-out of 80 below.
    ASSERT_TRUE(HasSoldierAnimationParams());
    CheckFuzzSeedFiles({{"sanm", "seed-blocks.bin", bytes_}});
    const SoldierAnimationParams& upper = Part("stand_runforward_upper");
    EXPECT_EQ(upper.blendIn, 10) << "3 frames";
    EXPECT_EQ(upper.blendOut, 255) << "3 s";
    EXPECT_EQ(upper.lowResFrame, 16);
    EXPECT_EQ(upper.aimMode, SoldierAnimationParams::kFullBody);
    EXPECT_EQ(upper.loopMode, SoldierAnimationParams::kHold);
    EXPECT_GE(upper.syncGroup, 129);
    EXPECT_STREQ(GetSyncGroupName(upper.syncGroup), "tst_run");
    ASSERT_EQ(upper.overrideCount, 1) << "an unknown target is ignored";
    EXPECT_EQ(upper.overrides[0].target, kSprint);
    EXPECT_EQ(upper.overrides[0].time, 20);
    const SoldierAnimationParams& lower = Part("stand_runforward_lower");
    EXPECT_EQ(lower.part, 1);
    // The full-body aim reaches only the upper part; the lower copy gets none.
    EXPECT_EQ(lower.aimMode, SoldierAnimationParams::kNoAim);
    EXPECT_EQ(lower.blendIn, 10) << "the later _lower block is ignored";
    EXPECT_EQ(lower.slot, upper.slot);
    const SoldierAnimationParams& jump = Part("jump_lower");
    EXPECT_EQ(jump.blendIn, 15) << "NaN changes nothing";
    EXPECT_EQ(jump.blendOut, 80) << "a text changes nothing";
    EXPECT_EQ(jump.loopMode, SoldierAnimationParams::kLoop) << "no value: loop";
    EXPECT_EQ(jump.aimMode, SoldierAnimationParams::kNoAim);
    EXPECT_EQ(jump.lowResFrame, 3);
    EXPECT_EQ(Part("jump_upper").setByData, 0);
    EXPECT_EQ(Part("fall_upper").loopMode, SoldierAnimationParams::kHold);
    EXPECT_EQ(Part("fall_upper").blendOut, 0);
    EXPECT_EQ(Part("landsoft_upper").blendIn, 5) << "a scope behind another record";
}

}  // namespace
