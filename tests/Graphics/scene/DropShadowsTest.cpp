// Drop shadows, shadow proxies and the shadow quad on the recording device:
// the blob quads and their fades, their one strip and its darkness, the
// proxy's length against the terrain and its caster test, and the quad's
// place in the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/ModelFixture.h"
#include "Graphics/PC/RedStencilShadow.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShadowVolume.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedShadowProxy.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/scene/pcShadowQuadRenderable.h"
#include "base/NameHash.h"

namespace {

struct Drawn {
    uint32_t flags;
    uint32_t vertices;
    uint32_t indices;
    uint32_t shader;
};
std::vector<Drawn> s_drawn;
void RecordDraw(DrawRecord* r, uint32_t, uint32_t pass) {
    if (pass == 0)
        s_drawn.push_back({r->flags, r->primitive->vertexCount_, r->primitive->indexCount_, r->shader->GetTypeHash()});
}

constexpr uint32_t kBlob = HashName("player_shadow");
const Vector3 kUp(0, 1, 0);

class DropShadowsTest : public ModelFixture {
protected:
    void SetUp() override {
        saved_ = GetVideoSettings();
        VideoSettings v = saved_;
        v.shadowDetail = 2;
        SetVideoSettings(v);
        LightsStartup();
        CreateDropShadows();
        camera_.SetProjection(1.0f, 500.0f, 1.5707964f, 1.0f);
    }
    void TearDown() override {
        DestroyDropShadows();
        SetVideoSettings(saved_);
        SetCurrentCamera(nullptr);
        SetStencilShadowsEnabled(true);
        ClearShadowProxies();
        SetShadowProxyTerrainRayCast(nullptr);
        LightsShutdown();
        ModelFixture::TearDown();
    }
    void LookFrom(const Vector3& eye) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = eye;
        camera_.SetMatrix(m);
        SetCurrentCamera(&camera_);
    }
    static DropShadowRenderable& Shadows() { return *GetDropShadowRenderable(); }
    static void Blob(const Vector3& at, float alpha = 0.5f, const Vector3& light = Vector3(0.6f, -0.8f, 0)) {
        AddDropShadow(kBlob, at, kUp * 0.8f - light * 0.2f, light, 1.0f, 3.0f, 2.0f, alpha);
    }
    VideoSettings saved_;
    RedCamera camera_;
};

// A blob seen from above: two units wide across the light, stretched along
// it, pushed 0.1 towards the camera; alpha as a byte of black.
TEST_F(DropShadowsTest, ABlobLiesAlongTheLightTwoUnitsWide) {
    Start(RecordingProfile::FixedFunction());
    LookFrom(Vector3(0, 50, 0.001f));
    Blob(Vector3(0, 0, 0));
    ASSERT_EQ(Shadows().GetCount(), 1);
    const auto& r = Shadows().Get(0);
    EXPECT_EQ(r.colour, 127u << 24);
    const Vector3 across = r.corners[1] - r.corners[0], along = r.corners[2] - r.corners[1];
    EXPECT_NEAR(D3DXVec3Length(&across), 2.0f, 1e-4f);
    const Vector3 D(0.6f, -0.8f, 0), N = kUp * 0.8f - D * 0.2f;
    const Vector3 flattened = D * N.y - kUp * Dot(N, D);
    EXPECT_NEAR(Dot(Normalized(along), Normalized(flattened)), 1.0f, 1e-4f) << "along the light flattened into the plane";
    EXPECT_NEAR(Dot(across, flattened), 0.0f, 1e-4f);
    EXPECT_NEAR(r.corners[3].x - r.corners[0].x, r.corners[2].x - r.corners[1].x, 1e-5f);
    EXPECT_EQ(Shadows().GetTexture(), kBlob);
    EXPECT_NE(dynamic_cast<pcParticleShader*>(Shadows().GetShader()), nullptr) << "a Particle instance of the texture";
}

// The 33rd and later shadows of a frame overwrite the 32nd.
TEST_F(DropShadowsTest, TheThirtyThirdBlobReplacesTheThirtySecond) {
    for (int i = 0; i < 34; ++i) Blob(Vector3(static_cast<float>(i), 0, 0));
    ASSERT_EQ(Shadows().GetCount(), 32);
    EXPECT_FLOAT_EQ(Shadows().GetRequest(30).position.x, 30.0f);
    EXPECT_FLOAT_EQ(Shadows().GetRequest(31).position.x, 33.0f);
}

// Seen almost edge-on the blob fades between facing 0.15 and 0.05 and is
// dropped at 0.05; a light along the normal and shadow detail 0 add nothing.
TEST_F(DropShadowsTest, EdgeOnBlobsFadeAndHopelessOnesAreSkipped) {
    const Vector3 sun(0, -1, 0);   // normal (0, 1, 0) after 0.8 up - 0.2 light: facing = height / distance
    struct Case {
        float eyeHeight;   // the camera 10 units away horizontally
        int count;
        float alpha;
    } cases[] = {{10.0f, 1, 0.5f}, {1.0f, 1, 0.5f * (0.0995f - 0.05f) / 0.1f}, {0.4f, 0, 0}};
    const Vector3 light(0.3f, -0.9f, 0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eyeHeight);
        Shadows().Clear();
        LookFrom(Vector3(0, c.eyeHeight, 10));
        AddDropShadow(kBlob, Vector3(0, 0, 0), kUp, light, 1.0f, 3.0f, 2.0f, 0.5f);
        ASSERT_EQ(Shadows().GetCount(), c.count);
        if (c.count == 1) EXPECT_NEAR((Shadows().Get(0).colour >> 24) / 255.0f, c.alpha, 2.0f / 255.0f);
    }
    Shadows().Clear();
    LookFrom(Vector3(0, 50, 0.001f));
    AddDropShadow(kBlob, Vector3(0, 0, 0), kUp, sun, 1.0f, 3.0f, 2.0f, 0.5f);
    EXPECT_EQ(Shadows().GetCount(), 0) << "a light along the normal leaves no direction";
    VideoSettings v = GetVideoSettings();
    v.shadowDetail = 0;
    SetVideoSettings(v);
    Blob(Vector3(0, 0, 0));
    EXPECT_EQ(Shadows().GetCount(), 0) << "shadow detail 0";
}

// One strip of all blobs (two degenerate triangles between quads), drawn
// translucent; nothing without a texture; the count starts again.
TEST_F(DropShadowsTest, AFrameDrawsItsBlobsAsOneStrip) {
    Start(RecordingProfile::FixedFunction());
    SetDrawPassCallback(&RecordDraw);
    s_drawn.clear();
    LookFrom(Vector3(0, 50, 0.001f));
    for (int i = 0; i < 3; ++i) Blob(Vector3(static_cast<float>(i), 0, 0));
    BeginScene();
    DrawDropShadows(0);
    FlushDrawQueues();
    EndScene();
    ASSERT_EQ(s_drawn.size(), 1u);
    EXPECT_EQ(s_drawn[0].vertices, 12u);
    EXPECT_EQ(s_drawn[0].indices, 16u);
    EXPECT_EQ(s_drawn[0].flags & 0x10u, 0x10u);
    EXPECT_EQ(s_drawn[0].shader, HashName("Particle"));
    EXPECT_EQ(Shadows().GetCount(), 0);

    s_drawn.clear();
    AddDropShadow(0, Vector3(0, 0, 0), kUp * 0.8f - Vector3(0.6f, -0.8f, 0) * 0.2f, Vector3(0.6f, -0.8f, 0), 1, 3, 2, 0.5f);
    BeginScene();
    DrawDropShadows(0);
    FlushDrawQueues();
    EndScene();
    EXPECT_TRUE(s_drawn.empty()) << "a frame of texture 0 has no shader to draw with";
    EXPECT_EQ(Shadows().GetCount(), 0);
    SetDrawPassCallback(&DrawPassFixedFunction);
}

// With stencil shadows the blobs keep full alpha (and write alpha only);
// without, the sun's share of sun plus ambient brightness.
TEST_F(DropShadowsTest, DarknessFollowsTheStencilStateAndTheLights) {
    StartShaderPath11Card();
    GetDefaultLight(0)->SetColor(Vector4(0.6f, 0.6f, 0.6f, 1));
    ASSERT_NE(GetAmbientLight(), nullptr);
    GetAmbientLight()->SetColor(Vector4(0.2f, 0.2f, 0.2f, 1));
    const float sun = static_cast<int>(0.6f * 255) / 255.0f, ambient = static_cast<int>(0.2f * 255) / 255.0f;
    EXPECT_TRUE(AreStencilShadowsEnabled());
    EXPECT_FLOAT_EQ(DropShadowRenderable::Darkness(), 1.0f);
    SetStencilShadowsEnabled(false);
    EXPECT_NEAR(DropShadowRenderable::Darkness(), sun / (sun + ambient), 1e-4f);
    GetDefaultLight(0)->SetColor(Vector4(3, 3, 3, 1));   // brighter than 1 counts as 255
    EXPECT_NEAR(DropShadowRenderable::Darkness(), 1.0f / (1.0f + ambient), 1e-4f);
    // The stencil state reaches the instance at the draw.
    SetStencilShadowsEnabled(true);
    LookFrom(Vector3(0, 50, 0.001f));
    Blob(Vector3(0, 0, 0));
    auto* particle = dynamic_cast<pcParticleShader*>(Shadows().GetShader());
    ASSERT_NE(particle, nullptr);
    BeginScene();
    DrawDropShadows(0);
    FlushDrawQueues();
    EndScene();
    EXPECT_EQ(particle->alphaOnly_, 1);
}

// The proxy's length: 20% along every corner's ray gives 0.2 x 500 + 2
// (three box diagonals at most); open ground under a sun from straight above
// gives the box height + 10; the sphere covers box and shadow.
float s_hit = 0.2f;
float Hit(const Vector3&, const Vector3&, float, float) { return s_hit; }

TEST_F(DropShadowsTest, AProxyMeasuresItsShadowAgainstTheTerrain) {
    Start(RecordingProfile::FixedFunction());
    GetDefaultLight(0)->flags_ = kLightShadowCaster;
    GetDefaultLight(0)->SetDirection(Vector3(0, -1, 0));
    SetShadowProxyTerrainRayCast(&Hit);
    struct Case {
        const char* what;
        Vector3 half;   // box half extents, standing on y = 0
        float hit;
        float length;
    } cases[] = {
        {"20% along, a big box", Vector3(20, 10, 20), 0.2f, 102.0f},
        {"20% along, capped at three diagonals", Vector3(2, 1, 2), 0.2f, 3.0f * std::sqrt(4.0f * 4 + 2 * 2 + 4 * 4)},
        {"open ground, sun from above", Vector3(20, 10, 20), 1.0f, 20.0f + 10.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MW::Model m = QuadModel(("tst_proxy" + std::to_string(n++)).c_str(), 1);
        const float box[6] = {-c.half.x, 0, -c.half.z, c.half.x, 2 * c.half.y, c.half.z};
        std::memcpy(m.vertexBox, box, sizeof box);
        m.shadows.push_back(CubeShadowPart());
        RedModel* model = LoadModelBytes(ModelBytes(m));
        ASSERT_NE(model, nullptr);
        s_hit = c.hit;
        Matrix4 world = Matrix4::Identity();
        world.Row(3) = Vector3(100, 0, 0);
        RedShadowProxy proxy;
        proxy.Update(model, &world);
        EXPECT_NEAR(proxy.GetExtrusionLength(), c.length, 1e-3f);
        EXPECT_NEAR(proxy.GetShadowCentre().x, 100.0f, 1e-4f);
        EXPECT_NEAR(proxy.GetCenter().y, c.half.y - c.length / 2, 1e-3f) << "half way down the shadow";
        EXPECT_NEAR(proxy.GetRadius(), c.length / 2 + proxy.GetBoxRadius(), 1e-3f);
        EXPECT_TRUE(proxy.IsInScene());
        EXPECT_EQ(CountShadowProxies(), 1u);
    }
    EXPECT_EQ(CountShadowProxies(), 0u) << "a proxy leaves the list with its owner";
    RedShadowProxy unshadowed;
    RedModel* plain = LoadModelBytes(ModelBytes(QuadModel("tst_plain", 1)));
    Matrix4 world = Matrix4::Identity();
    unshadowed.Update(plain, &world);
    EXPECT_FALSE(unshadowed.IsListed()) << "a model without stencil shadow places nothing";
}

// A proxy draws its model's volume only while its shadow can reach the view.
TEST_F(DropShadowsTest, AProxyOutsideTheCasterPlanesDrawsNothing) {
    StartShaderPath11Card();
    GetDefaultLight(0)->flags_ = kLightShadowCaster;
    GetDefaultLight(0)->SetDirection(Vector3(0, 0, -1));
    MW::Model m = QuadModel("tst_cast", 1);
    m.shadows.push_back(CubeShadowPart());
    RedModel* model = LoadModelBytes(ModelBytes(m));
    ASSERT_NE(model, nullptr);
    const ShadowVolume* volume = model->GetStencilShadow()->Parts().FirstObject()->volume;
    ASSERT_NE(volume, nullptr);
    LookFrom(Vector3(0, 0, 0));
    SetupShadowCasterPlanes(&camera_);
    Matrix4 far = Matrix4::Identity();
    far.Row(3) = Vector3(5000, 0, -50);
    RedShadowProxy outside;
    outside.Update(model, &far);
    BeginScene();
    outside.Render(0, 1.0f, 0);
    EXPECT_EQ(volume->GetSilhouetteBuilds(), 0u);
    Matrix4 near = Matrix4::Identity();
    near.Row(3) = Vector3(0, 0, -3);
    RedShadowProxy inside;
    inside.Update(model, &near);
    inside.Render(0, 1.0f, 0x200000);
    EXPECT_EQ(volume->GetSilhouetteBuilds(), 0u) << "not in the reflection pass";
    inside.Render(0, 1.0f, 0);
    EndScene();
    EXPECT_EQ(volume->GetSilhouetteBuilds(), 1u);
    EXPECT_FLOAT_EQ(GetStencilShadowExtrusion(), inside.GetExtrusionLength());
    EXPECT_TRUE(IsStencilShadowCapped());
    ClearShadowProxies();
    EXPECT_FALSE(inside.IsListed());
    EXPECT_TRUE(inside.IsInScene()) << "clearing the list leaves the proxies with their owners";
}

// The quad is a layer-4 renderable drawn first in its layer and in
// reflections; without stencil shadows it draws the blobs alone.
TEST_F(DropShadowsTest, TheShadowQuadDrawsTheBlobsWhileStencilShadowsAreOff) {
    Start(RecordingProfile::FixedFunction());
    SetDrawPassCallback(&RecordDraw);
    s_drawn.clear();
    pcShadowQuadRenderable quad;
    quad.Setup();
    EXPECT_EQ(quad.GetLayer(), 4u);
    EXPECT_TRUE(quad.IsActive());
    EXPECT_EQ(static_cast<int32_t>(quad.GetKey()), -9997);
    EXPECT_TRUE(quad.DrawsInReflection());
    LookFrom(Vector3(0, 50, 0.001f));
    Blob(Vector3(0, 0, 0));
    BeginScene();
    quad.Render(0);
    FlushDrawQueues();
    EndScene();
    ASSERT_EQ(s_drawn.size(), 1u);
    EXPECT_EQ(s_drawn[0].shader, HashName("Particle"));
    quad.Teardown();
    EXPECT_FALSE(quad.IsActive());
    SetDrawPassCallback(&DrawPassFixedFunction);
}

// On the shader path the quad works on target 1 and gives back the target,
// the viewport and all four colour channels whatever it could draw.
TEST_F(DropShadowsTest, TheShaderPathQuadRestoresTargetAndViewport) {
    StartShaderPath11Card();
    pcShadowQuadRenderable quad;
    quad.Setup();
    LookFrom(Vector3(0, 50, 0.001f));
    SetViewport(0.25f, 0.0f, 0.5f, 1.0f);
    SetShadowIntensity(0.5f);
    RedTexture* before = GetRenderTarget();
    const size_t from = Device()->CallLines().size();
    BeginScene();
    quad.Render(0);
    EndScene();
    SetShadowIntensity(1.0f);
    const std::vector<std::string> lines = LinesSince(from);
    auto has = [&](const std::string& text) {
        for (const std::string& l : lines)
            if (l.rfind(text, 0) == 0) return true;
        return false;
    };
    // Intensity 0.5: the quad's colour is black with alpha 127; the 1024 x 768
    // back buffer is unlike target 1, so the shadow goes through a private
    // target copied from the back buffer.
    EXPECT_TRUE(has("SetRenderState(60, " + std::to_string(127u << 24) + ")")) << "texture factor of the quad";
    ASSERT_NE(quad.GetPrivateTarget(), nullptr);
    EXPECT_TRUE(has("StretchRect("));
    EXPECT_EQ(GetRenderTarget(), before);
    float vp[4];
    GetViewportFractions(vp);
    EXPECT_FLOAT_EQ(vp[0], 0.25f);
    EXPECT_FLOAT_EQ(vp[2], 0.5f);
    EXPECT_EQ(render_state_detail::g_renderStates[D3DRS_COLORWRITEENABLE], 15u) << "all four channels again";
    SetViewport(0, 0, 1, 1);
    quad.Teardown();
}

}  // namespace
