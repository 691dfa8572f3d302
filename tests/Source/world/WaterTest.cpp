// Water data and the water object: the wet-cell map under a point, the bob
// of the waves, rays from above and below, and refused "WATR" chunks.
#include <gtest/gtest.h>

#include <cmath>

#include "support/CapturedLog.h"
#include "Source/collision/CollisionManager.h"
#include "Source/world/EntityWater.h"
#include "Source/world/TerrainFixture.h"

namespace {

// 4 x 4 cells of 10 m from -20 to 20; the cell (1, 2) is dry.
TerrainChunkWriter::Water FourByFour() {
    // The map holds one nibble per cell, row by row along z, the even column in the high half.
    // Cell (1, 2) is number 2 * 4 + 1 = 9, the low half of byte 4, so 0x80 dries it and leaves (0,
    // 2) wet.
    TerrainChunkWriter::Water w;
    w.cells = 4;
    w.divisor = 2;
    w.cellSize = 10.0f;
    w.xOffset = 20.0f;
    w.zOffset = 20.0f;
    w.level = 3.0f;
    w.wetMap = {0x88, 0x88, 0x88, 0x88, 0x80, 0x88, 0x88, 0x88};
    return w;
}

// Sends the water through the terrain reader as bytes, so the tests cover parsing as well as the
// queries.
bool LoadWater(const TerrainChunkWriter::Water& water) {
    ChunkWriter w;
    TerrainChunkWriter t(w);
    w.Begin("tern");
    t.WaterChunk(water);
    t.End();
    return ReadTerrainBytes(w);
}

// The water is reached through free functions and outlives a test body, hence the reset before and
// the release after each test.
class WaterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWater(); }
    void TearDown() override {
        FreeWater();
        UnloadTerrainData();
    }
};

TEST_F(WaterTest, WetCellsAnswerTheLevelPlusTheBobWhateverTheHeightOfThePoint) {
    LoadWater(FourByFour());
    ASSERT_TRUE(HasWater());
    float h = 0;
    // (-15 + 20) / 10 = 0.5 on both axes, which is cell (0, 0). No wave update has run yet, so the
    // bob adds nothing to level 3.
    EXPECT_TRUE(GetWaterHeightAt(Vector3(-15, -100, -15), &h));
    EXPECT_FLOAT_EQ(h, 3.0f);
    EXPECT_TRUE(GetWaterHeightAt(Vector3(500, 100, 500), &h));   // clamped to the edge cell
    EXPECT_FALSE(GetWaterHeightAt(Vector3(-5, 0, 5), &h));       // cell (1, 2)
    EXPECT_FALSE(IsWaterCell(1, 2));
    EXPECT_TRUE(IsWaterCell(0, 2));
    // The waves: 0.06 high, 1 / 0.3 s long.
    float highest = -1, lowest = 1;
    // 100 steps of 1/30 s span one whole period, finely enough to meet both extremes within the
    // tolerance. The origin lies in the wet cell (2, 2).
    for (int k = 0; k <= 100; ++k) {
        UpdateWaterWaves(k / 30.0f);
        GetWaterHeightAt(Vector3(), &h);
        highest = std::max(highest, h - 3.0f);
        lowest = std::min(lowest, h - 3.0f);
    }
    EXPECT_NEAR(highest, 0.06f, 1e-3f);
    EXPECT_NEAR(lowest, -0.06f, 1e-3f);
    UpdateWaterWaves(0.5f);
    const float a = GetWaterBob();
    UpdateWaterWaves(0.5f + 1.0f / 0.3f);
    EXPECT_NEAR(GetWaterBob(), a, 1e-3f);
    SetWaterWaves(false);
    UpdateWaterWaves(0.8f);
    EXPECT_FLOAT_EQ(GetWaterBob(), 0.0f);
}

TEST_F(WaterTest, RaysHitTheSurfaceOnlyFromAboveOverWetCells) {
    LoadWater(FourByFour());
    ASSERT_TRUE(CreateCollisionManager(Vector3(-100, 0, -100), Vector3(100, 0, 100)));
    {
        // The collision manager has to exist first, because the water registers itself there and
        // withdraws when this scope ends.
        EntityWater water;
        EXPECT_EQ(GetCollisionManager()->GetWater(), &water);
        Vector3 n;
        // A hit is a fraction of the ray's length: from y = 13 down to 3 is 10 of 20, so 0.5. A
        // miss gives 2, outside the 0 to 1 of a hit.
        EXPECT_FLOAT_EQ(water.RayCast(Vector3(-15, 13, -15), Vector3(0, -1, 0), 20.0f, &n, nullptr), 0.5f);
        EXPECT_EQ(n, Vector3(0, 1, 0));
        EXPECT_FLOAT_EQ(water.RayCast(Vector3(-15, 1, -15), Vector3(0, 1, 0), 20.0f, nullptr, nullptr), 2.0f);
        EXPECT_FLOAT_EQ(water.RayCast(Vector3(-15, 1, -15), Vector3(0, -1, 0), 20.0f, nullptr, nullptr), 2.0f);
        EXPECT_FLOAT_EQ(water.RayCast(Vector3(-5, 13, 5), Vector3(0, -1, 0), 20.0f, nullptr, nullptr), 2.0f);   // dry
        // The surface is 10 below but the ray only 5 long.
        EXPECT_FLOAT_EQ(water.RayCast(Vector3(-15, 13, -15), Vector3(0, -1, 0), 5.0f, nullptr, nullptr), 2.0f);
        EXPECT_FALSE(water.IsHitByRay(Vector3(-15, 1, -15), Vector3(0, 1, 0), 20.0f));
        water.Run(0.5f);
        EXPECT_FLOAT_EQ(water.GetTime(), 0.5f);
        EXPECT_NE(GetWaterBob(), 0.0f);
    }
    EXPECT_EQ(GetCollisionManager()->GetWater(), nullptr);
    DestroyCollisionManager();
}

TEST_F(WaterTest, UnusableWaterChunksLeaveNoWater) {
    // Each case breaks one rule. With divisor 3, for example, the map has its full 6 * 6 / 3 = 12
    // bytes, so only the divisor can be refused; the short map lacks one of 4 * 4 / 2 = 8.
    struct Case {
        const char* what;
        uint32_t cells, divisor;
        float cellSize;
        size_t mapBytes;
    } cases[] = {
        {"no cells", 0, 2, 10, 0},
        {"divisor 3", 6, 3, 10, 12},
        {"divisor not dividing", 5, 2, 10, 12},
        {"cell size 0", 4, 2, 0, 8},
        {"short map", 4, 2, 10, 7},
    };
    for (const Case& c : cases) {
        TerrainChunkWriter::Water w = FourByFour();
        w.cells = c.cells;
        w.divisor = c.divisor;
        w.cellSize = c.cellSize;
        w.wetMap.assign(c.mapBytes, 0x88);
        // Opened anew for each case, before loading, so the count below is that chunk's alone.
        CapturedLog log;
        LoadWater(w);
        EXPECT_FALSE(HasWater()) << c.what;
        EXPECT_FALSE(GetWaterHeightAt(Vector3(), nullptr)) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
    }
}

}  // namespace
