// Sound trigger regions of a level built by the level builder: the "tsr_"
// groups and sets of a "soundtrigger" list, the pick by threshold, a group
// switched off by script, what the regions play through the camera's test,
// a region naming no set, a set naming a group not read before it, a full
// pool, a malformed chunk and the sound unload.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RegionRulesFixture.h"
#include "Source/gamesound/GameSoundTestSupport.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/gamesound/SoundRegionFactories.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/world/CameraRegionServices.h"
#include "Source/world/TriggerSoundGroup.h"
#include "Source/world/TriggerSoundRegion.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SoundTriggerSource.h"

namespace {

using namespace region_rules_test;

// tst_low and tst_mid share threshold 5 so that the order of equal groups can be tested. The dash
// in tst_mid keeps the place of slot 1, which puts tst_mid_2 in slot 2. The set lists tst_high
// second although it has the highest threshold, so a correct result has to come from sorting.
constexpr const char* kTriggers =
    "group tst_low   5   tst_low_1  tst_low_2\n"
    "group tst_high  10  tst_high_1\n"
    "group tst_mid   5   -          tst_mid_2\n"
    "set   tst_calls tst_low tst_high tst_mid\n";

class SoundTriggerRegions : public RegionRulesTest {
protected:
    // The factory and the source file are both in place before a test calls Build, whose level
    // text refers to w/t.tsr. The script callback used below to switch groups is registered here
    // as well.
    void SetUp() override {
        RegionRulesTest::SetUp();
        factory = std::make_unique<TriggerSoundRegionFactory>();
        dir.Write("w/t.tsr", kTriggers);
        RegisterSoundCallbacks();
    }
    // Trigger regions are also entries of the general region list, so they are cleared first,
    // while the base fixture's objects and the factory still exist.
    void ReleaseTestObjects() override {
        ClearTriggerSounds();
        RegionRulesTest::ReleaseTestObjects();
        factory.reset();
    }
    void Build(const std::string& world) { Load(world, "soundtrigger \"w/t.tsr\"\n"); }
    // Looks the set up again on each call, so no pointer is held across a reload or a clear. A
    // result of 0 means no sound.
    static uint32_t Pick(float value, int index) {
        return TriggerSoundGroup::SelectSound(FindTriggerSoundSet(HashName("tst_calls")), value, index);
    }

    std::unique_ptr<TriggerSoundRegionFactory> factory;
};

TEST_F(SoundTriggerRegions, TheFirstEnabledGroupAtOrBelowTheValueGivesTheSlotsSound) {
    Build("region \"soundtrigger tst_calls\" sphere 0 0 0  5 0 0\n");
    ASSERT_EQ(GetTriggerSoundGroupCount(), 3);
    ASSERT_EQ(GetTriggerSoundRegionCount(), 1);
    const TriggerSoundSet* set = FindTriggerSoundSet(HashName("tst_calls"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count, 3);
    // Thresholds 5, 10, 5 in the set line become 10, 5, 5. SelectSound walks the groups in this
    // order and stops at the first match, so the order decides which sound is heard.
    EXPECT_EQ(set->groups[0]->GetId(), HashName("tst_high")) << "the highest threshold first";
    EXPECT_EQ(set->groups[1]->GetId(), HashName("tst_low")) << "equal thresholds in reading order";
    EXPECT_EQ(set->groups[2]->GetId(), HashName("tst_mid"));
    // Value 7 in slot 1 skips tst_high (10 > 7) and stops at tst_low (5 <= 7). Value 10 picks
    // tst_high because the comparison includes equality. Value 3 is below all three thresholds.
    // Slots 0, 8 and -1 must give 0 and not read outside the group's sounds.
    struct Case {
        float value;
        int index;
        const char* sound;   // null: none
    } cases[] = {
        {7, 1, "tst_low_1"}, {12, 1, "tst_high_1"}, {3, 1, nullptr}, {10, 1, "tst_high_1"}, {5, 2, "tst_low_2"},
        {12, 2, nullptr},   // the first qualifying group decides, even with its slot empty
        {7, 0, nullptr},     {7, 8, nullptr},  {7, -1, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pick(c.value, c.index), c.sound ? HashName(c.sound) : 0u) << c.value << " slot " << c.index;

    // A group switched off is passed over for the next that qualifies.
    ASSERT_EQ(Run("ScriptCB_TriggerSoundRegionEnable('tst_high', false) "
                  "ScriptCB_TriggerSoundRegionEnable('no_group', true) ScriptCB_TriggerSoundRegionEnable(7)"),
              "");
    // With tst_high off, 12 falls through to tst_low. The unknown group name and the call with a
    // bare number in the script above must neither raise a script error nor change another group.
    EXPECT_EQ(Pick(12, 1), HashName("tst_low_1"));
    // The flag follows Lua truth: nil switches a group off like false, and the number 1 further
    // down switches one on. With tst_high still off, slot 2 now reaches tst_mid, the last group.
    ASSERT_EQ(Run("ScriptCB_TriggerSoundRegionEnable('tst_low', nil)"), "");
    EXPECT_EQ(Pick(12, 2), HashName("tst_mid_2"));
    ASSERT_EQ(Run("ScriptCB_TriggerSoundRegionEnable('tst_high', 1)"), "");
    EXPECT_EQ(Pick(12, 1), HashName("tst_high_1"));
}

TEST_F(SoundTriggerRegions, ARegionPlaysItsPickAtItsCentreWhileThePointIsInside) {
    GameSoundScope sound;
    // tst_mid_2 gets different flags from the other two: it is the streamed sound needed at the
    // end of this test.
    sound.Define({{"tst_low_1", false, true}, {"tst_high_1", false, true}, {"tst_mid_2", false, false, true}});
    Build("region \"soundtrigger tst_calls\" sphere 0 0 0  5 0 0\n"
          "region \"soundtrigger tst_calls\" box 100 0 0  5 5 5\n");
    ASSERT_EQ(GetTriggerSoundRegionCount(), 2);
    // The totals checked below, 2 plays and 7 tests, count from this reset. The play count of
    // SoundRef is not reset, so it is compared with a value read beforehand.
    ResetCameraRegionRecord();
    uint32_t plays = SoundRef::GetPlayCount();
    TestTriggerRegions(1, Vector3(1, 0, 0), 7.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays + 1);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_low_1"));
    EXPECT_EQ(GameSoundScope::Playing("tst_low_1"), 1);
    // x = 101 lies inside the box around 100 and far outside the sphere of radius 5 at the origin,
    // so just the second region plays.
    TestTriggerRegions(1, Vector3(101, 0, 0), 12.0f);
    EXPECT_EQ(SoundRef::GetLastPlayed(), HashName("tst_high_1"));
    EXPECT_EQ(GetCameraRegionRecord().triggerPlays, 2u);

    // Read again after the two plays above; the calls that follow must leave it unchanged.
    plays = SoundRef::GetPlayCount();
    TestTriggerRegions(1, Vector3(50, 0, 0), 12.0f);   // between the regions
    TestTriggerRegions(1, Vector3(0, 0, 0), 3.0f);     // no group at 3
    TestTriggerRegions(2, Vector3(0, 0, 0), 12.0f);    // tst_high has no sound for slot 2
    TestTriggerRegions(1, Vector3(0, 0, 0), std::nanf(""));   // not a number: no threshold is at most it
    EXPECT_EQ(SoundRef::GetPlayCount(), plays);
    // A streamed pick whose stream no channel holds is left alone.
    ASSERT_EQ(Run("ScriptCB_TriggerSoundRegionEnable('tst_high', false) ScriptCB_TriggerSoundRegionEnable('tst_low', false)"), "");
    // Shows that the group choice does yield a sound here, so the silence of the next call comes
    // from the missing stream and not from an empty pick.
    ASSERT_EQ(Pick(12, 2), HashName("tst_mid_2"));
    TestTriggerRegions(2, Vector3(0, 0, 0), 12.0f);
    EXPECT_EQ(SoundRef::GetPlayCount(), plays);
    // The record counts calls, not regions tested: two that played, four silent ones and the
    // streamed one make 7, although two regions are loaded. The last index is the slot passed in
    // the final call.
    EXPECT_EQ(GetCameraRegionRecord().triggerTests, 7u);
    EXPECT_EQ(GetCameraRegionRecord().lastTriggerIndex, 2);
}

TEST_F(SoundTriggerRegions, ARegionNamingNoSetIsAPlainRegionAndTheUnloadFreesEverything) {
    CapturedLog log;
    Build("region \"soundtrigger no_such_set\" sphere 0 0 0  5 0 0\n"
          "region soundtrigger sphere 0 0 0  5 0 0\n"
          "region \"soundtrigger tst_calls\" sphere 0 0 0  5 0 0\n");
    // Of the three lines just the last names a set that was read. The bare "soundtrigger" has no
    // set name at all, and the first names an unknown one.
    EXPECT_EQ(GetTriggerSoundRegionCount(), 1);
    EXPECT_TRUE(log.Contains("no trigger set 'no_such_set' was read: a plain region")) << log.All();
    // The region is still made under its full name, so other users of the region list can find it.
    EXPECT_NE(FindRegionById(HashName("soundtrigger no_such_set")), nullptr);
    EXPECT_EQ(GetTriggerSoundRegionPool().GetCapacity(), 32u);
    // Taken before the clear, so the difference of one shows that the two plain regions survive
    // it.
    const uint32_t regions = GetRegionCount();
    ClearTriggerSounds();
    EXPECT_EQ(GetTriggerSoundRegionCount(), 0);
    EXPECT_EQ(GetTriggerSoundGroupCount(), 0);
    EXPECT_EQ(GetTriggerSoundSetCount(), 0);
    EXPECT_EQ(GetRegionCount(), regions - 1) << "the trigger region left the region list";
    EXPECT_EQ(GetTriggerSoundRegionPool().GetInUse(), 0u);
    // Has no check of its own; the call just has to return without touching a freed region.
    TestTriggerRegions(1, Vector3(0, 0, 0), 7.0f);   // nothing left to test
}

TEST_F(SoundTriggerRegions, TheThirtyThirdRegionIsRefusedWithOneWarning) {
    std::string world;
    // 34 regions against a pool of 32 give two refusals. A single refusal could not show that the
    // warning is held back the second time.
    for (int i = 0; i < 34; ++i) world += "region \"soundtrigger tst_calls\" sphere " + std::to_string(i * 20) + " 0 0 5 0 0\n";
    CapturedLog log;
    Build(world);
    EXPECT_EQ(GetTriggerSoundRegionCount(), 32);
    const std::string all = log.All();
    const size_t first = all.find("the pool TriggerSoundRegion is full (32)");
    ASSERT_NE(first, std::string::npos) << all;
    EXPECT_EQ(all.find("the pool TriggerSoundRegion is full", first + 1), std::string::npos) << "one warning";
}

// A chunk written by hand: a set naming a group read after it, a header whose records run past the end, a record
// too short for its values, an unknown item, and a threshold that is not finite.
TEST(SoundTriggerChunk, ASetNamingAGroupNotReadYetLeavesItOutAndBadRecordsAreSkipped) {
    // Each record is a "DATA" chunk holding a 32-bit hash, a count byte and that many 32-bit
    // values. An item is a header record followed by its member records.
    ChunkWriter w;
    auto record = [&](uint32_t hash, uint32_t value) {
        w.Begin("DATA");
        w.U32(hash).U8(1).U32(value);
        w.End();
    };
    // Here the count byte is the number of records that follow and belong to the item, not a
    // number of values in this record.
    auto header = [&](uint32_t hash, uint8_t n) {
        w.Begin("DATA");
        w.U32(hash).U8(n);
        w.End();
    };
    w.Begin("tsr_");
    header(TriggerSoundGroup::kGroupRecord, 2);
    record(0x8D39BDE6u, HashName("tst_first"));
    record(0x1D083CC0u, HashName("tst_first_1"));
    header(TriggerSoundGroup::kSetRecord, 3);
    record(0x8D39BDE6u, HashName("tst_set"));
    // tst_later is defined further down, so the set cannot resolve it yet and drops it. tst_first
    // was read above and stays, which leaves a count of 1.
    record(TriggerSoundGroup::kGroupRecord, HashName("tst_later"));
    record(TriggerSoundGroup::kGroupRecord, HashName("tst_first"));
    // The reader has to pass over this item together with its one record. Otherwise the tst_later
    // group after it would not be found.
    header(0x12345678u, 1);
    record(0x8D39BDE6u, 7);
    header(TriggerSoundGroup::kGroupRecord, 3);
    record(0x8D39BDE6u, HashName("tst_later"));
    // The value is refused and the threshold stays 0. A NaN stored here would make each comparison
    // with it false and break the sorting of sets.
    record(0x581A579Bu, 0x7FC00000u);   // NaN
    w.Begin("DATA");
    w.U32(0x1D083CC0u).U8(2).U32(1);   // two values promised, one given
    w.End();
    // Promises four records where one follows. The set still counts, which is why two sets are
    // expected below, but the read as a whole returns false.
    header(TriggerSoundGroup::kSetRecord, 4);   // runs past the chunk's end
    record(0x8D39BDE6u, HashName("tst_cut"));
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    ASSERT_TRUE(chunk.Open(s));
    CapturedLog log;
    EXPECT_FALSE(ReadTriggerSoundChunk(chunk));
    EXPECT_TRUE(log.Contains("names group 0x")) << log.All();
    EXPECT_TRUE(log.Contains("unknown item 0x12345678"));
    EXPECT_TRUE(log.Contains("the chunk ends inside an item"));
    EXPECT_EQ(GetTriggerSoundGroupCount(), 2);
    EXPECT_EQ(GetTriggerSoundSetCount(), 2);
    const TriggerSoundSet* set = FindTriggerSoundSet(HashName("tst_set"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count, 1);
    EXPECT_EQ(set->groups[0]->GetId(), HashName("tst_first"));
    const TriggerSoundGroup* later = FindTriggerSoundGroup(HashName("tst_later"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetThreshold(), 0.0f);
    EXPECT_EQ(later->GetSound(1), 0u);
    // tst_first has no threshold record and is still chosen at value 0, so a group without one
    // starts at 0.
    EXPECT_EQ(TriggerSoundGroup::SelectSound(set, 0.0f, 1), HashName("tst_first_1"));
    // This test has no fixture to clean up after it, and groups left behind would upset the exact
    // counts in other tests.
    ClearTriggerSounds();
}

// A set may name just the groups above it, so the source parser refuses the forward reference that
// the chunk reader merely leaves out.
TEST(SoundTriggerSourceLines, BadLinesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"group a\n", "expected 'group <name"},
        {"group a x b\n", "expected 'group <name"},
        {"group a 1 b c d e f\n", "expected 'group <name"},
        {"group a 1 b\ngroup a 2 c\n", "group 'a' given twice"},
        {"set s\n", "expected 'set <name"},
        {"group a 1 b\nset s a b\n", "set 's' names group 'b', not given above"},
        {"set s a\ngroup a 1 b\n", "names group 'a', not given above"},
        {"group a 1 b\nset s a\nset s a\n", "set 's' given twice"},
        {"sound a\n", "unknown line 'sound' (group or set)"},
    };
    // A new log and source for each case: 'a' and 's' recur in the table and would otherwise be
    // reported as given twice.
    for (const Case& c : cases) {
        BuildLog log;
        SoundTriggerSource source;
        EXPECT_FALSE(source.Parse(c.text, "t.tsr", log)) << c.text;
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << c.text << log.Text();
    }
}

}  // namespace
