// Sky definition sources: the readable form written as the "sky_" chunk that
// the world's sky reader takes (the sample's sky and one with every section),
// which are also the sky fuzz target's seeds; malformed text stops with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/scene/SceneSettings.h"
#include "Source/world/PropSettings.h"
#include "Source/world/SkyDome.h"
#include "Source/world/SkyObjects.h"
#include "Source/world/SkyStars.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/FuzzSeedFiles.h"
#include "support/ReadTextFile.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SkySource.h"

namespace {

// Parses the text and returns the chunk's bytes. It uses EXPECT because an ASSERT cannot return
// from a function with a value; after a failed parse the caller still gets bytes, but the test is
// marked as failed with the log.
std::vector<uint8_t> Build(const std::string& text) {
    SkySource sky;
    BuildLog log;
    EXPECT_TRUE(sky.Parse(text, "t.sky", log)) << log.Text();
    ChunkWriter w;
    sky.Write(w);
    return w.Bytes();
}

// Runs the world's sky reader over the bytes, which must stay alive during the call since the
// stream is opened on their memory. The results land in global scene and sky state, not in a
// return value.
bool Read(std::vector<uint8_t>& bytes) {
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    return chunk.Open(stream, "t.lvl") && ReadSkyChunk(chunk);
}

// Covers bare words without values, a nested split block, a full layer beside one with only a
// model, and a section called ignored that the parser also has to accept.
const char* const kEverySection = R"(view {
    PropRange 0.5
    FarSceneRange 800 1200
    SceneRanges 0.5 60 200 100 400
    FogColor 120 130 140 200
    FogRange 50 300
    split {
        FogRange 40 200
    }
}
dome {
    layer {
        model "tst_skydome"
        height 120
        follow 0.25
        flag
        spin 0.01 0 1 0
        effect "tst_smoke" "hp_top" 5 8
    }
    layer {
        model "tst_skydome"
    }
    SkyColor 200 210 255
    stars {
        starcount 300
        randomseed 3
        twinkle 0.5
        twinklerate 2
        fullsphere
    }
    objectfield {
        Odf "tst_crate"
        Height 40
    }
    terraintextures {
        texture "tst1_colormap"
        size 512
        texture2 "white"
        scale2 4
        farclip 1500
        count 3
        flag2 1
    }
    GroundLight
}
skyobject {
    model "tst_crate"
    objectcount 3
    distance 250
    lifetime 60
}
ignored {
    anything 1
}
)";

// The reader writes to state shared by the whole process, so each test starts from reset settings
// and drops the dome at its end.
class SkySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLevelSceneSettings(0xFF000000u);
        ResetPropSettings();
        SkyDome::Reset();
    }
    void TearDown() override {
        SkyDome::Clear();
        SkyDome::Release();
    }
};

TEST_F(SkySourceTest, TheSamplesSkyAndEverySectionReachTheWorldsReader) {
    std::vector<uint8_t> sample = Build(ReadTextFile(std::string(SK_SOURCE_DIR) + "/data/worlds/tst1.sky"));
    std::vector<uint8_t> full = Build(kEverySection);
    // The seeds are compared as the very bytes read below, so a change in the written form shows
    // up here as well.
    CheckFuzzSeedFiles({{"sky", "seed-tst1.bin", sample}, {"sky", "seed-every-section.bin", full}});

    ASSERT_TRUE(Read(sample));
    SkyReadStats stats = GetSkyReadStats();
    EXPECT_EQ(stats.layers, 1);
    EXPECT_EQ(stats.stars, 400);
    const LevelSceneSettings& s = GetLevelSceneSettings();
    EXPECT_FLOAT_EQ(s.farSceneEndMin, 1500.0f);
    EXPECT_FLOAT_EQ(s.farSceneEndMax, 3000.0f);
    EXPECT_EQ(s.fogColor, 0xFFB6CCE2u);

    // Clears the sample's dome so that the counts that follow belong to the second sky alone.
    SkyDome::Reset();
    ASSERT_TRUE(Read(full));
    stats = GetSkyReadStats();
    EXPECT_EQ(stats.layers, 2);
    EXPECT_EQ(stats.stars, 300);
    EXPECT_EQ(stats.objectClasses, 1);
    const SkyDome* dome = SkyDome::Get();
    ASSERT_NE(dome, nullptr);
    const SkyDomeLayer& l = dome->layers[0];
    EXPECT_FLOAT_EQ(l.height, 120.0f);
    EXPECT_FLOAT_EQ(l.follow, 0.25f);
    EXPECT_TRUE(l.flag);
    ASSERT_EQ(l.effectCount, 1);
    EXPECT_EQ(l.effects[0].effectClass, HashName("tst_smoke"));
    // The effect line ends in 5 and 8, and the second number is the longest pause.
    EXPECT_FLOAT_EQ(l.effects[0].maxPause, 8.0f);
    EXPECT_EQ(dome->colour[0], 255);   // B
    EXPECT_TRUE(IsSkyGroundLightOn());
    // The four FogColor numbers are red, green, blue and alpha, packed with alpha on top: 120 130
    // 140 200 become 78 82 8C and C8.
    EXPECT_EQ(GetLevelSceneSettings().fogColor, 0xC878828Cu);
}

TEST(SkySource, MalformedTextStopsWithItsLine) {
    SkySource sky;
    BuildLog log;
    // The text ends with both blocks still open, so the parser has to notice the missing braces at
    // the end of the input.
    EXPECT_FALSE(sky.Parse("dome {\n    layer {\n        model \"a\"\n", "bad.sky", log));
    EXPECT_NE(log.Text().find("bad.sky"), std::string::npos) << log.Text();
}

}  // namespace
