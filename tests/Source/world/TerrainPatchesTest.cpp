// The terrain's render patches through the level's terrain chunk: the
// terrain reader hands "PCHS" to the patch reader, DrawTerrain culls and
// submits them, the terrain shader picks its techniques; broken records are
// refused one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/TerrainRender.h"
#include "base/NameHash.h"
#include "base/TerrainPatchWriter.h"
#include "support/CapturedLog.h"
#include "Source/world/TerrainFixture.h"

namespace {

// A terrain of N points per side, patch edge P, cell U, three layers whose
// weights overlap everywhere (every patch uses all three).
struct TerrainSpec {
    // The defaults give (16 / 4) squared = 16 patches of 4 x 4 cells, the count that most tests
    // here expect; changing n or p changes those totals.
    int n = 16;
    int p = 4;
    float cell = 2.0f;
    uint8_t axis = 0;
    bool patchesFirst = false;   // PCHS before INFO
    // Runs on the finished patches just before they are written, so a case can spoil one record
    // while the rest stay as the builder made them. Left empty, nothing is altered.
    std::function<void(TerrainPatchWriter::Patches&)> damage;
};

// Builds one terrain in memory and sends it through the level's terrain reader, returning the
// reader's own result. A refused patch does not make this false: the damage cases assert true here
// and then look at the statistics.
bool LoadPatchedTerrain(const TerrainSpec& spec) {
    TerrainChunkWriter::Grid g;
    g.gridSize = static_cast<int16_t>(spec.n);
    g.patchEdge = static_cast<int16_t>(spec.p);
    g.blockEdge = 4;
    g.cellSize = spec.cell;
    g.heightScale = 1.0f / 64.0f;
    g.textureCount = 3;
    const int n = spec.n;
    std::vector<float> h(static_cast<size_t>(n) * n);
    std::vector<std::vector<uint8_t>> weights(3, std::vector<uint8_t>(h.size()));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(j) * n + i;
            // Heights repeat 0, 0.25, 0.5, 0.75, 1 along x. With a height scale of 1/64 each is a
            // whole number of steps (0.25 is 16), so encoding loses nothing to rounding.
            h[k] = 0.25f * static_cast<float>(i % 5);
            // No weight is ever 0: the second layer varies from 10 to 40 along i and the third
            // likewise along j. That is what makes every patch need all three layers, and so the
            // fixed number of passes the tests count.
            weights[0][k] = 200;
            weights[1][k] = static_cast<uint8_t>(10 + 10 * (i % 4));
            weights[2][k] = static_cast<uint8_t>(10 + 10 * (j % 4));
        }
    TerrainPatchWriter::Source src;
    src.gridSize = n;
    src.patchEdge = spec.p;
    src.cellSize = spec.cell;
    src.heightScale = g.heightScale;
    // The source holds only pointers to the heights and weights, so both vectors have to stay
    // alive and unresized until Build returns.
    src.heights = &h;
    src.weights = &weights;
    src.layerCount = 3;
    TerrainPatchWriter::Patches patches = TerrainPatchWriter::Build(src);
    if (spec.damage) spec.damage(patches);

    ChunkWriter w;
    TerrainChunkWriter t(w);
    // This branch opens the terrain chunk by hand, because the patches have to land in it ahead of
    // the INFO that supplies the grid's numbers.
    if (spec.patchesFirst) {
        w.Begin("tern");
        TerrainPatchWriter::Write(w, patches);
        t.Info(g);
    } else {
        t.Begin(g);
    }
    const TerrainChunkWriter::Encoded e = TerrainChunkWriter::Encode(g, h);
    t.Heights(e.bytes);
    t.Blocks(e.blocks);
    std::vector<TerrainChunkWriter::Layer> layers(3);
    // Only the first layer takes the axis under test. Its 0.125 is what the axis test sees as a
    // plane component of 1 / 0.125 = 8.
    layers[0] = {0.125f, spec.axis, "tst_grass", ""};
    layers[1] = {0.25f, 0, "tst_dirt", ""};
    layers[2] = {0.5f, 0, "tst_rock", ""};
    if (!spec.patchesFirst) TerrainPatchWriter::Write(w, patches);   // before the layers: read after them
    t.Layers(layers, "tst_detail");
    t.End();
    return ReadTerrainBytes(w);
}

class TerrainPatches : public RenderDeviceFixture {
protected:
    // Starts the device, then changes only the terrain detail by reading the current video
    // settings, editing the copy and setting it back, so the other settings keep their values.
    void StartOn(const RecordingProfile& profile, uint32_t terrainDetail = 1) {
        Start(profile);
        VideoSettings v = GetVideoSettings();
        v.terrainDetail = terrainDetail;
        SetVideoSettings(v);
    }
    // Undoes what LookFrom and the loads leave in global state before the base class closes the
    // device. One test also calls this between device profiles, so it has to stand being run more
    // than once in a test.
    void TearDown() override {
        SetInScenePass(false);
        SetCurrentCamera(nullptr);
        ResetDrawQueues();
        ResetTerrain();
        UnloadTerrainData();
        RenderDeviceFixture::TearDown();
    }
    // A camera at `eye` looking along `forward` (y up unless looking straight down).
    void LookFrom(const Vector3& eye, const Vector3& forward, float far = 500.0f) {
        // Normalises the direction, so callers may pass any length; a zero vector would divide by
        // zero.
        Vector3 f = forward * (1.0f / D3DXVec3Length(&forward));
        // Looking straight down, the y axis is parallel to the view and its cross product would
        // vanish, leaving no right vector to normalise. The z axis takes its place there.
        Vector3 up = std::fabs(f.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = Cross(up, -f);
        right = right * (1.0f / D3DXVec3Length(&right));
        // Recomputed because the first up vector was only a hint: for a tilted view it is not
        // perpendicular to the view direction, and the matrix needs three perpendicular rows.
        up = Cross(-f, right);
        Matrix4 m = Matrix4::Identity();
        m.Row(0) = right;
        m.Row(1) = up;
        // The camera looks along its negative z axis, so the third row is the reversed direction.
        // A forward of (0, 0, -1) gives the rows x, y, z of the identity.
        m.Row(2) = -f;
        m.Row(3) = eye;
        camera_.SetProjection(1.0f, far, 1.2f, 0.75f);
        camera_.SetMatrix(m);
        SetCurrentCamera(&camera_);
        SetInScenePass(true);
    }
    // Draws once and returns a copy of the statistics. The queues are emptied afterwards so that
    // submissions do not pile up when a test draws several times without presenting a frame.
    TerrainRenderStats Draw(uint32_t flags = 0) {
        DrawTerrain(flags);
        const TerrainRenderStats s = GetTerrainRenderStats();
        ResetDrawQueues();
        return s;
    }
    // The current camera is set to this object's address, so later changes such as SetZoom act on
    // the next draw without another LookFrom, and TearDown has to clear the pointer before the
    // fixture is destroyed.
    RedCamera camera_;
};

TEST_F(TerrainPatches, EveryVisiblePatchSubmitsItsPassesForTheDevice) {
    struct Case {
        const char* name;
        RecordingProfile profile;
        uint32_t passesPerPatch;
    };
    // Three layers cost two passes per patch on the fixed-function device and one with shader 1.1,
    // so 16 patches make 32 and 16 submissions.
    const Case cases[] = {{"fixed function", RecordingProfile::FixedFunction(), 2},
                          {"shader 1.1", RecordingProfile::Shader11(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(c.profile);
        ASSERT_TRUE(LoadPatchedTerrain({}));
        const TerrainRenderStats read = GetTerrainRenderStats();
        EXPECT_EQ(read.patchCount, 16u);
        EXPECT_EQ(read.patchesKept, 16u);
        EXPECT_EQ(read.passes, 16u * c.passesPerPatch);
        EXPECT_EQ(read.lowCells, 4u);
        // From 80 above the middle, looking down, the whole 32-unit grid is in view; the tests
        // reuse this camera whenever every kept patch should draw.
        LookFrom(Vector3(0, 80, 0), Vector3(0, -1, 0));
        const TerrainRenderStats drawn = Draw();
        EXPECT_EQ(drawn.patchesDrawn, 16u);
        EXPECT_EQ(drawn.submissions, 16u * c.passesPerPatch);
        // Each profile needs its own device, so the fixture is torn down inside the loop and its
        // start marker and device pointer are cleared before the next StartOn. The framework still
        // calls TearDown once more after the test body.
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

TEST_F(TerrainPatches, TheFrustumDecidesWhichPatchesDraw) {
    StartOn(RecordingProfile::FixedFunction());
    ASSERT_TRUE(LoadPatchedTerrain({}));
    // The grid spans x -16..16 and z -14..18.
    LookFrom(Vector3(500, 10, 500), Vector3(1, 0, 1));
    EXPECT_EQ(Draw().patchesDrawn, 0u) << "a frustum off the grid";
    // The eye is at z = 60, past the grid's far edge at 18, and looks further along +z, so the
    // patches lie behind it.
    LookFrom(Vector3(0, 10, 60), Vector3(0, 0, 1));
    EXPECT_EQ(Draw().patchesDrawn, 0u) << "the grid behind the camera";
    // The eye is inside the grid, 6 units from its x = -16 edge, and looks out over that edge.
    // Part of the frustum's ground range falls outside the patch indices and has to be clamped,
    // not rejected.
    LookFrom(Vector3(-10, 6, 2), Vector3(-1, -0.5f, 0), 60.0f);
    const uint32_t corner = Draw().patchesDrawn;
    EXPECT_GT(corner, 0u) << "a frustum partly off the grid draws the clamped range";
    EXPECT_LT(corner, 16u);
    LookFrom(Vector3(0, 80, 0), Vector3(0, -1, 0));
    EXPECT_EQ(Draw().patchesDrawn, 16u);
}

TEST_F(TerrainPatches, LayerAxesAndDetailFadeFollowTheGrid) {
    StartOn(RecordingProfile::FixedFunction());
    struct Axis {
        uint8_t code;
        int uComponent;
        float uSign;
        int vComponent;
    };
    // Each row gives a code, the world component (0 x, 1 y, 2 z) and sign that drive u, and the
    // component that drives v. Code 5 takes u from z and v from y; 11 is the same with u reversed.
    // Code 12 is expected to act like code 0.
    const Axis axes[] = {{0, 0, 1, 2}, {1, 0, 1, 1}, {5, 2, 1, 1}, {6, 0, -1, 2}, {11, 2, -1, 1}, {12, 0, 1, 2}};
    for (const Axis& a : axes) {
        SCOPED_TRACE(a.code);
        TerrainSpec spec;
        spec.axis = a.code;
        ASSERT_TRUE(LoadPatchedTerrain(spec));
        const TerrainShaderState::Layer& l = GetTerrainShaderState().layers[0];
        EXPECT_EQ(l.texture, HashName("tst_grass"));
        for (int k = 0; k < 4; ++k) {
            // Reads the plane's four floats as an array, so the three unused components, w
            // included, are checked to be exactly zero and not only the one that is set.
            EXPECT_FLOAT_EQ((&l.u.x)[k], k == a.uComponent ? 8.0f * a.uSign : 0.0f);
            EXPECT_FLOAT_EQ((&l.v.x)[k], k == a.vComponent ? 8.0f : 0.0f);
        }
    }
    struct Fade {
        int n, p;
        float cell, fade;
    };
    // The patch widths p * cell are 8, 24 and 64 units, and the expected fades 16, 24 and 48: the
    // width is used as it is in the middle case, raised to 16 for the small one and held to 48 for
    // the large one.
    for (const Fade& f : {Fade{16, 4, 2.0f, 16.0f}, Fade{16, 4, 6.0f, 24.0f}, Fade{16, 16, 4.0f, 48.0f}}) {
        TerrainSpec spec;
        spec.n = f.n;
        spec.p = f.p;
        spec.cell = f.cell;
        ASSERT_TRUE(LoadPatchedTerrain(spec));
        EXPECT_FLOAT_EQ(GetTerrainRenderStats().detailFade, f.fade) << f.p << " x " << f.cell;
        // The same distance has to reach the shader's state as well as the statistics, since the
        // two are stored separately.
        EXPECT_FLOAT_EQ(GetTerrainShaderState().detailFade, f.fade);
    }
}

TEST_F(TerrainPatches, BrokenRecordsAreRefusedAndTheRestDraw) {
    StartOn(RecordingProfile::FixedFunction());
    using P = TerrainPatchWriter::Patches;
    struct Case {
        const char* what;
        std::function<void(P&)> damage;
        // Patches expected to be kept, and also to be drawn from above; an undamaged terrain has
        // 16.
        uint32_t kept;
        uint32_t passes;
        // Text the log must contain, or null when the case expects no particular message.
        const char* warning;
    };
    // An undamaged terrain has 16 patches and 32 passes. Refusing a whole patch costs both its
    // passes (15 and 30), while a bad first pass costs one pass and still drops its patch (15 and
    // 31). Surplus records, or a bad low-detail grid, leave 16 and 32.
    const Case cases[] = {
        {"a 17th PTCH", [](P& p) { p.patches.push_back(p.patches[0]); }, 16, 32, "more PTCH records"},
        {"a patch of no layers", [](P& p) { p.patches[3].layers.clear(); }, 15, 30, "0 or over 4 layers"},
        {"a patch of five layers", [](P& p) { p.patches[3].layers.assign(5, 0); }, 15, 30, "0 or over 4 layers"},
        {"a height shift of 16", [](P& p) { p.patches[5].shift = 16; }, 15, 30, "height shift"},
        {"a fourth taken vertex buffer",
         [](P& p) {
             // Two copies of the second pass push the patch past the vertex buffers it may take.
             // The patch survives with its first two passes, so the totals do not move.
             auto& patch = p.patches[2];
             patch.passes.push_back(patch.passes[1]);
             patch.passes.push_back(patch.passes[1]);
         },
         16, 32, "a fourth vertex buffer"},
        {"two strip indices", [](P& p) { p.patches[7].passes[0].indices = {0, 1}; }, 15, 31, nullptr},
        {"an index past the vertices", [](P& p) { p.patches[7].passes[0].indices = {0, 1, 2, 999}; }, 15, 31,
         "past the pass's vertices"},
        {"an index count past the data",
         [](P& p) {
             // The three indices are valid in themselves, so that only the vertex buffer's claimed
             // count of 100000 can be the reason for the refusal.
             p.patches[7].passes[0].indices = {0, 1, 2};
             p.patches[7].passes[0].buffers[0].count = 100000;
         },
         15, 31, "does not match its data"},
        {"a low-detail grid larger than its data", [](P& p) { p.lowCellsPerSide = 200; }, 16, 32, "low-detail grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog log;
        TerrainSpec spec;
        spec.damage = c.damage;
        // Loading still succeeds with a broken record: a bad patch costs itself, not the terrain.
        ASSERT_TRUE(LoadPatchedTerrain(spec));
        const TerrainRenderStats s = GetTerrainRenderStats();
        EXPECT_EQ(s.patchesKept, c.kept);
        EXPECT_EQ(s.passes, c.passes);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(c.warning));
        }
        // The summary counts against the 16 patches the grid calls for, even in the case that
        // writes 17 records.
        EXPECT_TRUE(log.Contains("terrain patches: " + std::to_string(c.kept) + " of 16"));
        LookFrom(Vector3(0, 80, 0), Vector3(0, -1, 0));
        EXPECT_EQ(Draw().patchesDrawn, c.kept);
    }
    // None of these edges can divide a 16-point grid: 0 has no quotient, 3 leaves a remainder and
    // 32 is larger than the grid. The patch reader is called directly here, with the grid filled
    // in by hand.
    for (int patchEdge : {0, 3, 32}) {
        SCOPED_TRACE(testing::Message() << "a patch edge of " << patchEdge << " on a 16-point grid");
        ChunkWriter w;
        w.Begin("PCHS");
        w.End();
        // The stream is opened on this vector's memory, so the bytes are held in a local that
        // outlives the stream and the chunk.
        std::vector<uint8_t> bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk chunk;
        ASSERT_TRUE(chunk.Open(stream, "test.lvl"));
        TerrainPatchGrid grid;
        grid.gridSize = 16;
        grid.patchEdge = patchEdge;
        CapturedLog log;
        EXPECT_FALSE(ReadTerrainPatches(chunk, grid));
        // The damage loop left a terrain loaded, so a count of 0 also shows that a refused read
        // drops the earlier patches.
        EXPECT_EQ(GetTerrainRenderStats().patchCount, 0u);
        EXPECT_TRUE(log.Contains("no patches"));
    }
    {
        SCOPED_TRACE("PCHS before INFO");
        TerrainSpec spec;
        spec.patchesFirst = true;
        CapturedLog log;
        // Clears what the earlier parts of the test loaded, so the count below speaks for this
        // load alone.
        ResetTerrain();
        ASSERT_TRUE(LoadPatchedTerrain(spec));
        EXPECT_EQ(GetTerrainRenderStats().patchCount, 0u);
        EXPECT_TRUE(log.Contains("before INFO"));
    }
}

TEST_F(TerrainPatches, ResetTerrainLeavesNothingToDraw) {
    StartOn(RecordingProfile::FixedFunction());
    // Repeats loading and resetting, so anything a reset left behind would show up in the next
    // round's counts.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(LoadPatchedTerrain({}));
        LookFrom(Vector3(0, 80, 0), Vector3(0, -1, 0));
        EXPECT_EQ(Draw().submissions, 32u);
        ResetTerrain();
        EXPECT_EQ(GetTerrainRenderStats().patchCount, 0u);
        // The camera has not moved since the draw that gave 32 submissions, so 0 can only come
        // from the missing patches.
        EXPECT_EQ(Draw().submissions, 0u);
    }
}

TEST_F(TerrainPatches, TheFarSceneDrawsTheLowDetailGridOnlyWhenAskedAndFarSet) {
    StartOn(RecordingProfile::FixedFunction());
    ASSERT_TRUE(LoadPatchedTerrain({}));
    LookFrom(Vector3(0, 2.0f * GetFarSceneStart(), 0), Vector3(0, -1, 0), 3000.0f);   // beyond the far scene's start
    EXPECT_EQ(Draw(0x20000).patchesDrawn, 16u) << "terrain.ForceFullDetail is on by default";
    // The accessor returns a reference to a global setting. The checks up to the restore at the
    // end are EXPECTs, so a failing one still gets there and later tests see the default.
    TerrainForceFullDetail() = 0;
    EXPECT_EQ(Draw(0x20000).submissions, 0u) << "no far distance set";
    // Low-detail drawing needs both conditions: full detail not forced and a far distance above 0.
    // With both met, the far pass swaps the 16 patches for the 4 low-detail cells.
    SetTerrainFarDistance(2000.0f);
    LookFrom(Vector3(0, 400, 0), Vector3(0, -1, 0), 3000.0f);   // beyond the far scene's start
    const TerrainRenderStats far = Draw(0x20000);
    EXPECT_EQ(far.patchesDrawn, 0u);
    EXPECT_EQ(far.lowCellsDrawn, 4u);
    TerrainForceFullDetail() = 1;
    SetTerrainFarDistance(0.0f);
}

// The far pass draws full patches only from the far scene's start on: the
// near scene covers the ground before it. Every other pass, a reflection's
// far scene included, draws them from the camera on.
TEST_F(TerrainPatches, TheFarPassDrawsOnlyThePatchesFromTheFarScenesStartOn) {
    StartOn(RecordingProfile::Shader11());
    ASSERT_TRUE(LoadPatchedTerrain({}));
    const float start = GetFarSceneStart();
    // The heights and positions below are fractions of the start. Above 40, half of it still
    // clears the terrain by far, and the level view's eye at z = 6 - start stays outside the grid,
    // which begins at z = -14.
    ASSERT_GT(start, 40.0f);
    struct Case {
        const char* name;
        float height;
        uint32_t flags;
        uint32_t patches;
    };
    // The camera looks straight down, so its height is the grid's distance. Only the far pass flag
    // by itself cuts off patches nearer than the start; with the reflection's flag added, the same
    // height draws all 16.
    const Case cases[] = {{"far pass, the grid before the start", 0.5f * start, 0x20000, 0},
                          {"far pass, the grid beyond the start", 2.0f * start, 0x20000, 16},
                          {"main pass before the start", 0.5f * start, 0, 16},
                          {"reflection's far scene before the start", 0.5f * start, 0x220000, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookFrom(Vector3(0, c.height, 0), Vector3(0, -1, 0), 3000.0f);
        EXPECT_EQ(Draw(c.flags).patchesDrawn, c.patches);
    }
    // A zoom of 2 moves the start out only while zoom scales the scene, as it does for the near scene.
    const bool keptScaling = IsZoomScalingScene();
    for (const bool scaling : {true, false}) {
        SCOPED_TRACE(scaling ? "zoom scaling the scene" : "zoom not scaling the scene");
        SetZoomScalingScene(scaling);
        // A height of 1.5 starts lies between the start and twice the start. The patches vanish
        // only if the zoom of 2 pushes the start out beyond them, so the result flips with the
        // scaling switch.
        LookFrom(Vector3(0, 1.5f * start, 0), Vector3(0, -1, 0), 3000.0f);
        camera_.SetZoom(2.0f);
        EXPECT_EQ(Draw(0x20000).patchesDrawn, scaling ? 0u : 16u);
        // The camera object is shared by all the draws of the test, so the zoom is put back before
        // the next LookFrom.
        camera_.SetZoom(1.0f);
    }
    SetZoomScalingScene(keptScaling);
    // A view looking along the ground: only the far part of a grid stretching past the start.
    LookFrom(Vector3(0, 2, -start + 6.0f), Vector3(0, -0.05f, 1), 3000.0f);
    // The start falls near z = 6, inside the grid's -14 to 18, so the far pass keeps the patches
    // behind that depth and leaves out the nearer ones. The main pass with the same camera gives
    // the larger number to compare with.
    const uint32_t along = Draw(0x20000).patchesDrawn;
    EXPECT_GT(along, 0u);
    EXPECT_LT(along, Draw(0).patchesDrawn);
}

// Level, option byte, shadow option, in-scene pass, light code, fourth omni, third slot used -> technique.
TEST_F(TerrainPatches, TheTerrainShaderChoosesItsTechniques) {
    StartOn(RecordingProfile::FixedFunction());
    const uint32_t layers[3] = {0, 1, 2};
    // The cast below relies on the name "Terrain" creating a pcTerrainShader. The instance is
    // needed only for its fields and definition; nothing is drawn with it.
    pcRedShader* s = CreateShaderInstance(HashName("Terrain"), 0x122, layers, 3, 0, nullptr, nullptr, 32.0f);
    ASSERT_NE(s, nullptr);
    auto* t = static_cast<pcTerrainShader*>(s);
    LightRecord omni;
    LightSet four;
    // Only the fourth omni slot is filled, since its presence is what the cases switch. The set
    // holds a pointer to the local record, which therefore has to outlive the loop.
    four.omni[3] = &omni;
    struct Case {
        int level;
        uint8_t options;
        bool shadowed, highDetail, inScene;
        uint32_t lightCode;
        bool fourthOmni, thirdSlot;
        uint32_t technique;
    };
    // Outside the scene pass the result follows option bit 0x01 alone, whatever the level, shadow
    // or lights. In the scene at level 0, 0x00 and 0x01 give 2 and 3, and the shadow option moves
    // them to 4 and 5. At level 1 with light code 19, losing the fourth omni turns 30 into 26, and
    // an unused third slot turns it into 31.
    const Case cases[] = {
        {0, 0x01, false, false, false, 0, false, true, 1},  {0, 0x00, false, false, false, 0, false, true, 0},
        {0, 0x11, true, false, false, 0, false, true, 1},   {0, 0x01, false, false, true, 0, false, true, 3},
        {0, 0x01, true, false, true, 0, false, true, 5},    {0, 0x00, false, false, true, 0, false, true, 2},
        {0, 0x00, true, false, true, 0, false, true, 4},    {0, 0x10, false, false, true, 0, false, true, 6},
        {0, 0x21, false, false, true, 0, false, true, 7},   {0, 0x30, false, false, true, 0, false, true, 7},
        {1, 0x01, false, true, false, 19, true, true, 1},   {1, 0x01, false, true, true, 19, true, true, 30},
        {1, 0x01, false, true, true, 19, true, false, 31},  {1, 0x01, false, true, true, 19, false, true, 26},
        {1, 0x01, false, true, true, 16, false, true, 16},  {1, 0x05, true, true, true, 0, false, true, 14},
        {1, 0x01, true, false, true, 0, false, false, 9},   {1, 0x00, false, false, true, 0, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " options " << int(c.options) << " technique "
                                        << c.technique);
        t->options_ = c.options;
        // Slot value 255 stands for a layer the shader does not use.
        t->slots_[2] = c.thirdSlot ? 2 : 255;
        SetTerrainShaderOption(TerrainShaderState::kShadowed, c.shadowed);
        SetTerrainShaderOption(TerrainShaderState::kHighDetail, c.highDetail);
        SetInScenePass(c.inScene);
        DrawRecord r;
        r.lightCode = c.lightCode;
        r.lights = c.fourthOmni ? &four : nullptr;
        // Both choosers are static and called directly, so the level 1 choices can be checked on a
        // fixed-function device.
        const uint32_t got = c.level == 0 ? pcTerrainShader::Technique0(*t, r) : pcTerrainShader::Technique1(*t, r);
        EXPECT_EQ(got, c.technique);
    }
    // The built-in level-0 definition: layers, lighting and detail for technique 3.
    const uint32_t passes[8] = {1, 1, 2, 3, 2, 3, 1, 1};
    // The index is the technique number from the table above: 3 and 5 take one pass more than 2
    // and 4.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(t->GetDefinition()->PassCount(i), passes[i]) << i;
    // The two options are bits, so one call clears both. They live in the global shader state and
    // would otherwise carry over into other tests.
    SetTerrainShaderOption(TerrainShaderState::kShadowed | TerrainShaderState::kHighDetail, false);
    ReleaseShaderInstance(s);
}

TEST_F(TerrainPatches, TheTerrain2SwitchLeavesTheTerrainShaderUntouched) {
    StartOn(RecordingProfile::PixelShader20());
    SetTerrain2Enabled(true);
    ASSERT_TRUE(IsTerrain2Enabled());
    TerrainShaderState& t = GetTerrainShaderState();
    // The shader state is global and may still hold a layer from earlier work; clearing it makes
    // the zero texture below meaningful.
    t.layers[0] = {};
    SetTerrainShaderLayer(0, HashName("tst_grass"), Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0));
    SetTerrainShaderDetail(HashName("tst_detail"), Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0), 20.0f);
    EXPECT_EQ(t.layers[0].texture, 0u);
    // With the switch on, the same setter fills the second set of layers and leaves the first
    // alone; the detail's fade of 20 is not taken over either.
    EXPECT_EQ(t.layers2[0].texture, HashName("tst_grass"));
    EXPECT_NE(t.detailFade, 20.0f);
    EXPECT_FLOAT_EQ(t.detail2Planes[2][0].x, 3.2f);
    SetTerrain2Enabled(false);
    // The identical call with the switch off now reaches the first set, which shows that the
    // switch alone picks the destination.
    SetTerrainShaderLayer(0, HashName("tst_grass"), Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0));
    EXPECT_EQ(t.layers[0].texture, HashName("tst_grass"));
    SetTerrain2Enabled(true);
}

}  // namespace
