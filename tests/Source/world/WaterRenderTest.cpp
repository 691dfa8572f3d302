// The water's draws and the reflection planes and regions on the recording
// device: pass choice by flags, mode and water detail, the plane the water
// registers, the visible-cell limit, the fade under the surface, the
// under-water tint's four cases, a "reflection" region's mirror, and on the
// shader path the reflection pre-pass the water asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/VideoModeCache.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterRender.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/world/RedReflectionRegionFactory.h"
#include "Source/world/RedRegionFactory.h"
#include "base/ChunkWriter.h"
#include "base/TerrainChunkWriter.h"
#include "support/MemoryLevel.h"
#include "support/ObjectWorldTest.h"
#include "support/RecordingRenderDevice.h"

namespace {

using Value = ChunkWriter::Value;

// n x n wet cells of 8 m about the origin at level 0 (cell (0, 0) dry when asked).
TerrainChunkWriter::Water Sheet(uint32_t n, bool dryCorner = false) {
    TerrainChunkWriter::Water w;
    w.cells = n;
    w.cellSize = 8.0f;
    w.xOffset = w.zOffset = n * 4.0f;
    w.level = 0.0f;
    w.wetMap.assign(static_cast<size_t>(n) * n / 2, 0x11);
    if (dryCorner) w.wetMap[0] = 0x01;
    return w;
}

// A camera at `eye` looking along `forward`.
Matrix4 Looking(const Vector3& eye, const Vector3& forward) {
    Matrix4 m;
    const Vector3 z = -Normalized(forward);   // the camera looks along minus its third row
    const Vector3 hint = std::fabs(z.y) > 0.9f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 x = Normalized(Cross(hint, z));
    Matrix4::SetRows(&m, x, Cross(z, x), z, eye);
    return m;
}

class WaterRender : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        OpenDevice();
        RendererStartup(false);
        ResetWater();
        CreateAllEffects();
        camera_.SetProjection(1.0f, 300.0f, 1.4f, 0.75f);
        video_ = GetVideoSettings();
    }
    void TearDown() override {
        SetVideoSettings(video_);
        SetCurrentCamera(nullptr);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        OvEffectObject::DestroyAll();
        DeletePlainRegions();
        FreeWater();
        FrameSwitches() = FrameSwitchRecord{};
        RendererShutdown();
        CloseRenderDevice();
        ObjectWorldTest::TearDown();
    }
    bool Read(const TerrainChunkWriter::Water& water, std::initializer_list<std::pair<uint32_t, float>> settings = {}) {
        ChunkWriter w;
        w.Begin("ucfb");
        TerrainChunkWriter t(w);
        w.Begin("tern");
        t.WaterChunk(water);
        t.End();
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property(0x6E6E8D54u, {Value("Water")});
        w.Begin("SCOP");
        for (const auto& [key, value] : settings) w.Property(key, {Value(value)});
        w.End();
        w.End();
        w.End();
        bytes_.push_back(w.Bytes());
        return ReadMemoryLevel(bytes_.back());
    }
    void View(const Vector3& eye, const Vector3& forward) {
        camera_.SetMatrix(Looking(eye, forward));
        SetCurrentCamera(&camera_);
    }
    static void Detail(uint32_t d) {
        VideoSettings v = GetVideoSettings();
        v.waterDetail = d;
        SetVideoSettings(v);
    }
    virtual void OpenDevice() { OpenRecordingRenderDevice(RecordingProfile::FixedFunction()); }
    RedCamera camera_;
    VideoSettings video_{};
    std::vector<std::vector<uint8_t>> bytes_;
};

TEST_F(WaterRender, ThePassesFollowTheFlagsTheModeAndTheWaterDetail) {
    ASSERT_TRUE(Read(Sheet(8)));
    ASSERT_TRUE(AreWaterRenderablesActive());
    ASSERT_NE(GetWaterSurfaceShader(), nullptr);
    View(Vector3(0, 20, 0), Vector3(0, -1, 0.01f));
    BeginScene();
    struct Case {
        uint32_t flags, detail;
        bool draws;
        uint32_t planes, planeFlags;
    } cases[] = {
        {0, 2, true, 0, 0},                  // the main pass draws the surface at once
        {0x100000, 2, false, 1, 0},          // the plane pass registers the water plane
        {0x100000, 1, false, 1, kPlaneSkyOnly},
        {0x100000, 0, false, 0, 0},          // no plane at water detail 0
        {0x120000, 2, false, 0, 0},          // the far pass inside a reflection: nothing
    };
    for (const Case& c : cases) {
        Detail(c.detail);
        ResetReflectionPlanes();
        const uint64_t before = GetDrawCallCount();
        DrawWater(c.flags);
        EXPECT_EQ(GetDrawCallCount() > before, c.draws) << c.flags << " " << c.detail;
        ASSERT_EQ(GetReflectionPlaneCount(), c.planes) << c.flags << " " << c.detail;
        if (c.planes == 0) continue;
        const ReflectionPlane* p = GetReflectionPlane(1);
        EXPECT_EQ(p->flags, c.planeFlags);
        EXPECT_EQ(p->plane, Vector4(0, 1, 0, -GetWaterSurfaceHeight()));
        EXPECT_LT(p->boxMin[0], p->boxMax[0]);   // the cells grew its screen box
    }
    EndScene();
    // An eye under the surface at water detail 2 sees the fade (1, 1).
    Detail(2);
    View(Vector3(0, -2, 0), Vector3(0, 0, 1));
    BeginScene();
    DrawWater(0);
    EndScene();
    EXPECT_EQ(pcWaterShader::S().fade, Vector4(0, 0, 1, 1));
}

TEST_F(WaterRender, AViewHoldsAtMost1024CellsAndAnOceanNeverActivatesTheSurface) {
    ASSERT_TRUE(Read(Sheet(40)));
    View(Vector3(0, 400, 0), Vector3(0, -1, 0.01f));
    camera_.SetProjection(1.0f, 2000.0f, 2.6f, 1.0f);
    SetCurrentCamera(&camera_);
    EXPECT_EQ(GatherVisibleWaterCells(camera_), 1024u);   // of 1,600
    FreeWater();
    ResetWater();
    ASSERT_TRUE(Read(Sheet(8), {{0xa69c431au, 1.0f}}));
    EXPECT_EQ(GetWaterSettings().mode, kWaterOcean);
    EXPECT_FALSE(AreWaterRenderablesActive());
}

TEST_F(WaterRender, TheTintCoversWhatOfTheNearPlaneLiesUnderWetSurface) {
    ASSERT_TRUE(Read(Sheet(8, true)));
    struct Case {
        const char* what;
        Vector3 eye, forward;
        int low, high;   // point counts of the polygon drawn (0: none)
    } cases[] = {
        {"well above, looking down", Vector3(0, 10, 0), Vector3(0, -1, 0.01f), 0, 0},
        {"under the surface", Vector3(0, -3, 0), Vector3(0, 0, 1), 4, 4},
        {"across the water line", Vector3(0, 0.1f, 0), Vector3(0, 0, 1), 3, 5},
        {"under dry cells", Vector3(-200, -3, -200), Vector3(0, 0, 1), 0, 0},
    };
    for (const Case& c : cases) {
        View(c.eye, c.forward);
        ResetUnderWaterPointCount();
        BeginScene();
        DrawUnderWater(0);
        DrawUnderWater(0x20000);   // the far pass draws nothing
        EndScene();
        const int n = GetUnderWaterPointCount();
        EXPECT_GE(n, c.low) << c.what;
        EXPECT_LE(n, c.high) << c.what;
    }
}

TEST_F(WaterRender, PlanesAreCappedAndARegionMirrorsWhatStandsInIt) {
    // The mirror of the plane y = 2.
    const Matrix4 m = ReflectionMatrixOfPlane(Vector4(0, 1, 0, -2));
    Vector3 p;
    const Vector3 at(3, 5, -1);
    D3DXVec3TransformCoord(&p, &at, &m);
    EXPECT_NEAR(p.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_EQ(ReflectionMatrixOfPlane(Vector4(0, 0, 0, 4)), Matrix4::Identity());

    View(Vector3(0, 10, 0), Vector3(0, 0, 1));
    ResetReflectionPlanes();
    for (uint32_t i = 0; i < 255; ++i) EXPECT_EQ(AddReflectionPlane(0, Vector4(0, 1, 0, 0), 0), i + 1);
    EXPECT_EQ(AddReflectionPlane(0, Vector4(0, 1, 0, 0), 0), 255u);
    const float ahead[6] = {-5, 0, 20, 5, 0, 30};
    GrowReflectionPlaneBounds(255, ahead, true);
    EXPECT_LT(GetReflectionPlane(255)->boxMin[0], GetReflectionPlane(255)->boxMax[0]);
    const float behind[6] = {-5, 0, -30, 5, 0, -20};
    GrowReflectionPlaneBounds(1, behind, true);
    EXPECT_GT(GetReflectionPlane(1)->boxMin[0], GetReflectionPlane(1)->boxMax[0]);   // still empty: culled

    // A "reflection" region: a box whose bottom face lies at y = 1.
    ASSERT_NE(GetReflectionRegionFactory(), nullptr);
    RegionRecord record;
    record.matrix.Row(3) = Vector3(0, 3, 0);
    record.size = Vector3(4, 2, 4);
    record.id = HashName("tst_mirror");
    record.typeHash = HashName("box");
    RedRegion* region = FindRegionFactory("reflection")->CreateRegion(record, "reflection");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(CountReflectionRegions(), 1u);
    Matrix4 mirror;
    EXPECT_TRUE(FindReflectionMatrix(Vector3(1, 2, 1), 0.0f, &mirror, true));
    const Vector3 head(1, 3, 1);
    D3DXVec3TransformCoord(&p, &head, &mirror);
    EXPECT_NEAR(p.y, -1.0f, 1e-5f);
    EXPECT_FALSE(FindReflectionMatrix(Vector3(1, 2, 1), 0.0f, &mirror, false));   // not gathered yet
    GatherReflectionRegions(&camera_);
    EXPECT_TRUE(FindReflectionMatrix(Vector3(1, 2, 1), 0.0f, &mirror, false));
    EXPECT_FALSE(FindReflectionMatrix(Vector3(10, 2, 1), 0.0f, &mirror, true));
    // A model standing in it draws a mirrored copy: without its stencil shadow, its world matrix copied, flagged as a
    // reflection; none in the reflection pass itself or outside the region.
    {
        struct Counted : RedModel {
            void Render(const Matrix4* world, BoneMatrixTable*, uint32_t, uint32_t flags, RedShadingPose*) override {
                worlds.push_back(*world);
                drawFlags.push_back(flags);
            }
            std::vector<Matrix4> worlds;
            std::vector<uint32_t> drawFlags;
        } model;
        Matrix4 world = Matrix4::Identity();
        world.Row(3) = Vector3(1, 3, 1);
        EXPECT_TRUE(RenderModelReflection(&model, world, nullptr, 0xFFFFFFFFu, kModelStencilShadow | kModelWorldInPool));
        ASSERT_EQ(model.worlds.size(), 1u);
        EXPECT_NEAR(model.worlds[0].Row(3).y, -1.0f, 1e-5f);
        EXPECT_EQ(model.drawFlags[0] & (kModelStencilShadow | kModelWorldInPool), 0u);
        EXPECT_EQ(model.drawFlags[0] & 0x10000100u, 0x10000100u);
        EXPECT_FALSE(RenderModelReflection(&model, world, nullptr, 0xFFFFFFFFu, kModelReflection));
        world.Row(3) = Vector3(10, 3, 1);
        EXPECT_FALSE(RenderModelReflection(&model, world, nullptr, 0xFFFFFFFFu, 0));
        EXPECT_FALSE(RenderModelReflection(nullptr, world, nullptr, 0xFFFFFFFFu, 0));
        EXPECT_EQ(model.worlds.size(), 1u);
    }
    FrameSwitches().reflectionsEnable = 0;
    EXPECT_FALSE(FindReflectionMatrix(Vector3(1, 2, 1), 0.0f, &mirror, true));
    // The renderer's shutdown takes the factory and its regions.
    RendererShutdown();
    EXPECT_EQ(CountReflectionRegions(), 0u);
    RendererStartup(false);
}

}  // namespace

namespace {

// The water on a pixel-shader 2.0 device whose calls are logged.
class ShaderPathWater : public WaterRender {
protected:
    void OpenDevice() override {
        ResetVideoModeCache();   // the card of the tests before is forgotten
        RecordingOptions o;
        o.profile = RecordingProfile::PixelShader20();
        o.adapters[0].identifier.VendorId = 0x5AFE;   // a card the device list keeps to the fixed path is not this one
        d3d_ = CreateRecordingDirect3D(o);
        RenderDeviceOptions r;
        r.direct3D = d3d_;
        CreateRenderDevice(r);
        InitTextures();
        ApplyDisplayMode();
    }
    void TearDown() override {
        WaterRender::TearDown();
        ResetVideoModeCache();
    }
    RecordingDirect3D* d3d_ = nullptr;
};

// A layer-0 renderable noting the target bound when a reflection draws it.
class ReflectedMark : public Renderable {
public:
    ReflectedMark() : Renderable(0) {}
    void Render(uint32_t flags) override {
        if ((flags & 0x200000u) != 0) targets.push_back(GetRenderTarget());
    }
    std::vector<RedTexture*> targets;
};

}  // namespace

TEST_F(ShaderPathWater, ThePrePassRendersTheMirroredSceneInto512By256AndRestoresTheView) {
    ASSERT_TRUE(Read(Sheet(8)));
    ASSERT_EQ(GetReflectionRenderableCount(), 1u) << "the water joins the reflection list on the shader path";
    ReflectedMark mark;
    mark.Activate(0);
    Detail(2);
    View(Vector3(0, 20, -30), Vector3(0, -0.5f, 1));
    RedTexture* const screen = GetRenderTarget();
    const size_t from = d3d_->Calls().size();
    RenderReflections();
    RedTexture* target = GetReflectionTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width, 512u);
    EXPECT_EQ(target->height, 256u);
    ASSERT_EQ(mark.targets.size(), 1u) << "one plane, the water's, drawn once";
    EXPECT_EQ(mark.targets[0], target);
    EXPECT_EQ(GetRenderTarget(), screen);
    EXPECT_EQ(GetCurrentCamera(), &camera_);
    // The device saw the 512 x 256 viewport and the clear of the target's depth.
    std::vector<std::string> lines;
    for (size_t i = from; i < d3d_->Calls().size(); ++i) lines.push_back(d3d_->Calls()[i].Text());
    const auto has = [&](const std::string& start) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }) !=
               lines.end();
    };
    EXPECT_TRUE(has("SetViewport(0, 0, 512, 256")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("Clear("));
    mark.Deactivate();
}

TEST_F(WaterRender, OnTheFixedFunctionPathNoPrePassRuns) {
    ASSERT_TRUE(Read(Sheet(8)));
    EXPECT_EQ(GetReflectionRenderableCount(), 0u);
    ReflectedMark mark;
    mark.Activate(0);
    View(Vector3(0, 20, -30), Vector3(0, -0.5f, 1));
    RenderReflections();
    EXPECT_TRUE(mark.targets.empty());
    mark.Deactivate();
}
