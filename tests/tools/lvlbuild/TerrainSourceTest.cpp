// Terrain sources: heights from shapes, text rows and a grey-scale image,
// cuts, water and the prop layers' foliage map, read back through the level
// loader; bad lines stop the build with the file and line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterRender.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/world/WorldLevelServices.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "support/CapturedLog.h"
#include "Source/core/LevelLoader.h"
#include "Source/world/TerrainHeightField.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/PngBytes.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/LevelBuilder.h"
#include "tools/lvlbuild/TerrainSource.h"
#include "support/TempFolder.h"

namespace {

// Tests call Build and then Load. The builder stays alive between them because Load takes its
// output and Errors reads its log.
class TerrainSources : public ::testing::Test {
protected:
    // Terrain and water are global state, so both are released after each test.
    void TearDown() override {
        UnloadTerrainData();
        FreeWater();
    }
    // Each call starts a new builder, so a test can build several times without seeing errors or
    // output from the previous build.
    bool Build(const std::string& terrain) {
        dir.Write("terrain/t.ter", terrain);
        builder_ = std::make_unique<LevelBuilder>(dir.Path());
        return builder_->BuildText("terrain \"terrain/t.ter\"\n", "test.lvl.txt");
    }
    bool Load() {
        bytes_ = builder_->Output().Bytes();
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        // Water is reset before the stream is read, so none from an earlier load remains.
        ResetWater();
        return ReadLevelStream(s);
    }
    std::string Errors() const { return builder_->Log().Text(); }

    TempFolder dir{"sk_lvlbuild"};
    std::unique_ptr<LevelBuilder> builder_;
    std::vector<uint8_t> bytes_;
};

TEST_F(TerrainSources, ShapesCutsAndWaterReachTheGame) {
    ASSERT_TRUE(Build("grid 64\ncell 2\nflat 1\nhill -30 -30 10 6\nplateau 30 0 8 4\npond 0 30 8 2\n"
                      "cut -30 5 -30 3\nplane 0 1 0 -8\nwater 0 8\nwet -10 20 10 40\n"))
        << Errors();
    ASSERT_TRUE(Load());
    // Away from the shapes the flat height of 1 remains. The hill adds to it (1 + 6 = 7) and the
    // pond digs into it (1 - 2 = -1), while the plateau sets an absolute height of 4, not 5.
    EXPECT_NEAR(GetTerrainHeight(10, -10), 1.0f, 0.02f);
    // The raw height ignores cuts: it still gives the hilltop at the point where the next line
    // gets -300.
    EXPECT_NEAR(GetTerrainHeightRaw(-30, -30), 7.0f, 0.05f);
    EXPECT_FLOAT_EQ(GetTerrainHeight(-30, -30), -300.0f);   // the cut
    EXPECT_NEAR(GetTerrainHeight(30, 5), 4.0f, 0.02f);       // on the plateau
    EXPECT_NEAR(GetTerrainHeight(30, 10), 1.0f, 0.02f);      // below its drop
    EXPECT_NEAR(GetTerrainHeight(0, 30), -1.0f, 0.05f);      // the pond's floor
    float h = 0;
    // The wet rectangle spans x -10 to 10 and z 20 to 40, so z = 30 has water and z = -30 has
    // none.
    EXPECT_TRUE(GetWaterHeightAt(Vector3(0, 0, 30), &h));
    EXPECT_FALSE(GetWaterHeightAt(Vector3(0, 0, -30), &h));
}

TEST_F(TerrainSources, HeightsFromTextRowsAndFromAGreyScaleImage) {
    std::string rows = "grid 4\ncell 1\nblock 2\npatch 2\nheights\n";
    // Row j reads "j j 2 2", so the two heights checked below tell rows from columns: column 0 of
    // row 3 is 3, column 3 of row 0 is 2. The first text row lies at z index 0, the opposite of an
    // image.
    for (int j = 0; j < 4; ++j) rows += std::to_string(j) + " " + std::to_string(j) + " 2 2\n";
    ASSERT_TRUE(Build(rows)) << Errors();
    ASSERT_TRUE(Load());
    const TerrainHeightField& t = TerrainHeightField::Get();
    EXPECT_NEAR(t.GridHeight(0, 3), 3.0f, 0.02f);
    EXPECT_NEAR(t.GridHeight(3, 0), 2.0f, 0.02f);

    dir.Write("terrain/h.pgm", "P2\n# ramp\n4 4\n255\n0 0 0 0\n85 85 85 85\n170 170 170 170\n255 255 255 255\n");
    // The last number is the height of full white: the bottom row's 255 becomes 3 m and the top
    // row's 0 stays at 0.
    ASSERT_TRUE(Build("grid 4\ncell 1\nblock 2\npatch 2\nimage \"terrain/h.pgm\" 3\n")) << Errors();
    ASSERT_TRUE(Load());
    EXPECT_NEAR(t.GridHeight(1, 0), 3.0f, 0.02f);   // the bottom image row lies at the low z edge
    EXPECT_NEAR(t.GridHeight(1, 3), 0.0f, 0.02f);
}

TEST_F(TerrainSources, A16BitHeightMapAndTextureLayersReachTheGame) {
    // Rows top first: the top row is the far +z edge. 16 bits keep 0x8000 of 40 m as 20 m,
    // which 8 bits could not (their nearest steps are 19.9 and 20.1).
    std::vector<std::string> rows;
    for (int r = 0; r < 4; ++r) {
        std::string row;
        // PNG stores 16-bit samples high byte first, so the top row holds 0x8000 = 32768, and
        // 32768 / 65535 * 40 is about 20.
        for (int c = 0; c < 4; ++c) row += testsupport::Bytes({r == 0 ? 0x80 : 0, 0});
        rows.push_back(row);
    }
    dir.Write("terrain/h.png", testsupport::Png(4, 4, 16, 0, rows));
    dir.Write("terrain/w.png", testsupport::Png(4, 4, 8, 0, std::vector<std::string>(4, testsupport::Bytes({0, 85, 170, 255}))));
    ASSERT_TRUE(Build("grid 4\ncell 1\nblock 2\npatch 2\nimage \"terrain/h.png\" 40\n"
                      "layer \"tst_grass\" 0.25 1 \"tst_grass_detail\" \"terrain/w.png\"\nlayer \"tst_rock\" 0.5\ndetail \"tst_detail\"\n"))
        << Errors();
    ASSERT_TRUE(Load());
    const TerrainHeightField& t = TerrainHeightField::Get();
    EXPECT_NEAR(t.GridHeight(2, 3), 20.0f, 0.02f);
    EXPECT_NEAR(t.GridHeight(2, 0), 0.0f, 0.02f);
    // The second layer line stops after its scale, so axis, detail texture and weights are
    // optional.
    ASSERT_EQ(t.GetTextureCount(), 2);
    EXPECT_FLOAT_EQ(t.textureScale[0], 0.25f);
    EXPECT_EQ(t.textureAxis[0], 1);
    EXPECT_EQ(t.textureName[1], HashName("tst_rock"));
    EXPECT_EQ(t.detailName[0], HashName("tst_grass_detail"));
    EXPECT_EQ(t.detailTexture, HashName("tst_detail"));
    // The weights stay with the source, per grid point.
    TerrainSource source;
    BuildLog log;
    // The source opens no files itself: it asks this callback for the bytes, and the callback puts
    // the temporary folder in front of the name.
    ASSERT_TRUE(source.Parse("grid 4\nblock 2\npatch 2\nlayer \"a\" 1 0 \"\" \"terrain/w.png\"\n", "t.ter", log,
                             [&](const std::string& file, int, std::string& bytes) {
                                 return LevelBuilder::ReadWholeFile(dir.Path() + "/" + file, bytes);
                             }))
        << log.Text();
    ASSERT_EQ(source.Layers().size(), 1u);
    // One byte per grid point, 4 x 4. The image rows are all alike, so the expected list is the
    // same from either end.
    EXPECT_EQ(source.Layers()[0].weights, (std::vector<uint8_t>{0, 85, 170, 255, 0, 85, 170, 255, 0, 85, 170, 255, 0, 85, 170, 255}));
}

TEST_F(TerrainSources, FoliageLinesSetTheirLayerOnTheCellsWhoseCentresLieInside) {
    // 16 points of 2 m: 8 x 8 foliage cells of 4 m, cell (x, z) centred at ((x - 3.5) 4, -(z - 3.5) 4).
    ASSERT_TRUE(Build("grid 16\ncell 2\nflat 0\nfoliage 0 -4 -4 4 4\nfoliage 3 5 -100 100 100\nfoliage 1 -2 1 2 3\n"))
        << Errors();
    ASSERT_TRUE(Load());
    const TerrainHeightField& t = TerrainHeightField::Get();
    // 8 x 8 cells at half a byte each are 32 bytes.
    ASSERT_EQ(t.GetFoliageSize(), 32u);
    // Two cells share a byte, the even x in the high half. Cell (3, 3) is number 27, so it sits in
    // the low half of byte 13. Within the half byte, bit n stands for layer n: layers 0 and 1
    // together give 0x3, layer 3 gives 0x8.
    const auto bits = [&](int x, int z) {
        const uint8_t b = t.GetFoliage()[(x + z * 8) >> 1];
        return (x & 1) == 0 ? b >> 4 : b & 0x0F;
    };
    // A centre exactly on a rectangle's edge counts as inside, and overlapping layers are
    // combined. Layer 3's rectangle reaches to 100 although the terrain ends at 16, and is
    // accepted.
    const struct {
        int x, z, bits;
    } cells[] = {
        {3, 3, 0x3},   // centre (-2, 2): layer 0, and on the edge of layer 1's rectangle
        {4, 3, 0x3},   // (2, 2)
        {3, 4, 0x1},   // (-2, -2)
        {4, 4, 0x1},   // (2, -2)
        {2, 3, 0x0},   // (-6, 2): outside both
        {5, 0, 0x8},   // (6, 14): layer 3 east of x 5
        {7, 7, 0x8},   // (14, -14)
        {0, 0, 0x0},
    };
    for (const auto& c : cells) EXPECT_EQ(bits(c.x, c.z), c.bits) << c.x << " " << c.z;
}

// Line numbers count from 1. Some lines depend on earlier ones: the grid comes first, a plane
// needs a cut before it, and a wet line needs a water line.
TEST_F(TerrainSources, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"grid 48\n", "t.ter:1"},
        {"flat 1\n", "'grid' line first"},
        {"grid 8\nhill 1 2 0 4\n", "t.ter:2"},
        {"grid 8\nplane 0 1 0 0\n", "follows a cut"},
        {"grid 8\nwet 0 0 1 1\n", "follows a water"},
        {"grid 8\nheights\n1 2 3\n", "needs 8 numbers"},
        {"grid 8\nimage \"terrain/none.pgm\" 2\n", "none.pgm"},
        {"grid 4\nblock 8\n", "must not exceed"},
        {"grid 8\nmountain 1\n", "not a terrain line"},
        {"grid 8\nlayer \"a\"\n", "takes a texture"},
        {"grid 8\nfoliage 4 0 0 1 1\n", "takes layer (0 to 3)"},
        {"grid 8\nfoliage 0 0 0 1\n", "t.ter:2"},
        {"grid 8\nlayer \"a\" 1 0 \"\" \"terrain/none.png\"\n", "none.png"},
    };
    // Build replaces the builder each time, so Errors holds just the messages of the current case.
    for (const Case& c : cases) {
        EXPECT_FALSE(Build(c.text)) << c.text;
        EXPECT_NE(Errors().find(c.message), std::string::npos) << c.text << "\n" << Errors();
    }
}

}  // namespace

namespace {

// The pond as the sample writes it: wet cells, some with surface patches, and
// the water block of the effect source; the game finishes the water with both.
TEST(WaterSources, PatchesAndTheWaterBlockReachTheWater) {
    TempFolder dir("sk_lvlbuild_water");
    // The terrain is 32 * 2 = 64 m wide, which makes 8 x 8 water cells of 8 m. Their centres run
    // from -28 to 28, so the first wet line covers all 64. The second adds patches to cells that
    // are already wet and leaves that number as it is.
    dir.Write("t.ter", "grid 32\ncell 2\nflat 0\nwater -0.5 8\nwet -30 -30 30 30\nwet -12 -12 4 4 patch\n");
    dir.Write("t.fx", "water {\n    map \"tst_water\"\n    scroll 0.03 0.015\n    frames_a \"tst_wave\" 4 6\n"
                      "    colour 150 200 220 190\n    under_colour 40 90 120\n}\n");
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("terrain \"t.ter\"\neffects \"t.fx\"\n", "t.lvl.txt")) << b.Log().Text();
    std::vector<uint8_t> bytes = b.Output().Bytes();
    // Cells of 8 m with centres from -12 to 4: 3 x 3 surface patches, one "LPTC" each.
    int patches = 0;
    // Searches the raw bytes for the tag instead of walking the chunk tree. The bound leaves room
    // for the 4-byte tag and the 4-byte size after it.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "CPAT", 4) != 0) continue;
        uint32_t size = 0;
        // Copied because the size may lie at an unaligned offset.
        std::memcpy(&size, &bytes[i + 4], 4);
        // Stops at the end of the chunk or of the buffer, whichever comes first, so a wrong size
        // cannot lead the scan past the bytes.
        for (size_t j = i + 8; j + 4 <= bytes.size() && j < i + 8 + size; ++j)
            patches += std::memcmp(&bytes[j], "LPTC", 4) == 0;
        break;
    }
    EXPECT_EQ(patches, 9);
    ResetWater();
    // The effects are created before the stream is read, as the level carries the effect source
    // with the water block.
    CreateAllEffects();
    CapturedLog log;
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(ReadLevelStream(s));
    // The terrain chunk brings the cells and the effect source the look.
    EXPECT_TRUE(IsWaterFinished());
    EXPECT_TRUE(log.Contains("water: mode 0, 64 wet cells")) << log.All();
    EXPECT_EQ(GetWaterSettings().firstMap, HashName("tst_water"));
    EXPECT_FLOAT_EQ(GetWaterSettings().scrollU, 0.03f);
    EXPECT_EQ(GetWaterRenderSettings().listA.count, 4u);
    // frames_a gives a base name and a count of 4; the frames are numbered from 0, so the last is
    // tst_wave3.
    EXPECT_EQ(GetWaterRenderSettings().listA.frames[3], HashName("tst_wave3"));
    // Packed with alpha highest, then red, green and blue: 190 = BE, 150 = 96, 200 = C8, 220 = DC.
    EXPECT_EQ(GetWaterRenderSettings().colour, 0xBE96C8DCu);
    // The source line gives no fourth number, so alpha becomes FF.
    EXPECT_EQ(GetWaterRenderSettings().underColour, 0xFF285A78u);
    // Destroying the effects takes the water with it, as the next check shows. The terrain has to
    // be unloaded separately, since no fixture does it here.
    DestroyAllEffects();
    EXPECT_FALSE(HasWater());
    UnloadTerrainData();
}

}  // namespace
