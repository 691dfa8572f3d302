// The terrain height field: the "tern" chunk goldens, heights and normals
// by triangle, cuts (list and grid), light, ray casts against a fine-step
// reference, and refused or short sub-chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/CapturedLog.h"
#include "Source/collision/CollisionManager.h"
#include "Source/effects/TerrainGridHeight.h"
#include "Source/world/TerrainFixture.h"
#include "Source/world/TerrainPresence.h"

namespace {

using Grid = TerrainChunkWriter::Grid;
using Block = TerrainChunkWriter::Block;

// Checks the terrain reader and the height, normal, light, cut and ray queries against terrains
// small enough to work out by hand. Chunks are written with TerrainChunkWriter and read back
// through ReadTerrainBytes, either directly or by way of LoadTerrainFromHeights; the queries then
// work on one global height field, which the fixture unloads after each test. Most hand-made
// chunks start from this grid: 16 points a side, 2 m apart, in 4 by 4 blocks of 16 points, so 256
// height bytes. A sample decodes as ((byte << shift) + base) * scale. Damaged input is expected to
// be refused or shortened with a log line.
Grid GoldenGrid() {
    Grid g;
    g.gridSize = 16;
    g.patchEdge = 4;
    g.blockEdge = 4;
    g.cellSize = 2.0f;
    g.heightScale = 0.5f;
    return g;
}

// Every block shift 1, base 4; every byte 3 but the ones given.
void WriteGolden(ChunkWriter& w, const std::vector<TerrainChunkWriter::Cut>& cuts = {}, bool markCuts = false) {
    const Grid g = GoldenGrid();
    // 16 points a side in blocks of 4 make 4 by 4 blocks, one record for each.
    std::vector<Block> blocks(16);
    for (Block& b : blocks) {
        b.shift = 1;
        // With byte 3 a sample comes to ((3 << 1) + 4) * 0.5 = 5, the height the golden tests look
        // for.
        b.base = 4;
        // 0xF marks all four quarters of the block, so the cuts may lie anywhere on the grid.
        if (markCuts) b.cutQuarters = 0xF;
    }
    TerrainChunkWriter t(w);
    t.Begin(g);
    t.Heights(std::vector<uint8_t>(256, 3));
    t.Blocks(blocks);
    if (!cuts.empty()) t.Cuts(cuts);
    t.End();
}

class TerrainTest : public ::testing::Test {
protected:
    // The terrain is global, and gtest runs TearDown after a failed ASSERT too, so the next test
    // starts without one.
    void TearDown() override { UnloadTerrainData(); }
};

TEST_F(TerrainTest, GoldenGridDecodesShiftBaseAndScaleWithTheGridCentredOnTheOrigin) {
    ChunkWriter w;
    WriteGolden(w);
    ASSERT_TRUE(ReadTerrainBytes(w));
    // The sample positions span the whole grid, which is not symmetric: x runs from -16 to 14 and
    // z from -14 to 16, because an even number of points has no middle one.
    for (float x : {-16.0f, -3.3f, 0.0f, 7.9f, 14.0f})
        for (float z : {-14.0f, 0.0f, 5.5f, 16.0f}) EXPECT_FLOAT_EQ(GetTerrainHeightRaw(x, z), 5.0f) << x << "," << z;
    EXPECT_FLOAT_EQ(GetTerrainGridHeight(3, 12), 5.0f);
    const TerrainHeightField& t = TerrainHeightField::Get();
    EXPECT_FLOAT_EQ(8 * t.GetCellSize() - t.GetOffsetX(), 0.0f);   // grid point (8, 7) is the origin
    EXPECT_FLOAT_EQ(7 * t.GetCellSize() - t.GetOffsetZ(), 0.0f);
}

TEST_F(TerrainTest, RunLengthPackingMatchesTheFileFormat) {
    // A control byte of 128 or more repeats the next byte (control - 127) times, and a smaller one
    // is followed by (control + 1) literal bytes. So 0x81 0x07 is two sevens, and 0x02 announces
    // the three bytes 1, 2, 3.
    const std::vector<uint8_t> golden = {0x81, 0x07, 0x02, 0x01, 0x02, 0x03};
    EXPECT_EQ(TerrainChunkWriter::Pack({7, 7, 1, 2, 3}), golden);
    // Read back: the first row of block 0 and the start of its second row.
    ChunkWriter w;
    TerrainChunkWriter t(w);
    Grid g = GoldenGrid();
    // With scale 1 and no block records, which leaves shift and base at 0, the heights read back
    // are the raw bytes.
    g.heightScale = 1.0f;
    t.Begin(g);
    w.Chunk("HGT8", golden.data(), golden.size());
    t.End();
    ASSERT_TRUE(ReadTerrainBytes(w));
    const TerrainHeightField& f = TerrainHeightField::Get();
    EXPECT_EQ(f.GridHeight(0, 0), 7);
    EXPECT_EQ(f.GridHeight(1, 0), 7);
    EXPECT_EQ(f.GridHeight(2, 0), 1);
    EXPECT_EQ(f.GridHeight(3, 0), 2);
    // Bytes are stored block by block, so the fifth one starts the block's second row at (0, 1)
    // and does not continue to (4, 0).
    EXPECT_EQ(f.GridHeight(0, 1), 3);
    EXPECT_EQ(f.GridHeight(1, 1), 0);   // the data ended: the rest stays zero
    // Long runs and literal stretches survive a round trip.
    std::vector<uint8_t> bytes(1000);
    // Stretches of 300 equal bytes alternate with varying ones. One control byte covers at most
    // 128 bytes of either kind, so the packer has to split both.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i / 300) % 2 ? static_cast<uint8_t>(i * 7) : 9;
    const std::vector<uint8_t> packed = TerrainChunkWriter::Pack(bytes);
    std::vector<uint8_t> unpacked;
    for (size_t i = 0; i < packed.size();) {
        const uint8_t c = packed[i++];
        if (c >= 128) unpacked.insert(unpacked.end(), c - 127, packed[i++]);
        else for (int k = 0; k <= c; ++k) unpacked.push_back(packed[i++]);
    }
    EXPECT_EQ(unpacked, bytes);
}

TEST_F(TerrainTest, CutHidesTheSurfaceFromHeightAndRaysAlikeInListAndGridMode) {
    // The manager is set up before any terrain is read, and its area of 128 m a side covers the
    // whole 32 m grid.
    ASSERT_TRUE(CreateCollisionManager(Vector3(-64, 0, -64), Vector3(64, 0, 64)));
    // 10 and 11 lie on either side of the limit: up to 10 cuts stay in a list, and more go into
    // the tree grid. The answers must be the same in both modes.
    for (int count : {10, 11}) {
        std::vector<TerrainChunkWriter::Cut> cuts(count);
        for (int k = 0; k < count; ++k) {
            // Centres 2.5 apart with radius 1 leave gaps between the spheres. A point 1.1 beyond
            // one centre is still 1.4 short of the next, so it must see the plain surface.
            cuts[k].centre[0] = -12.0f + 2.5f * k;
            cuts[k].centre[1] = 5.0f;
            cuts[k].centre[2] = 4.0f;
            cuts[k].radius = 1.0f;
            cuts[k].planes = {{0, 1, 0, -6.0f}};   // below y = 6
        }
        ChunkWriter w;
        WriteGolden(w, cuts, true);
        ASSERT_TRUE(ReadTerrainBytes(w));
        EXPECT_EQ(TerrainHeightField::Get().CutsInTreeGrid(), count > 10);
        EXPECT_EQ(TerrainHeightField::Get().GetCutCount(), static_cast<uint32_t>(count));
        for (int k = 0; k < count; ++k) {
            const float x = cuts[k].centre[0];
            // -300 stands for a hole in the terrain, unlike the -1000 returned when no terrain is
            // loaded. The raw query ignores cuts and still gives 5.
            EXPECT_FLOAT_EQ(GetTerrainHeight(x, 4.0f), -300.0f) << count << " cut " << k;
            EXPECT_FLOAT_EQ(GetTerrainHeightRaw(x, 4.0f), 5.0f);
            EXPECT_FLOAT_EQ(GetTerrainHeight(x + 1.1f, 4.0f), 5.0f);   // outside the sphere
            // A result of 1 means the ray reached its end without a hit. The surface at 5 would
            // otherwise stop it a quarter of the way down.
            EXPECT_FLOAT_EQ(TerrainRayCast(Vector3(x, 10, 4), Vector3(x, -10, 4), 0.1f, 3.0f), 1.0f);
            EXPECT_FALSE(IsInTerrainCut(Vector3(x, 7.0f, 4.0f)));   // above the plane
        }
        int visited = 0;
        ForEachTerrainCut([](TerrainCut*, void* c) { ++*static_cast<int*>(c); }, &visited);
        // The walk covers cuts held in the tree grid, so in list mode it visits none.
        EXPECT_EQ(visited, count > 10 ? count : 0);
    }
    // The terrain is unloaded while the collision manager still stands, the reverse of the order
    // in which they were set up.
    UnloadTerrainData();
    EXPECT_EQ(TerrainHeightField::Get().GetMemoryCount(), 0u);
    DestroyCollisionManager();
}

// Heights at grid points (i, j): 0.25 i + 1.5 j + 0.125 i j, exactly representable.
float Bilinearish(float x, float z) {
    // These undo the loader's placement of the grid, where point (0, 0) lies at (-16, -14). The i
    // * j term bends the surface, so splitting a cell along the wrong diagonal gives a different
    // height.
    const float i = (x + 16.0f) / 2.0f, j = (z + 14.0f) / 2.0f;
    return 0.25f * i + 1.5f * j + 0.125f * std::round(i) * std::round(j);
}

TEST_F(TerrainTest, HeightsFollowTheTriangleOfTheRowParity) {
    ASSERT_TRUE(LoadTerrainFromHeights(16, 2.0f, Bilinearish));
    const TerrainHeightField& t = TerrainHeightField::Get();
    // Expected values are built from the decoded samples, so the cases test the interpolation and
    // not the encoding.
    auto H = [&](int i, int j) { return t.GridHeight(i, j); };
    auto world = [&](float gi, float gj, float& x, float& z) {
        x = gi * 2.0f - 16.0f;
        z = gj * 2.0f - 14.0f;
    };
    // Odd rows split a cell from (i + 1, j) to (i, j + 1), even rows from (i, j) to (i + 1, j +
    // 1). In the odd-row diagonal case the corners 17.25 and 18.25 give 17.75; the other diagonal
    // would give 17.8125, far outside the tolerance. The last two cases lie off the grid and must
    // clamp to its edge.
    struct Case {
        const char* what;
        float gi, gj;    // grid coordinates
        float expected;  // from the grid samples
    } cases[] = {
        {"grid point, even row", 3, 4, H(3, 4)},
        {"grid point, odd row", 5, 7, H(5, 7)},
        {"odd row diagonal", 5.5f, 7.5f, 0.5f * (H(6, 7) + H(5, 8))},
        {"odd row, lower triangle", 5.25f, 7.25f, H(5, 7) + 0.25f * (H(6, 7) - H(5, 7)) + 0.25f * (H(5, 8) - H(5, 7))},
        {"even row, upper triangle", 3.25f, 4.75f, H(3, 5) + 0.25f * (H(4, 5) - H(3, 5)) + 0.25f * (H(3, 4) - H(3, 5))},
        {"even row, lower triangle", 3.75f, 4.25f, H(4, 4) + 0.25f * (H(4, 5) - H(4, 4)) + 0.25f * (H(3, 4) - H(4, 4))},
        {"beyond the low edge", -3, -2, H(0, 0)},
        {"beyond the high edge", 40, 15, H(15, 15)},
    };
    for (const Case& c : cases) {
        float x, z;
        world(c.gi, c.gj, x, z);
        EXPECT_NEAR(GetTerrainHeightRaw(x, z), c.expected, 1e-4f) << c.what;
    }
    // Both formulas of the odd-row split meet on the diagonal.
    float x, z;
    world(5.5f, 7.5f, x, z);
    // The two points sit on opposite sides of the diagonal. The tolerance leaves room for the
    // slope between them but not for a step in the surface.
    EXPECT_NEAR(GetTerrainHeightRaw(x - 1e-3f, z - 1e-3f), GetTerrainHeightRaw(x + 1e-3f, z + 1e-3f), 1e-2f);
    // NaN coordinates must resolve to grid point (0, 0) and not turn into an arbitrary index.
    EXPECT_FLOAT_EQ(GetTerrainHeightRaw(NAN, NAN), H(0, 0));
}

TEST_F(TerrainTest, NormalsAreTheUnitUpNormalsOfTheTrianglePlanes) {
    // A surface rising at 30 degrees along x has the normal (-sin 30, cos 30, 0) = (-0.5, 0.866,
    // 0).
    const float slope = std::tan(30.0f * 3.14159265f / 180.0f);
    ASSERT_TRUE(LoadTerrainFromHeights(32, 1.0f, [slope](float x, float) { return 8.0f + slope * x; }));
    for (float x : {-5.3f, 0.2f, 4.75f})
        for (float z : {-3.1f, 0.5f, 2.9f}) {
            Vector3 n;
            GetTerrainNormal(&n, x, z);
            // Heights are stored in quantised steps, which tilts single triangles a little, hence
            // the wide tolerance for x and y. Along z the samples are equal, so that component can
            // be held tighter.
            EXPECT_NEAR(n.x, -0.5f, 1e-2f);
            EXPECT_NEAR(n.y, 0.8660254f, 1e-2f);
            EXPECT_NEAR(n.z, 0.0f, 1e-4f);
        }
    // Without terrain the queries still answer: the normal points straight up and the height is
    // -1000.
    UnloadTerrainData();
    Vector3 n;
    GetTerrainNormal(&n, 0, 0);
    EXPECT_EQ(n, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(GetTerrainHeightRaw(0, 0), -1000.0f);
}

TEST_F(TerrainTest, RaysMeetTheSurfaceFromAboveOnly) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    // The result is the fraction of the segment travelled: from 10 down to -10 the ground at 0 is
    // met at 0.5. The last two arguments are the precision and the step length.
    EXPECT_FLOAT_EQ(TerrainRayCast(Vector3(1, 10, 1), Vector3(1, -10, 1), 0.1f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(TerrainRayCast(Vector3(1, -1, 1), Vector3(1, -10, 1), 0.1f, 3.0f), 1.0f);   // under the ground
    EXPECT_FLOAT_EQ(TerrainRayCast(Vector3(-5, -1, 0), Vector3(5, 4, 0), 0.1f, 3.0f), 1.0f);    // from below
    EXPECT_NEAR(TerrainRayCast(Vector3(-10, 5, 0), Vector3(10, -5, 0), 0.01f, 3.0f), 0.5f, 1e-3f);
    // Degenerate step and precision are bounded, not endless.
    for (float step : {0.0f, -1.0f, NAN})
        for (float precision : {0.0f, NAN})
            EXPECT_NEAR(TerrainRayCast(Vector3(-1, 1, 0), Vector3(1, -1, 0), precision, step), 0.5f, 1e-3f);
}

float Hills(float x, float z) { return 6.0f + 4.0f * std::sin(0.21f * x) * std::cos(0.17f * z) + 0.05f * x; }

TEST_F(TerrainTest, ObliqueRaysOverHillsAgreeWithAFineStepReference) {
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, Hills));
    // The fixed seed keeps the set of rays the same from run to run, so a failing index k can be
    // looked up again.
    std::mt19937 rng(7);
    // Rays start at 12 to 20 and end at -5 to 4, while the hills swing by 4 around 6, so many of
    // them have to cross the surface.
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), high(12.0f, 20.0f), low(-5.0f, 4.0f);
    int hits = 0;
    for (int k = 0; k < 200; ++k) {
        const Vector3 a(pos(rng), high(rng), pos(rng));
        const Vector3 b(pos(rng), low(rng), pos(rng));
        const float got = TerrainRayCast(a, b, 0.01f, 3.0f);
        // Reference: the first sample below the ground, in steps of 1/4000.
        float reference = 1.0f;
        // A ray is at most about 144 m long, so 4000 samples lie less than 4 cm apart, much finer
        // than the 3 m step of the cast.
        for (int s = 1; s <= 4000; ++s) {
            const float t = s / 4000.0f;
            const Vector3 p = a + (b - a) * t;
            if (GetTerrainHeightRaw(p.x, p.z) > p.y) {
                reference = t;
                break;
            }
        }
        if (reference < 1.0f) ++hits;
        // A 3 m step can step over a thin crest the reference catches; then
        // the cast finds a later crossing: never an earlier one.
        if (std::fabs(got - reference) > 5e-3f) {
            EXPECT_GT(got, reference) << k;
        }
    }
    // If nearly all rays missed, both sides would report 1 and the comparison would prove little.
    // This makes sure that more than half really hit.
    EXPECT_GT(hits, 100);
}

TEST_F(TerrainTest, LightSamplesClampToTheGridAndBlendBilinearly) {
    Grid g = GoldenGrid();
    std::vector<uint8_t> light(256);
    // Light rises by 16 with each grid step in x and is constant in z, so a sample shows directly
    // which column it was taken from.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) light[i * 16 + j] = static_cast<uint8_t>(i * 16);
    ChunkWriter w;
    TerrainChunkWriter t(w);
    t.Begin(g);
    t.Light(light);
    t.End();
    ASSERT_TRUE(ReadTerrainBytes(w));
    EXPECT_NEAR(GetTerrainLightSample(0, 0), 128 / 255.0f, 1e-6f);      // grid point (8, 7)
    EXPECT_NEAR(GetTerrainLightSample(-500, 0), 0.0f, 1e-6f);           // clamped, not read out of bounds
    EXPECT_NEAR(GetTerrainLightSample(500, 500), 240 / 255.0f, 1e-6f);
    // x = 1 is grid position 8.5, half way between the values 128 and 144, which gives 136.
    EXPECT_NEAR(GetTerrainLight(1.0f, 0.0f), 136 / 255.0f, 1e-5f);      // half way between points 8 and 9
}

TEST_F(TerrainTest, UnusableInfoLeavesNoTerrainAndOneWarning) {
    // Some rows are finite as written and overflow only when combined: 16 cells of 3e37 exceed the
    // float range of about 3.4e38, and so does the highest possible sample, 255 << 8, times 1e36.
    // A grid of 16384 needs over 268 million samples, more than this small chunk could hold even
    // when packed.
    struct Case {
        const char* what;
        float cell, scale;
        int16_t n, p, b;
    } cases[] = {
        {"grid not a power of two", 2, 1, 12, 4, 4},
        {"block edge 1", 2, 1, 16, 4, 1},
        {"block edge above the grid", 2, 1, 16, 4, 32},
        {"patch edge 0", 2, 1, 16, 0, 4},
        {"patch edge not a power of two", 2, 1, 16, 3, 4},
        {"cell size 0", 0, 1, 16, 4, 4},
        {"negative grid", 2, 1, -16, 4, 4},
        {"scale not finite", 2, INFINITY, 16, 4, 4},
        {"cell size NaN", NAN, 1, 16, 4, 4},
        {"cell size denormal: its inverse is infinite", 1e-40f, 1, 16, 4, 4},
        {"cell size so large the grid's extent is infinite", 3e37f, 1, 16, 4, 4},
        {"scale finite but its heights are not", 2, 1e36f, 16, 4, 4},
        {"grid beyond what the chunk's bytes can hold", 2, 1, 16384, 4, 4},
    };
    for (const Case& c : cases) {
        Grid g;
        g.cellSize = c.cell;
        g.heightScale = c.scale;
        g.gridSize = c.n;
        g.patchEdge = c.p;
        g.blockEdge = c.b;
        ChunkWriter w;
        TerrainChunkWriter t(w);
        t.Begin(g);
        // The heights are valid for a 16-point grid, so the refusal has to come from the INFO
        // values.
        t.Heights(std::vector<uint8_t>(256, 3));
        t.End();
        CapturedLog log;
        EXPECT_FALSE(ReadTerrainBytes(w)) << c.what;
        EXPECT_FALSE(IsTerrainPresent()) << c.what;
        // Exactly one message: once INFO is refused, the height data after it must not add a
        // warning of its own.
        EXPECT_EQ(log.Count(), 1u) << c.what << "\n" << log.All();
        EXPECT_TRUE(log.Contains("test.lvl")) << c.what;
        EXPECT_TRUE(log.Contains("INFO refused")) << c.what << "\n" << log.All();
        EXPECT_FLOAT_EQ(GetTerrainHeight(0, 0), -1000.0f);
    }
}

TEST_F(TerrainTest, ABlockShiftBeyondTheHeightRangeIsRefusedAndTheOtherBlocksStand) {
    const Grid g = GoldenGrid();
    std::vector<Block> blocks(16);
    for (Block& b : blocks) {
        b.shift = 1;
        b.base = 4;
    }
    // 71 and 255 lie above the limit, while block 7 takes exactly the largest shift allowed, so
    // both sides of the boundary are covered.
    blocks[5].shift = 71;
    blocks[6].shift = 255;
    blocks[7].shift = TerrainHeightField::kMaxBlockShift;
    ChunkWriter w;
    TerrainChunkWriter t(w);
    t.Begin(g);
    t.Heights(std::vector<uint8_t>(256, 255));
    t.Blocks(blocks);
    t.End();
    CapturedLog log;
    ASSERT_TRUE(ReadTerrainBytes(w));
    EXPECT_EQ(log.Count(), 1u) << log.All();
    // Both refused blocks share one message, which names the largest shift found.
    EXPECT_TRUE(log.Contains("HEXP: 2 block(s) refused (shift up to 255, at most 8)")) << log.All();
    const TerrainHeightField& f = TerrainHeightField::Get();
    // A refused block falls back to shift 0 and base 0, so byte 255 gives 127.5. Block 5 is the
    // second block of the second row, and its first point is (4, 4).
    EXPECT_FLOAT_EQ(f.GridHeight(4, 4), 255 * 0.5f);                  // block 5: shift 0, base 0
    EXPECT_FLOAT_EQ(f.GridHeight(8, 4), 255 * 0.5f);                  // block 6
    EXPECT_FLOAT_EQ(f.GridHeight(12, 4), ((255 << 8) + 4) * 0.5f);    // block 7: the largest shift stands
    EXPECT_FLOAT_EQ(f.GridHeight(0, 0), (510 + 4) * 0.5f);            // the rest as written
    // The highest sample comes from block 7: (65280 + 4) * 0.5 = 32642.
    EXPECT_FLOAT_EQ(f.GetHighestSample(), ((255 << 8) + 4) * 0.5f);
}

TEST_F(TerrainTest, SubChunksAreReadWithinTheirSizesAndCountsAreChecked) {
    Grid g = GoldenGrid();
    // Counts outside the tables' range are clamped, not refused: 40 textures become 16 and -3
    // decals become 0, and the terrain still loads.
    g.textureCount = 40;   // more than the tables hold
    g.decalCount = -3;
    ChunkWriter w;
    TerrainChunkWriter t(w);
    w.Begin("tern");
    // These two bytes unpack to a run of two nines. If they were used, GridHeight(0, 0) below
    // would not be 2.
    w.Chunk("HGT8", "\x81\x09", 2);   // before INFO: skipped
    t.Info(g);
    t.Info(GoldenGrid());             // a second INFO: ignored
    // A record takes 4 bytes, so the chunk ends after block 0. The other 15 blocks keep zero
    // records, and point (4, 0) in block 1 reads 0.
    w.Begin("HEXP").U8(1).U8(0).U16(4).End();   // one block record of 16
    // The size field promises 1000 bytes but a single one follows, so no foliage is kept and the
    // log names the chunk.
    w.Begin("FOLG").U32(1000).U8(1).End();      // counts more than it holds
    // One float fills the first texture scale; the entries after it stay 0.
    w.Begin("SCAL").Float(2.5f).End();
    w.Begin("CUTS");
    // Three cuts are announced and one follows. That one promises four planes but holds the four
    // floats of a single plane, so it is dropped and the cut count ends at 0.
    w.U32Chunk("INFO", 3);
    w.Begin("CUTR");
    w.Begin("INFO").U32(4).Float(1).Float(0).Float(0).Float(0).End();
    w.Begin("PLNS").Float(0).Float(1).Float(0).Float(0).End();   // one plane of four
    // These three calls close CUTR, CUTS and the root "tern" chunk, innermost first.
    w.End();
    w.End();
    w.End();
    CapturedLog log;
    ASSERT_TRUE(ReadTerrainBytes(w));
    const TerrainHeightField& f = TerrainHeightField::Get();
    EXPECT_EQ(f.GetTextureCount(), 16);
    EXPECT_EQ(f.GetDecalCount(), 0);
    EXPECT_FLOAT_EQ(f.textureScale[0], 2.5f);
    EXPECT_FLOAT_EQ(f.textureScale[1], 0.0f);
    EXPECT_FLOAT_EQ(f.GridHeight(0, 0), 2.0f);   // no heights read: byte 0, base 4, scale 0.5
    EXPECT_FLOAT_EQ(f.GridHeight(4, 0), 0.0f);                         // block 1 kept its zero record
    EXPECT_EQ(f.GetFoliageSize(), 0u);
    EXPECT_EQ(f.GetCutCount(), 0u);
    EXPECT_TRUE(log.Contains("FOLG"));
    EXPECT_TRUE(log.Contains("CUTR"));
}

}  // namespace
