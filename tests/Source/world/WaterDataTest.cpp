// The water's settings, surface patches, splashes and ocean as a level brings
// them: a "tern" chunk with its "WATR" and the water effect's "effect"
// record, read through the level reader in either order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterRender.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/WaterEffect.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/ChunkWriter.h"
#include "base/RandomGenerator.h"
#include "base/TerrainChunkWriter.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "support/ObjectWorldTest.h"
#include "support/RecordingRenderDevice.h"

namespace {

using Value = ChunkWriter::Value;
// NaN stands for any value that is not finite; it compares unequal to everything, so a plain range
// check can let it through.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Keys of the water settings.
constexpr uint32_t kScroll = 0x32741c32u, kRepeat = 0x713a7cc9u, kMap = 0x35a83d43u, kGrid = 0x009036ebu,
                   kStep = 0x807b1583u, kOcean = 0xa69c431au, kFlat = 0xa015e2ffu, kWindSpeed = 0x13901a72u,
                   kWindDir = 0x415e2b30u, kAmplitude = 0xd25ef90au, kColour = 0x5aa5a3bdu, kFade = 0x8f7cfa82u,
                   kFramesA = 0xc0311180u, kFramesC = 0xeac587acu;

// One property of the effect's record. A list of these may hold the same key twice, and they are
// written in list order, so the later one is read after the earlier.
struct Setting {
    uint32_t key;
    std::vector<Value> values;
};

// 4 x 4 cells of 10 m from -20 to 20 at level 3; cell (1, 2) dry, cells
// (0, 0) and (3, 0) marked for a surface patch.
TerrainChunkWriter::Water Pond(uint32_t detail = 1) {
    // A point's cell is its position plus the offset, divided by the cell size: x = -15 gives (-15
    // + 20) / 10 = 0.5, column 0. The splash and height tests choose their points by this.
    TerrainChunkWriter::Water w;
    w.cells = 4;
    w.cellSize = 10.0f;
    w.xOffset = w.zOffset = 20.0f;
    w.level = 3.0f;
    w.detail = detail;
    w.wetMap = {0x81, 0x18, 0x11, 0x11, 0x10, 0x11, 0x11, 0x11};
    return w;
}

class WaterLevel : public ObjectWorldTest {
protected:
    // The water starts empty and the device is open before the effects are created, so a level
    // read in a test body finds everything it hands data to.
    void SetUp() override {
        ObjectWorldTest::SetUp();
        OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
        ResetWater();
        CreateAllEffects();
    }
    void TearDown() override {
        // The last test destroys the effects itself as its level end, so they are destroyed here
        // only if they are still live.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        OvEffectObject::DestroyAll();
        DeletePlainRegions();
        TriggerRegionManager::Clear();
        // The water is freed while the device is still open, since its surface patches are render
        // primitives.
        FreeWater();
        CloseRenderDevice();
        ObjectWorldTest::TearDown();
    }

    // Writes a terrain chunk holding nothing but the water, with no grid or heights.
    static void WriteTerrain(ChunkWriter& w, const TerrainChunkWriter::Water& water) {
        TerrainChunkWriter t(w);
        w.Begin("tern");
        t.WaterChunk(water);
        t.End();
    }
    // The settings go inside the "SCOP" chunk, after the property that names the effect "Water".
    static void WriteEffect(ChunkWriter& w, const std::vector<Setting>& settings) {
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {Value("Water")});
        w.Begin("SCOP");
        for (const Setting& s : settings) w.Property(s.key, s.values.data(), s.values.size());
        w.End();
        w.End();
    }
    // One level file: the terrain and the settings in the order asked.
    bool Read(const TerrainChunkWriter::Water* water, const std::vector<Setting>* settings, bool settingsFirst = false) {
        // A null pointer leaves that part out of the level altogether. Settings that are present
        // but empty still write an effect record, and that is enough to finish the water.
        ChunkWriter w;
        w.Begin("ucfb");
        if (settingsFirst && settings != nullptr) WriteEffect(w, *settings);
        if (water != nullptr) WriteTerrain(w, *water);
        if (!settingsFirst && settings != nullptr) WriteEffect(w, *settings);
        w.End();
        // The bytes are moved into a member first, so the memory the level is read from outlives
        // this call.
        bytes_.push_back(w.Bytes());
        return ReadMemoryLevel(bytes_.back());
    }

    // Each level read by the test, kept until the fixture ends. When the outer vector grows, the
    // inner ones are moved and their buffers stay at the same address.
    std::vector<std::vector<uint8_t>> bytes_;
};

TEST_F(WaterLevel, SettingsInEitherOrderFinishTheWaterOnceScaledByTheDetailFactor) {
    // Holds good values followed by bad ones for the same key: the second scroll has a NaN, so the
    // whole pair is refused and 0.4, 0.2 stand. The fade is refused in the same way and keeps its
    // default of 0.2.
    const std::vector<Setting> settings = {
        {kScroll, {Value(0.4f), Value(0.2f)}}, {kRepeat, {Value(1.5f), Value(2.0f)}}, {kMap, {Value("tst_water")}},
        {kStep, {Value(99)}},                  {kColour, {Value(300), Value(128), Value(-4)}},
        {kFade, {Value(kNan), Value(0.5f)}},   // not finite: kept
        {kScroll, {Value(kNan), Value(1.0f)}},
    };
    for (const bool settingsFirst : {false, true}) {
        ResetWater();
        CapturedLog log;
        // A detail of 2 makes the factor F = 2, so that scaling twice, or not at all, gives a
        // different number from scaling once.
        TerrainChunkWriter::Water pond = Pond(2);
        pond.patches = {TerrainChunkWriter::FlatPatch(pond, 0, 0, 2), TerrainChunkWriter::FlatPatch(pond, 3, 0, 2)};
        ASSERT_TRUE(Read(&pond, &settings, settingsFirst));
        EXPECT_TRUE(IsWaterFinished());
        const WaterSettings& s = GetWaterSettings();
        EXPECT_EQ(s.mode, kWaterPatches);
        EXPECT_FLOAT_EQ(s.scrollU, 0.2f) << settingsFirst;   // divided by F = 2
        EXPECT_FLOAT_EQ(s.scrollV, 0.1f);
        EXPECT_FLOAT_EQ(s.repeatU, 3.0f);                    // multiplied by F
        EXPECT_EQ(s.rows, 32u);
        // The step of 99 is held to the 16 rows there are at that moment; the rows then grow by F
        // to 32, but the step does not follow.
        EXPECT_EQ(s.step, 16u);   // clamped to R before R is scaled
        EXPECT_EQ(s.firstMap, HashName("tst_water"));
        // The channels are clamped to 0..255: 300 becomes FF, 128 is 80 and -4 becomes 00, under a
        // full alpha.
        EXPECT_EQ(GetWaterRenderSettings().colour, 0xFFFF8000u);
        EXPECT_FLOAT_EQ(GetWaterRenderSettings().fadeA, 0.2f);
        int lines = 0;
        for (const char* want : {"water: mode 0, 15 wet cells, 2 surface patches"}) lines += log.Contains(want);
        EXPECT_EQ(lines, 1) << log.All();
        // A second record and a second "WATR" do not finish it again.
        log.Clear();
        ASSERT_TRUE(Read(nullptr, &settings));
        EXPECT_FALSE(log.Contains("water: mode")) << log.All();
        // The water is already finished, so the repeated record replaces the scaled 0.2 with its
        // raw 0.4.
        EXPECT_FLOAT_EQ(GetWaterSettings().scrollU, 0.4f);   // a later record is not scaled
    }
    // A "WATR" without settings keeps queryable water that is not finished.
    ResetWater();
    const TerrainChunkWriter::Water pond = Pond();
    ASSERT_TRUE(Read(&pond, nullptr));
    float h = 0;
    EXPECT_TRUE(GetWaterHeightAt(Vector3(-15, 0, -15), &h));
    EXPECT_FALSE(IsWaterFinished());
}

TEST_F(WaterLevel, SurfacePatchesAreMadeForMarkedCellsAndABrokenOneIsNamedAndSkipped) {
    TerrainChunkWriter::Water pond = Pond();
    pond.patches = {TerrainChunkWriter::FlatPatch(pond, 0, 0, 2), TerrainChunkWriter::FlatPatch(pond, 3, 0, 4)};
    ASSERT_TRUE(Read(&pond, nullptr));
    ASSERT_EQ(GetWaterPatchCount(), 2u);
    const pcRedPrimitive* p = FindWaterPatch(3, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type_, D3DPT_TRIANGLESTRIP);
    // Four divisions per side give 5 rows and 5 columns: 2 * 4 * 5 = 40 indices for the strips and
    // 2 * 3 = 6 to join them, 46 in all. A strip makes two triangles fewer than it has indices, so
    // 44.
    EXPECT_EQ(p->indexCount_, 2u * 4 * 5 + 2 * 3);   // 2 (rows - 1) columns + 2 (rows - 2)
    EXPECT_EQ(p->primitiveCount_, p->indexCount_ - 2);
    // Cell (3, 0) starts at x = -20 + 3 * 10 = 10, and in z runs from -20 to -10.
    EXPECT_FLOAT_EQ(p->boundsMin_[0], 10.0f);
    EXPECT_FLOAT_EQ(p->boundsMax_[2], -10.0f);
    EXPECT_EQ(FindWaterPatch(1, 0), nullptr);

    struct Case {
        // Serves both as the case's name and as the text the log has to contain.
        const char* what;
        void (*spoil)(TerrainChunkWriter::SurfacePatch&);
    } cases[] = {
        {"fewer than 3 indices", [](TerrainChunkWriter::SurfacePatch& q) { q.indices.resize(2); }},
        {"an index at or past the vertex count", [](TerrainChunkWriter::SurfacePatch& q) { q.indices[4] = 9; }},
        {"box cut short or not finite", [](TerrainChunkWriter::SurfacePatch& q) { q.box[3] = kNan; }},
    };
    for (const Case& c : cases) {
        ResetWater();
        TerrainChunkWriter::Water bad = Pond();
        bad.patches = {TerrainChunkWriter::FlatPatch(bad, 0, 0, 2), TerrainChunkWriter::FlatPatch(bad, 3, 0, 2)};
        // Only the first patch is spoiled. With 2 divisions it has 3 x 3 = 9 vertices, so the
        // index 9 in the second case is the lowest one that is out of range.
        c.spoil(bad.patches[0]);
        CapturedLog log;
        ASSERT_TRUE(Read(&bad, nullptr)) << c.what;
        EXPECT_EQ(GetWaterPatchCount(), 1u) << c.what;
        EXPECT_EQ(FindWaterPatch(0, 0), nullptr) << c.what;
        EXPECT_NE(FindWaterPatch(3, 0), nullptr) << c.what;
        // No settings are read here, so the water is not finished and logs no summary; the refusal
        // has to be the only line.
        EXPECT_EQ(log.Count(), 1u) << log.All();
        EXPECT_TRUE(log.Contains("cell (0, 0)")) << log.All();
        EXPECT_TRUE(log.Contains(c.what)) << log.All();
    }
}

TEST_F(WaterLevel, SplashesAreRefusedOffTheWaterAndExpireUnlessCountedFresh) {
    const TerrainChunkWriter::Water pond = Pond();
    // An empty list, not a null pointer: the effect record is still written and the water gets
    // finished.
    const std::vector<Setting> none;
    ASSERT_TRUE(Read(&pond, &none));
    ResetWaterSplashRequests();
    // (-5 + 20) / 10 = 1.5 and (5 + 20) / 10 = 2.5, which is column 1, row 2.
    AddWaterSplash(Vector3(-5, 7, 5), 2.0f, 0.5f);                     // dry cell (1, 2)
    AddMovingWaterSplash(Vector3(-15, 7, -15), Vector3(0, 0, 0), 2.0f, 0.5f);   // no velocity
    EXPECT_EQ(GetWaterSplashCount(), 0);
    AddMovingWaterSplash(Vector3(-15, 7, -15), Vector3(10, -5, 0), 2.0f, 0.5f);
    ASSERT_EQ(GetWaterSplashCount(), 1);
    const WaterSplash& moving = GetWaterSplashes()[0];
    // A moving splash is placed where its source will be: -15 + 10 * 0.03 = -14.7. The height
    // ignores both the given 7 and the falling velocity and takes the water level, 3.
    EXPECT_NEAR(moving.position.x, -14.7f, 1e-5f);   // 0.03 s ahead, at W
    EXPECT_FLOAT_EQ(moving.position.y, 3.0f);
    EXPECT_FLOAT_EQ(moving.position.z, -15.0f);
    EXPECT_EQ(moving.kind, 1);
    EXPECT_EQ(moving.fresh, 1);
    for (int i = 0; i < 120; ++i) AddWaterSplash(Vector3(-15, 0, -15 + i * 0.1f), 5.0f, 0.25f);
    // The list stops at its limit, and the splashes asked for beyond it do not make it grow.
    EXPECT_EQ(GetWaterSplashCount(), kMaxWaterSplashes);
    // Requests are counted whether or not they give a splash: 2 refused, 1 moving and 120 in the
    // loop.
    EXPECT_EQ(GetWaterSplashRequests().count, 123u);

    // The first expiry clears the fresh bytes; a splash counted fresh again survives the next one.
    ExpireWaterSplashes();
    EXPECT_EQ(GetWaterSplashCount(), kMaxWaterSplashes);
    // Any value other than 0 counts as fresh, so 1 and 2 both survive. The survivors are then
    // found at indices 0 and 1, so the list is closed up after each expiry.
    GetWaterSplashes()[5].fresh = 1;
    GetWaterSplashes()[50].fresh = 2;
    ExpireWaterSplashes();
    EXPECT_EQ(GetWaterSplashCount(), 2);
    // Past its end a fresh splash goes too.
    GetWaterSplashes()[0].end = -1.0f;
    // The previous expiry cleared the fresh bytes again, so both are set here; this leaves the
    // passed end time as the only difference between the two splashes.
    GetWaterSplashes()[0].fresh = 1;
    GetWaterSplashes()[1].fresh = 1;
    ExpireWaterSplashes();
    EXPECT_EQ(GetWaterSplashCount(), 1);

    // Ocean water keeps no splashes.
    ResetWater();
    const std::vector<Setting> ocean = {{kOcean, {Value(1)}}};
    ASSERT_TRUE(Read(&pond, &ocean));
    AddWaterSplash(Vector3(-15, 0, -15), 5.0f, 0.25f);
    EXPECT_EQ(GetWaterSplashCount(), 0);
}

TEST_F(WaterLevel, AnOceanFromAFixedRandomStateGivesTheSameHeightsAndNoWindAStillSea) {
    const TerrainChunkWriter::Water pond = Pond();
    const std::vector<Setting> ocean = {{kOcean, {Value(1)}},
                                        {kGrid, {Value(8), Value(8)}},
                                        {kWindSpeed, {Value(12.0f)}},
                                        {kWindDir, {Value(3.0f), Value(4.0f)}},
                                        {kAmplitude, {Value(0.02f)}}};
    const uint32_t kept = g_GameRandom.GetState();
    // The wave heights depend on the game's random state, so it is fixed while the level is read;
    // the pinned values below hold only for 1234.
    g_GameRandom.SetState(1234);
    const bool read = Read(&pond, &ocean);
    const uint32_t stepped = g_GameRandom.GetState();
    // Put back before the assertion, so a failed read cannot leave the fixed state behind.
    g_GameRandom.SetState(kept);   // later tests draw from the state they expect
    ASSERT_TRUE(read);
    // The shared generator moves by two steps in total, although the grid has 64 entries, so
    // reading an ocean disturbs later draws by a fixed amount.
    EXPECT_EQ(stepped, RandomGenerator::Step(RandomGenerator::Step(1234)));   // stepped twice, once
    ASSERT_EQ(GetWaterSettings().mode, kWaterOcean);
    // The direction (3, 4) is normalised: its length is 5, so x becomes 0.6.
    EXPECT_FLOAT_EQ(GetWaterSettings().windX, 0.6f);
    ASSERT_NE(GetOceanGrid(), nullptr);
    UpdateWaterWaves(1.5f);
    EXPECT_FLOAT_EQ(GetWaterBob(), 0.0f);
    const Complex* h = GetOceanGrid();
    // Pinned heights of the 8 x 8 grid at 1.5 s (rows 0 and 5, columns 0, 3, 6).
    const float golden[6] = {-0.34285003f, 1.5508506f, 0.11711168f, -0.74055076f, 0.11389705f, 1.0514632f};
    // Each index is row * 8 + column, so row 5 gives 40, 43 and 46.
    const int at[6] = {0, 3, 6, 40, 43, 46};
    float total = 0;
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(std::isfinite(h[i].re)) << i;
        total += std::fabs(h[i].re);
    }
    EXPECT_GT(total, 0.0f);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(h[at[i]].re, golden[i], 1e-4f) << at[i];
    // The sink plane 20 above the surface.
    EXPECT_NE(FindRegionById(HashName("water_sink_region")), nullptr);
    // The water level of 3 plus 20.
    EXPECT_FLOAT_EQ(GetWaterSinkHeight(), 23.0f);

    // Both grid sizes 12 and 512 are refused with the same message and fall back to surface
    // patches, though 512 is a power of two: it is refused for its size. The windless case raises
    // the amplitude to 1, so that a still sea cannot be put down to a small amplitude.
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        int mode;
    } cases[] = {
        {"no wind", {{kOcean, {Value(1)}}, {kGrid, {Value(8), Value(8)}}, {kAmplitude, {Value(1.0f)}}}, kWaterOcean},
        {"grid of 12", {{kOcean, {Value(1)}}, {kGrid, {Value(12), Value(8)}}}, kWaterPatches},
        {"grid of 512", {{kOcean, {Value(1)}}, {kGrid, {Value(512), Value(8)}}}, kWaterPatches},
        {"flat", {{kFlat, {Value(1)}}}, kWaterFlat},
    };
    for (const Case& c : cases) {
        ResetWater();
        CapturedLog log;
        const uint32_t kept = g_GameRandom.GetState();
        ASSERT_TRUE(Read(&pond, &c.settings)) << c.what;
        g_GameRandom.SetState(kept);
        EXPECT_EQ(GetWaterSettings().mode, c.mode) << c.what;
        EXPECT_EQ(log.Contains("not a power of two"), c.mode == kWaterPatches) << c.what;
        if (c.mode != kWaterOcean) continue;
        UpdateWaterWaves(2.0f);
        // Compared with exactly 0, not within a tolerance: without wind no wave may contribute at
        // all.
        for (int i = 0; i < 64; ++i) EXPECT_EQ(GetOceanGrid()[i].re, 0.0f) << c.what;
    }
}

TEST_F(WaterLevel, FrameListsAndColoursAreCheckedAndTheLevelEndFreesTheWater) {
    const TerrainChunkWriter::Water pond = Pond();
    // The first list asks for 60 frames, the second for none, and the third has a NaN as its rate.
    // Only the first is usable, and it is cut to the limit of 50; the other two stay empty.
    const std::vector<Setting> settings = {
        {kFramesA, {Value("tst_wave"), Value(60), Value(6.0f)}},
        {kFramesC, {Value("tst_norm"), Value(0), Value(6.0f)}},
        {0x11d65039u, {Value("tst_b"), Value(3), Value(kNan)}},
        {kColour, {Value(10), Value(20)}},   // too few numbers: kept
    };
    CapturedLog log;
    ASSERT_TRUE(Read(&pond, &settings));
    const WaterRenderSettings& r = GetWaterRenderSettings();
    EXPECT_EQ(r.listA.count, kMaxWaterFrames);
    EXPECT_EQ(r.listA.frames[0], HashName("tst_wave0"));
    // Frame names are the base name plus a number counted from 0, so the last of 50 ends in 49.
    EXPECT_EQ(r.listA.frames[49], HashName("tst_wave49"));
    EXPECT_EQ(r.listB.count, 0u);
    EXPECT_EQ(r.listC.count, 0u);
    EXPECT_EQ(r.colour, 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains("keeps its first 50")) << log.All();
    uint32_t f = 0, next = 0;
    float blend = 0;
    // At 6 frames a second this time is 8.5 + 50 = 58.5 frames in. One full round of 50 drops out,
    // leaving halfway between frames 8 and 9.
    GetWaterFrame(r.listA, 8.5f / 6.0f + 50.0f / 6.0f, &f, &next, &blend);
    EXPECT_EQ(f, 8u);
    EXPECT_EQ(next, 9u);
    EXPECT_NEAR(blend, 0.5f, 1e-3f);

    ASSERT_TRUE(HasWater());
    // Destroying the effects is what frees the water here; FreeWater is not called until TearDown,
    // which then finds no live effects to destroy.
    DestroyAllEffects();   // the level's end
    EXPECT_FALSE(HasWater());
    EXPECT_EQ(GetWaterPatchCount(), 0u);
}

}  // namespace
