// Soldier animation parameter sources: the text form compiled into a "sanm"
// chunk the game's reader takes, and malformed lines stopped with their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Follows two animation blocks from text to the game's tables. The first line names a whole
// animation that is looked up by its lower part, the second names a part directly, so both ways of
// naming are covered.
TEST(SoldierAnimationSource, BlocksReachTheGamesReader) {
    TempFolder dir("sk_sanm_source");
    dir.Write("a.sanm",
              "# a comment\nanimation stand_runforward\n    BlendInTime 3 frames   // trailing\n"
              "    BlendTimeTo sprint 0.1\n    SyncAnimation tst_run bytime\n    Loop\n"
              "animation jump_lower\n    AimType fullbody\n    LowResPose 0.5\n");
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("sanm \"a.sanm\"\n", "t.lvl.txt")) << b.Log().Text();
    // The stream is opened on this copy's memory, so the vector has to outlive the stream and both
    // chunks.
    std::vector<uint8_t> bytes = b.Output().Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root, sanm;
    ASSERT_TRUE(root.Open(stream, "t.lvl"));
    ASSERT_TRUE(root.NextChild(sanm));
    ASSERT_EQ(sanm.Tag(), ChunkTag("sanm"));
    ASSERT_TRUE(ReadSoldierAnimationParams(sanm));
    const SoldierAnimationParams* run = FindSoldierAnimationPart(HashName("stand_runforward_lower"));
    ASSERT_NE(run, nullptr);
    // Times are kept in hundredths of a second: 3 frames at 30 a second are 0.1 s, stored as 10,
    // the same value that the 0.1 for sprint gives below.
    EXPECT_EQ(run->blendIn, 10);
    EXPECT_EQ(run->loopMode, SoldierAnimationParams::kLoop);
    EXPECT_STREQ(GetSyncGroupName(run->syncGroup), "tst_run");
    EXPECT_GE(run->syncGroup, 129);
    ASSERT_EQ(run->overrideCount, 1);
    EXPECT_EQ(run->overrides[0].time, 10);
    const SoldierAnimationParams* jump = FindSoldierAnimationPart(HashName("jump_lower"));
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->aimMode, SoldierAnimationParams::kFullBody);
    EXPECT_EQ(jump->lowResFrame, 16);
    // The parameters and the name table are global, so they are released here for the tests that
    // follow.
    FreeSoldierAnimationParams();
    DestroySoldierAnimationNameTable();
}

// Every message starts with the line number inside the .sanm file, not that of the level text,
// which has a single line. An entry whose second line is at fault therefore expects ":2:".
TEST(SoldierAnimationSource, MalformedLinesStopTheBuildAtTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"BlendInTime 1\n", ":1: BlendInTime before the first animation line"},
        {"animation\n", ":1: expected 'animation <name"},
        {"animation a\nAimType\n", ":2: AimType takes 1 to 1 values"},
        {"animation a\nBlendTimeTo x\n", ":2: BlendTimeTo takes 2 to 3 values"},
        {"animation a\nSpeed 2\n", ":2: unknown line 'Speed'"},
        {"animation a\nLoop 1 2\n", ":2: Loop takes 0 to 1 values"},
    };
    for (const Case& c : cases) {
        // A new folder and builder for each case keep an earlier file or log message from
        // satisfying a later check.
        TempFolder dir("sk_sanm_bad");
        dir.Write("a.sanm", c.text);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(b.BuildText("sanm \"a.sanm\"\n", "t.lvl.txt")) << c.text;
        EXPECT_NE(b.Log().Text().find(c.message), std::string::npos) << b.Log().Text();
    }
}

}  // namespace
