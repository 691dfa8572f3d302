// The level's sky chunk through its reader: view and fog settings, the dome's
// layers and effects, the star field and the sky-object classes; refused
// and clamped records; the dome's drawing on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/SkyRenderServices.h"
#include "Source/world/PropSettings.h"
#include "Source/world/SkyDome.h"
#include "Source/world/SkyObjects.h"
#include "Source/world/SkyStars.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/TestRedModels.h"

namespace {

// Feeds small level chunks, written in memory, to the sky reader and checks the global state it
// leaves behind. The tests describe their records with nested callbacks, ReadSky wraps these in a
// chunk and passes it to ReadSkyChunk, and the results come back through getters such as
// GetLevelSceneSettings and SkyDome::Get. That state outlives a single read, so the fixture resets
// the settings and the dome before a test and clears the dome after it. Log lines are checked
// where input is dropped or cut to a limit. The last test also renders the dome and inspects the
// recorded device calls.
constexpr uint32_t kView = 0x06C0D3E6u, kDome = 0x185AB6C2u, kSkyObject = 0xB7E0C3F5u;
constexpr uint32_t kLayer = 0x82681057u, kStars = 0x622B0026u;

using Values = std::vector<ChunkWriter::Value>;

// A "sky_" chunk: its header, then what `body` writes.
bool ReadSky(const std::function<void(ChunkWriter&)>& body) {
    ChunkWriter w;
    w.Begin("sky_");
    w.U32Chunk("INFO", 0);
    body(w);
    w.End();
    // The bytes are held in a local declared before the stream and the chunk. Locals are destroyed
    // in reverse order, so the buffer outlives both readers opened on it.
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    // A chunk that fails to open and a chunk the reader refuses both come back as false, so a
    // failed ASSERT_TRUE does not tell the two apart.
    if (!chunk.Open(stream, "test.lvl")) return false;
    return ReadSkyChunk(chunk);
}

void Record(ChunkWriter& w, uint32_t key, const Values& v) { w.Property(key, v.data(), v.size()); }

// A record with a scope.
void Scope(ChunkWriter& w, uint32_t key, const std::function<void(ChunkWriter&)>& body) {
    // On disk a scope is a record with no values followed directly by a "SCOP" chunk. The order
    // matters: the key has to stand before the chunk that holds its contents.
    Record(w, key, {});
    w.Begin("SCOP");
    body(w);
    w.End();
}

class SkyChunk : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        // The base colour is opaque black, so the fog colour expected later can come from nothing
        // but the record.
        ResetLevelSceneSettings(0xFF000000u);
        ResetPropSettings();
        SkyDome::Reset();
    }
    void TearDown() override {
        // The dome is cleared and released before the base class tears down, while the fixture's
        // device is still up.
        SkyDome::Clear();
        SkyDome::Release();
        RenderDeviceFixture::TearDown();
    }
};

TEST_F(SkyChunk, ViewSettingsSetTheLevelsRangesAndFog) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(ReadSky([&](ChunkWriter& w) {
        Scope(w, kView, [&](ChunkWriter& v) {
            // One value spreads into a pair: 1000 gives a minimum of 500 and a maximum of 1500.
            Record(v, 0x01192B7Bu, {1000.0f});                      // far-scene end, one value
            // With three values the second and third are centres of ranges 100 to either side: 300
            // gives 200 to 400, and 600 gives 500 to 700. The 7 appears in none of the checked
            // fields; the near clip reads 0.5.
            Record(v, 0x50551C9Au, {7.0f, 300.0f, 600.0f});         // scene ranges, three values
            // Channels are clamped to 0..255 before packing: 300 becomes FF, -5 becomes 00 and 128
            // becomes 80. With full alpha in front that is 0xFFFF0080.
            Record(v, 0x023B1FCEu, {300.0f, -5.0f, 128.0f});        // fog colour
            Record(v, 0xCF49A8D4u, {80.0f, 400.0f});                // fog range
            // One NaN is enough to drop the record, so secondFogStart below must still be 0.
            Record(v, 0xD6C706F2u, {nan, 20.0f});                   // not finite: ignored
            Record(v, 0xB1BFDD49u, {0.0f});                         // props hidden
            Record(v, 0xB1BFDD49u, {1.0f});                         // ... and not shown again
            Record(v, 0xC15D0860u, {2.7f});                         // scene flag
            // The nested scope repeats the fog range key with 1 and 2. If it leaked into the
            // single view, fogStart would read 1 instead of 80.
            Scope(v, 0x23E10337u, [](ChunkWriter& s) { Record(s, 0xCF49A8D4u, {1.0f, 2.0f}); });   // split views only
        });
    }));
    const LevelSceneSettings& s = GetLevelSceneSettings();
    EXPECT_FLOAT_EQ(s.farSceneEndMin, 500.0f);
    EXPECT_FLOAT_EQ(s.farSceneEndMax, 1500.0f);
    EXPECT_FLOAT_EQ(s.nearClip, 0.5f);
    EXPECT_FLOAT_EQ(s.farSceneStartMin, 200.0f);
    EXPECT_FLOAT_EQ(s.farSceneStartMax, 400.0f);
    EXPECT_FLOAT_EQ(s.nearFarClipMin, 500.0f);
    EXPECT_FLOAT_EQ(s.nearFarClipMax, 700.0f);
    EXPECT_EQ(s.fogColor, 0xFFFF0080u);
    EXPECT_FLOAT_EQ(s.fogStart, 80.0f) << "the split-view scope is not applied to one view";
    EXPECT_FLOAT_EQ(s.fogEnd, 400.0f);
    EXPECT_FLOAT_EQ(s.secondFogStart, 0.0f);
    EXPECT_FALSE(ArePropsShown());
    EXPECT_TRUE(GetSceneFlag());

    struct Ranges {
        Values values;
        float expected[5];
    };
    // The number of values decides their meaning. Four are the two ranges alone and the near clip
    // reads 0.5; five put the near clip first, here 0.6, and move the ranges along by one. Both
    // rows go through the same settings, with no reset in the loop.
    const Ranges table[] = {{{0.6f, 70.0f, 250.0f, 110.0f}, {0.5f, 0.6f, 70.0f, 250.0f, 110.0f}},
                            {{0.6f, 70.0f, 250.0f, 110.0f, 450.0f}, {0.6f, 70.0f, 250.0f, 110.0f, 450.0f}}};
    for (const Ranges& r : table) {
        ASSERT_TRUE(ReadSky([&](ChunkWriter& w) { Scope(w, kView, [&](ChunkWriter& v) { Record(v, 0x50551C9Au, r.values); }); }));
        const LevelSceneSettings& t = GetLevelSceneSettings();
        const float got[5] = {t.nearClip, t.farSceneStartMin, t.farSceneStartMax, t.nearFarClipMin, t.nearFarClipMax};
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(got[i], r.expected[i]) << r.values.size() << " values, " << i;
    }
}

TEST_F(SkyChunk, TheDomeKeepsTenLayersAndItsStars) {
    // The capture has to exist before the read, because the messages checked below are logged
    // during it.
    CapturedLog log;
    ASSERT_TRUE(ReadSky([](ChunkWriter& w) {
        Scope(w, kDome, [](ChunkWriter& d) {
            for (int i = 0; i < 11; ++i)
                Scope(d, kLayer, [i](ChunkWriter& l) {
                    Record(l, 0x2A6D8591u, {"tst_skydome"});
                    if (i == 0) {
                        // The first value is the speed in turns per second and the other three are
                        // the axis. The length of 2 must be normalised away, which the check for
                        // spinAxis.y == 1 proves.
                        Record(l, 0x32048FBAu, {0.01f, 0.0f, 2.0f, 0.0f});   // spin about y, unnormalised
                        // This is the layer's height; it also makes the layer a fixed-height one,
                        // as the fixedHeight check shows.
                        Record(l, 0x14C8D3CAu, {40.0f});
                        // The last two values are the shortest and longest pause. A longest pause
                        // of 2 lies below the shortest of 5 and is raised to 5; the next record
                        // leaves it out and gets 5 as well.
                        Record(l, 0x6E6E8D54u, {"tst_smoke", "hp_top", 5.0f, 2.0f});
                        Record(l, 0x6E6E8D54u, {"tst_smoke", "hp_top", 5.0f});
                    }
                });
            Record(d, 0x8A81DE8Bu, {300.0f, 100.0f, -4.0f});
            Scope(d, kStars, [](ChunkWriter& s) { Record(s, 0x836BDE54u, {1000.0f}); });
        });
    }));
    const SkyDome* dome = SkyDome::Get();
    ASSERT_NE(dome, nullptr);
    EXPECT_EQ(dome->layerCount, 10);
    EXPECT_TRUE(log.Contains("an eleventh dome layer"));
    EXPECT_TRUE(log.Contains("sky: 10 dome layers, 1000 stars, 0 sky object classes"));
    const SkyDomeLayer& l = dome->layers[0];
    EXPECT_EQ(l.model, HashName("tst_skydome"));
    EXPECT_FLOAT_EQ(l.spinAxis.y, 1.0f);
    EXPECT_TRUE(l.fixedHeight);
    ASSERT_EQ(l.effectCount, 2);
    EXPECT_FLOAT_EQ(l.effects[0].minPause, 5.0f);
    EXPECT_FLOAT_EQ(l.effects[0].maxPause, 5.0f) << "a maximum below the minimum is raised to it";
    EXPECT_FLOAT_EQ(l.effects[1].maxPause, 5.0f);
    // The record's first value lands in byte 2 and its last in byte 0, so the stored order is the
    // reverse of the written one. The clamp turns 300 into 255 and -4 into 0.
    EXPECT_EQ(dome->colour[2], 255);
    EXPECT_EQ(dome->colour[1], 100);
    EXPECT_EQ(dome->colour[0], 0);
    // A layer spinning 0.01 turns a second is back where it started after 100 s.
    const Matrix4 start = SkyLayerMatrix(l, Vector3(0, 2, 0), 0.0);
    // After 25 s at 0.01 turns a second the layer has made a quarter turn, so the cosine term
    // m[0][0] is 0. Comparing m[0][2] as well after a whole turn covers the sine term.
    const Matrix4 quarter = SkyLayerMatrix(l, Vector3(0, 2, 0), 25.0);
    const Matrix4 whole = SkyLayerMatrix(l, Vector3(0, 2, 0), 100.0);
    EXPECT_NEAR(quarter.m[0][0], 0.0f, 1e-3f);
    EXPECT_NEAR(whole.m[0][0], start.m[0][0], 1e-3f);
    EXPECT_NEAR(whole.m[0][2], start.m[0][2], 1e-3f);
    EXPECT_FLOAT_EQ(start.m[3][1], 2.0f) << "a follow factor of 1 keeps a fixed-height layer at the eye";
    // Work on a copy, so the layer held by the dome keeps its own follow factor. The height then
    // runs from 40 towards the eye at 2: 40 + 0.5 * (2 - 40) = 21.
    SkyDomeLayer half = l;
    half.follow = 0.5f;
    EXPECT_FLOAT_EQ(SkyLayerMatrix(half, Vector3(0, 2, 0), 0.0).m[3][1], 21.0f) << "half way to its height";
}

TEST_F(SkyChunk, StarsFillTheirBinsAndTakeTheirColours) {
    int counts[SkyStars::kBins];
    SkyStars::BinCounts(1000, counts);
    int total = 0;
    for (int b = 0; b < SkyStars::kBins; ++b) {
        total += counts[b];
        // The three groups of bins have different shares. For 1000 stars the lower bounds add up
        // to 16 * 31 + 16 * 22 + 4 * 33 = 980, so 20 bins must take one star more for the total to
        // come out exactly.
        const int low = b < 16 ? 31 : b < 32 ? 22 : 33;
        EXPECT_GE(counts[b], low) << b;
        EXPECT_LE(counts[b], low + 1) << b;
    }
    EXPECT_EQ(total, 1000);

    SkyStars stars;
    stars.dimLevel = 0.2f;
    uint8_t c[4];
    stars.StarColour(0.46f, 0.5f, c);   // t = (0.46 / 0.92)^3 = 0.125
    // The colour blends from dimLevel up to full: 0.875 * 0.2 + 0.125 = 0.3, and 0.3 * 255 = 76.5
    // is cut to 76 by the cast, not rounded.
    EXPECT_EQ(c[1], static_cast<uint8_t>((0.875f * 0.2f + 0.125f) * 255.0f));
    stars.StarColour(0.95f, 0.5f, c);
    EXPECT_EQ(c[1], 255) << "a brightness draw above 1 - 0.08 is full bright";

    CapturedLog log;
    ASSERT_TRUE(ReadSky([](ChunkWriter& w) {
        Scope(w, kDome, [](ChunkWriter& d) {
            Scope(d, kStars, [](ChunkWriter& s) {
                // More stars than kMaxStars are cut to that limit with a log line, and the read
                // still succeeds.
                Record(s, 0x836BDE54u, {70000.0f});
                Record(s, 0x69BF5463u, {7.0f});
            });
        });
    }));
    const SkyStars* field = SkyDome::Get()->stars;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->count, SkyStars::kMaxStars);
    EXPECT_TRUE(log.Contains("70000 stars asked for"));
    // A field generated by hand from the same count and seed must match the loaded one. This shows
    // that the second record is the seed and that generation depends on nothing left over from
    // earlier calls.
    SkyStars again;
    again.count = field->count;
    again.seed = 7;
    again.Generate();
    for (int b = 0; b < SkyStars::kBins; ++b) {
        // The sizes must agree before the inner loop, since it indexes both bins by the length of
        // one of them.
        ASSERT_EQ(again.Bin(b).size(), field->Bin(b).size());
        // The step of 97 takes a sample from each bin instead of comparing every star. Positions
        // are compared exactly because equal seeds must give equal floats.
        for (size_t i = 0; i < again.Bin(b).size(); i += 97) {
            EXPECT_EQ(again.Bin(b)[i].x, field->Bin(b)[i].x);
            EXPECT_GE(field->Bin(b)[i].y, 0.0f);
        }
    }
}

TEST_F(SkyChunk, SkyObjectClassesAreLimitedAndTheirCopiesFade) {
    CapturedLog log;
    ASSERT_TRUE(ReadSky([](ChunkWriter& w) {
        for (int i = 0; i < 11; ++i)
            Scope(w, kSkyObject, [](ChunkWriter& o) {
                Record(o, 0x2A6D8591u, {"tst_crate"});
                // 300 copies are asked for; the class is expected to hold kMaxCopies.
                Record(o, 0x307926C1u, {300.0f});
                Record(o, 0x2EB31462u, {1.0e6f});   // far: nothing leaves the circle
            });
    }));
    EXPECT_EQ(GetSkyObjectClassCount(), kMaxSkyObjectClasses);
    EXPECT_TRUE(log.Contains("an eleventh sky-object class"));
    EXPECT_TRUE(log.Contains("sky: 0 dome layers, 0 stars, 10 sky object classes"));
    SkyObjectClass* c = GetSkyObjectClass(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, SkyObjectClass::kMaxCopies);
    // Copies start at 0.8 to 1.0 of their lifetime of 1000: all start fading within 200 s.
    std::vector<bool> faded(c->copies.size(), false);
    // 2010 steps of 0.1 s make 201 s, just past the 200 s that the youngest copy needs to get from
    // 0.8 to the end of its 1000 s lifetime.
    for (int step = 0; step < 2010; ++step) {
        c->Run(0.1f);
        // The flag latches: a negative fade at one step is enough, whatever the copy does
        // afterwards.
        for (size_t i = 0; i < faded.size(); ++i) faded[i] = faded[i] || c->copies[i].fade < 0.0f;
    }
    for (size_t i = 0; i < faded.size(); ++i) EXPECT_TRUE(faded[i]) << i;
}

// The dome's drawing: the stars' points go out at once between the first
// layer and the others; a first-layer pass (0x400000) ends there, before the
// particle flush and the far scene.
TEST_F(SkyChunk, AFirstLayerPassDrawsTheFirstLayerAndTheStarsAlone) {
    ASSERT_NE(LoadTestRedModel("tst_sky_inner", Vector3(-1, -1, -1), Vector3(1, 1, 1)), nullptr);
    ASSERT_NE(LoadTestRedModel("tst_sky_outer", Vector3(-2, -2, -2), Vector3(2, 2, 2)), nullptr);
    ASSERT_TRUE(ReadSky([](ChunkWriter& w) {
        Scope(w, kDome, [](ChunkWriter& d) {
            Scope(d, kLayer, [](ChunkWriter& l) { Record(l, 0x2A6D8591u, {"tst_sky_inner"}); });
            Scope(d, kLayer, [](ChunkWriter& l) { Record(l, 0x2A6D8591u, {"tst_sky_outer"}); });
            Scope(d, kStars, [](ChunkWriter& s) {
                Record(s, 0x836BDE54u, {1000.0f});
                Record(s, 0x69BF5463u, {7.0f});
            });
        });
    }));
    SkyDome* dome = SkyDome::Get();
    ASSERT_NE(dome, nullptr);
    RedCamera camera;   // at the origin, looking along the horizon
    camera.SetMatrix(Matrix4::Identity());
    SetCurrentCamera(&camera);
    RedParticleRenderer::Startup();
    const auto points = [this](size_t from) {
        size_t n = 0;
        // A primitive type of 1 is a point list in Direct3D, and rfind with position 0 is a plain
        // prefix test. Layer models drawn as triangles are therefore not counted as stars.
        for (const std::string& line : LinesSince(from)) n += line.rfind("DrawPrimitive(1, ", 0) == 0 ? 1 : 0;
        return n;
    };
    struct Pass {
        uint32_t flags;
        // A first-layer pass must leave the waiting particle batch open (1), while a full pass
        // flushes it (0).
        int batchesLeft;
    } passes[] = {{0x400000, 1}, {0, 0}};
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.flags);
        // Each pass opens its own batch with one particle, so there is something for Render to
        // flush or to leave alone.
        ASSERT_NE(RedParticleRenderer::BeginBatch(HashName("tst_spark"), RedParticleRenderer::kBlended, 0), nullptr);
        ASSERT_TRUE(RedParticleRenderer::AddParticle(0, Vector3(0, 0, -5), 0xFFFFFFFFu, 1.0f, 0, 0xFFFF0000u,
                                                     Vector3(1, 0, 0), Vector3(0, 1, 0)));
        BeginScene();
        // Remember where the call log stands, so that the count covers this Render and not the
        // pass before it.
        const size_t from = Device()->CallLines().size();
        dome->Render(p.flags);
        EXPECT_GT(points(from), 0u) << "the stars near the horizon are drawn";
        EXPECT_EQ(RedParticleRenderer::GetOpenBatchCount(), p.batchesLeft) << "the particles are flushed after the layers";
        EndScene();
        // The first pass leaves its batch open. Flushing it here lets the second pass start from
        // none.
        RedParticleRenderer::Flush();
    }
    RedParticleRenderer::Shutdown();
    // The camera is a local variable, so the global pointer to it is dropped before it goes out of
    // scope.
    SetCurrentCamera(nullptr);
    ClearModelTable();
}

}  // namespace
