// The scene's side of stencil shadows: when they are in use, the caster
// planes of a view and the caster test, and a model draw reaching its
// processor volume.
#include <gtest/gtest.h>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ModelFixture.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShadowVolume.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/PC/shaders/pcStencilShadowShader.h"

namespace {

class StencilShadowsTest : public ModelFixture {
protected:
    void SetUp() override {
        saved_ = GetVideoSettings();
        LightsStartup();
        camera_.SetProjection(1.0f, 100.0f, 1.5707964f, 1.0f);
        camera_.SetMatrix(Matrix4::Identity());   // at the origin, looking along -z
    }
    void TearDown() override {
        SetVideoSettings(saved_);
        SetStencilShadowsEnabled(true);
        SetCurrentCamera(nullptr);
        LightsShutdown();
        ModelFixture::TearDown();
    }
    static void Light(const Vector3& direction) { GetDefaultLight(0)->SetDirection(direction); }
    static void Detail(uint32_t d) {
        VideoSettings v = GetVideoSettings();
        v.shadowDetail = d;
        SetVideoSettings(v);
    }
    VideoSettings saved_;
    RedCamera camera_;
};

// The switch, shadow detail 2 and a pixel-shader level above 0, all three.
TEST_F(StencilShadowsTest, InUseOnlyWithTheSwitchDetailTwoAndPixelShaders) {
    EXPECT_TRUE(GetStencilShadowSwitch()) << "on at program start";
    StartShaderPath11Card();
    struct Case {
        bool on;
        uint32_t detail;
        bool expected;
    } cases[] = {{true, 2, true}, {false, 2, false}, {true, 1, false}, {true, 0, false}};
    for (const Case& c : cases) {
        SetStencilShadowsEnabled(c.on);
        Detail(c.detail);
        EXPECT_EQ(AreStencilShadowsEnabled(), c.expected) << c.on << " " << c.detail;
    }
}

TEST_F(StencilShadowsTest, AFixedFunctionCardHasNoStencilShadows) {
    Start(RecordingProfile::FixedFunction());
    Detail(2);
    EXPECT_FALSE(AreStencilShadowsEnabled());
}

// A light along the view: every side faces it, the base does not: the four
// base edges are the silhouette. Then the caster test's three answers.
TEST_F(StencilShadowsTest, ALightAlongTheViewMakesFourBaseEdgePlanes) {
    Light(Vector3(0, 0, -1));
    SetupShadowCasterPlanes(&camera_);
    ASSERT_EQ(GetShadowCasterPlaneCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const ShadowCasterPlane& p = GetShadowCasterPlane(i);
        EXPECT_NEAR(p.normal.z, 0.0f, 1e-5f) << "parallel to the light";
        EXPECT_LT(Dot(p.normal, Vector3(0, 0, -50)) + p.d, 0.0f) << "the view's axis lies inside plane " << i;
    }
    EXPECT_EQ(ClassifyShadowCaster(Vector3(0, 0, -2), 1.0f, 10.0f), 2) << "around the near plane";
    EXPECT_EQ(ClassifyShadowCaster(Vector3(1000, 0, -50), 1.0f, 10.0f), 0) << "wholly outside a plane";
    EXPECT_EQ(ClassifyShadowCaster(Vector3(10, 0, -50), 1.0f, 10.0f), 1);
}

// A sun from straight above a camera looking along -z: the planes keep the
// casters above the view, drop those far to the side.
TEST_F(StencilShadowsTest, ASunFromAboveKeepsCastersAboveTheView) {
    Light(Vector3(0, -1, 0));
    SetupShadowCasterPlanes(&camera_);
    EXPECT_GE(GetShadowCasterPlaneCount(), 2);
    EXPECT_LE(GetShadowCasterPlaneCount(), 5);
    EXPECT_EQ(ClassifyShadowCaster(Vector3(0, 500, -50), 1.0f, 1000.0f), 1) << "its shadow falls into the view";
    EXPECT_EQ(ClassifyShadowCaster(Vector3(1000, 0, -50), 1.0f, 1000.0f), 0);
}

// RedModel::Render's shadow step reaches the processor volume while
// stencil shadows are in use, and nothing while they are off.
TEST_F(StencilShadowsTest, AModelDrawBuildsItsProcessorVolume) {
    StartShaderPath11Card();
    Detail(2);
    Light(Vector3(0, -1, 0));
    MW::Model m = QuadModel("tst_caster", 1);
    m.shadows.push_back(CubeShadowPart());
    RedModel* model = LoadModelBytes(ModelBytes(m));
    ASSERT_NE(model, nullptr);
    const StencilShadowPart* part = model->GetStencilShadow()->Parts().FirstObject();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->volume, nullptr);
    SetCurrentCamera(&camera_);
    Matrix4 world = Matrix4::Identity();
    world.Row(3) = Vector3(0, 0, -20);
    ResetStencilShadowDrawCount();
    SetStencilShadowsEnabled(false);
    BeginScene();
    model->Render(&world, nullptr, 0xFFFFFFFFu, kModelStencilShadow, nullptr);
    EXPECT_EQ(part->volume->GetSilhouetteBuilds(), 0u);
    SetStencilShadowsEnabled(true);
    model->Render(&world, nullptr, 0xFFFFFFFFu, kModelStencilShadow, nullptr);
    EndScene();
    EXPECT_EQ(CountStencilShadowDraws(), 2u);
    EXPECT_EQ(part->volume->GetSilhouetteBuilds(), 1u);
    ASSERT_EQ(part->volume->SideVertices().size(), 10u) << "the cube's top loop";
    // The far push runs along the light by the extrusion length.
    EXPECT_NEAR(ShadowVolume::GetFarOffset().y, -(GetStencilShadowExtrusion() + 0.1f), 1e-3f);
}

// The volume's three primitives go to the stencil-shadow shader: two
// passes each, front faces incrementing first, colour writes off.
TEST_F(StencilShadowsTest, AProcessorVolumeDrawsIntoTheStencilIncrementFirst) {
    StartShaderPath11Card();
    Detail(2);
    Light(Vector3(0, -1, 0));
    MW::Model m = QuadModel("tst_volume", 1);
    m.shadows.push_back(CubeShadowPart());
    RedModel* model = LoadModelBytes(ModelBytes(m));
    ASSERT_NE(model, nullptr);
    const StencilShadowPart* part = model->GetStencilShadow()->Parts().FirstObject();
    ASSERT_NE(part, nullptr);
    auto* shader = dynamic_cast<pcStencilShadowShader*>(part->volumeShader);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetVolumeKind(), 0u);
    SetCurrentCamera(&camera_);
    Matrix4 world = Matrix4::Identity();
    world.Row(3) = Vector3(0, 0, -20);
    const size_t before = Device()->CallLines().size();
    BeginScene();
    model->Render(&world, nullptr, 0x00FFFFFFu, kModelStencilShadow, nullptr);   // alpha 0: the shadow alone
    FlushDrawQueues();
    EndScene();
    const std::vector<std::string> lines = LinesSince(before);
    auto first = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(text, 0) == 0) return static_cast<long>(i);
        return -1L;
    };
    int draws = 0;
    for (const std::string& l : lines) draws += l.rfind("DrawIndexedPrimitive(", 0) == 0 || l.rfind("DrawPrimitive(", 0) == 0;
    EXPECT_EQ(draws, 6) << "front cap, back cap and sides, two passes each";
    const long increment = first("SetRenderState(55, 7)"), decrement = first("SetRenderState(55, 8)");
    ASSERT_GE(increment, 0);
    ASSERT_GE(decrement, 0);
    EXPECT_LT(increment, decrement);
    EXPECT_GE(first("SetRenderState(168, 0)"), 0) << "no colour written";
    EXPECT_GE(first("SetRenderState(52, 1)"), 0) << "stencil on";
}

}  // namespace
