// The particle, rain, flare, light-beam, decal, shield, filter-copy and HDR shaders on the recording device:
// queues, techniques and the states and constants a draw sends.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcDecalShader.h"
#include "Graphics/PC/shaders/pcFilterCopyShader.h"
#include "Graphics/PC/shaders/pcFlareShader.h"
#include "Graphics/PC/shaders/pcHDRShader.h"
#include "Graphics/PC/shaders/pcLightBeamShader.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/PC/shaders/pcRainShader.h"
#include "Graphics/PC/shaders/pcShieldShader.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

// Draws the effect shaders on a recording device and reads back the states, constants and textures
// that reached it. The fixture keeps one shader instance, one quad and one world matrix; a test
// starts a device profile, makes the quad and the shader, then draws. DrawNow goes through the
// draw queues, while DrawLevel1 calls the level-1 pass functions from a class's table. Values that
// are restored or changed after a draw are caught by a draw observer, which runs while the draw is
// being sent. Views and lights are locals of the tests handed over by pointer, so they are unset
// before they can dangle.
class EffectShadersTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        // The views set by tests live on their stacks, so the pointer is cleared before anything
        // else runs.
        SetCurrentView(nullptr);
        SetFarSceneStart(0.0f);
        SetNearSceneFarClip(0.0f);
        if (primitive_ != nullptr) primitive_->Release();
        ReleaseShaderInstance(shader_);
        // The base class goes last, so the quad and the shader are released while the device is
        // still there.
        RenderDeviceFixture::TearDown();
    }
    // An instance of a two-entry texture list.
    template <class Shader>
    Shader* MakeWithTwo(const char* type, uint32_t layout, uint32_t texture0, uint32_t texture1) {
        // Frees the instance of an earlier call, so pointers returned by that call must not be
        // used any more. On the first call shader_ is still null, which the release has to accept.
        ReleaseShaderInstance(shader_);
        const uint32_t list[2] = {texture0, texture1};
        shader_ = CreateShaderInstance(HashName(type), layout, list, 2, 0, nullptr, nullptr, 32.0f);
        return static_cast<Shader*>(shader_);
    }
    // Makes an instance with no texture or one, and a diffuse colour that is white by default. The
    // cast is unchecked, so the type string and the template argument must name the same class.
    template <class Shader>
    Shader* Make(const char* type, uint32_t layout, uint32_t flags, const uint32_t* texture = nullptr,
                 uint32_t diffuse = 0xFFFFFFFFu) {
        ReleaseShaderInstance(shader_);
        shader_ = CreateShaderInstance(HashName(type), layout, texture, texture != nullptr ? 1 : 0, flags, &diffuse,
                                       nullptr, 32.0f);
        return static_cast<Shader*>(shader_);
    }
    void MakeQuad(uint32_t layout) {
        // Overwrites primitive_ without releasing it; a test that changes the layout releases the
        // old quad first.
        primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout, VertexStride(layout), 4, 0, true);
        ASSERT_NE(primitive_, nullptr);
        void* v = primitive_->LockVertices();
        ASSERT_NE(v, nullptr);
        // Zeroed vertices are enough, since the tests look at what is sent with a draw and not at
        // pixels.
        std::memset(v, 0, size_t{VertexStride(layout)} * 4);
        primitive_->UnlockVertices();
    }
    // A draw at once through the queues, as the effects submit.
    void DrawNow(uint32_t colour, const Matrix4& world = Matrix4::Identity()) {
        // The draw is submitted with a pointer to the matrix, so the argument, often a temporary,
        // is copied into the fixture first.
        world_ = world;
        BeginScene();
        SubmitPrimitive(primitive_, shader_, &world_, colour, kDrawNow, nullptr, 0, nullptr);
        EndScene();
    }
    // The level-1 draw callback of the class, called directly (no file definitions here).
    void DrawLevel1(const ShaderPathTables& tables, uint32_t colour, uint32_t flags = 0) {
        // Builds the record by hand and runs technique 0, pass 0. No endPass follows, so the
        // states of the draw can be read afterwards. The world matrix is whatever world_ holds at
        // the time.
        DrawRecord r;
        r.flags = flags;
        r.primitive = primitive_;
        r.world = &world_;
        r.colour = colour;
        BeginScene();
        tables.beginPass[1](shader_, 0, 0);
        tables.drawPass[1](shader_, &r, 0);
        EndScene();
    }
    DWORD State(D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        // Asks the device and not the state manager, so a state that was set but never sent does
        // not count.
        GetD3DDevice()->GetRenderState(s, &v);
        return v;
    }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s) {
        DWORD v = 0;
        GetD3DDevice()->GetTextureStageState(stage, s, &v);
        return v;
    }
    Vector4 Constant(UINT reg) {
        Vector4 c;
        // Reads one register, four floats, straight into the vector; its members must lie in x, y,
        // z, w order.
        GetD3DDevice()->GetVertexShaderConstantF(reg, &c.x, 1);
        return c;
    }

    pcRedShader* shader_ = nullptr;
    pcRedPrimitive* primitive_ = nullptr;
    Matrix4 world_ = Matrix4::Identity();
};

// Queue and technique per class, flags and record alpha, at both levels.
TEST_F(EffectShadersTest, QueuesAndTechniques) {
    Start(RecordingProfile::FixedFunction());
    const uint32_t tex = HashName("tst_spark");
    // An opaque particle without flags goes to queue 1; an alpha of 254 or the flag 0x4 is enough
    // to move it to queue 16. The last two columns are the techniques expected at levels 0 and 1,
    // which differ for a flare without a texture.
    struct Case {
        const char* type;
        uint32_t flags, alpha;
        bool screenOrTexture;   // particle: screen projection; flare: a texture
        uint32_t queue, level0, level1;
    } cases[] = {
        {"Particle", 0x0, 255, false, 1, 0, 0},  {"Particle", 0x0, 254, false, 16, 0, 0},
        {"Particle", 0x4, 255, false, 16, 0, 0}, {"Particle", 0x40, 255, true, 16, 1, 1},
        {"Rain", 0x0, 255, false, 16, 0, 0},     {"flare", 0x0, 255, false, 16, 0, 1},
        {"flare", 0x0, 255, true, 16, 0, 0},     {"LightBeam", 0x0, 255, false, 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.flags) + " " + std::to_string(c.alpha));
        // The rows mix classes, so the instance is held by its base type and cast where a class's
        // own field is set.
        pcRedShader* s = Make<pcRedShader>(c.type, 0x282, c.flags, &tex);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->HasRenderPath());
        // The flag has a different meaning per class, so the type is checked before the cast.
        if (c.screenOrTexture && std::string(c.type) == "Particle") static_cast<pcParticleShader*>(s)->screenProjection_ = 1;
        if (c.screenOrTexture && std::string(c.type) == "flare")
            static_cast<pcFlareShader*>(s)->texture_ = GetRenderTargetTexture(1);
        DrawRecord r;
        // The alpha is the top byte: 254 gives 0xFEFFFFFF.
        r.colour = c.alpha << 24 | 0xFFFFFF;
        EXPECT_EQ(s->GetDrawQueue(r), c.queue);
        // Each type named in the rows needs its line here, or the pointer stays null and the calls
        // below fail.
        const ShaderPathTables* tables = nullptr;
        if (std::string(c.type) == "Particle") tables = &pcParticleShader::Tables();
        if (std::string(c.type) == "Rain") tables = &pcRainShader::Tables();
        if (std::string(c.type) == "flare") tables = &pcFlareShader::Tables();
        if (std::string(c.type) == "LightBeam") tables = &pcLightBeamShader::Tables();
        EXPECT_EQ(tables->chooseTechnique[0](s, &r), c.level0);
        EXPECT_EQ(tables->chooseTechnique[1](s, &r), c.level1);
        EXPECT_EQ(tables->beginPass[2], nullptr) << "no level-2 path";
    }
}

// Particle draws: blend and fog colour by the additive flag, the alpha
// reference by the alpha-test flag, depth write by 0x40000, the draw colour
// as texture factor; technique 1 projects stage 1 from the camera-space normal.
TEST_F(EffectShadersTest, ParticleStatesAndTheDistortionStage) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x282);
    // 0x44 adds the additive bit 0x40 to 0x4, which turns the destination factor to ONE. 0x40006
    // adds 0x2, which raises the alpha reference from 1 to 127, and 0x40000, which turns depth
    // writing on.
    struct Case {
        uint32_t flags;
        DWORD destBlend, alphaRef, zwrite;
    } cases[] = {{0x4, D3DBLEND_INVSRCALPHA, 1, FALSE}, {0x44, D3DBLEND_ONE, 1, FALSE}, {0x40006, D3DBLEND_INVSRCALPHA, 127, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Make<pcParticleShader>("particle", 0x282, c.flags);
        DrawNow(0x80FF8040u);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD{TRUE});
        EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.destBlend);
        EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), DWORD{TRUE});
        EXPECT_EQ(State(D3DRS_ALPHAFUNC), DWORD{D3DCMP_GREATER});
        EXPECT_EQ(State(D3DRS_ALPHAREF), c.alphaRef);
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), c.zwrite);
        // 7 is red, green and blue; the destination's alpha is left alone.
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), DWORD{7});
        EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), DWORD{0x80FF8040u});
        EXPECT_EQ(StageState(0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
        // Without screen projection stage 1 reads the texture factor; the distortion draw below
        // puts a texture there and moves the factor to stage 0.
        EXPECT_EQ(StageState(1, D3DTSS_COLORARG2), DWORD{D3DTA_TFACTOR});
    }
    // Distortion: a camera 10 units behind the origin; the normal of a vertex carries the world point sampled.
    CameraView view;
    // Translation stands in the fourth row, as vectors are multiplied from the left; the view
    // matrix is the inverse of the camera's placement.
    view.world_.m[3][2] = 10.0f;
    view.view_ = InvertRigidMatrix(view.world_);
    view.near_ = 1.0f;
    view.far_ = 100.0f;
    view.scaleX_ = view.scaleY_ = 1.0f;
    SetCurrentView(&view);
    // Layout 0x2A2 is 0x282 with the normal's bit 0x20, which the generated coordinates need. The
    // quad is made again to match.
    pcParticleShader* p = Make<pcParticleShader>("particle", 0x2A2, 0x4);
    primitive_->Release();
    primitive_ = nullptr;
    MakeQuad(0x2A2);
    p->screenProjection_ = 1;
    p->screenTexture_ = GetRenderTargetTexture(2);
    DrawNow(0xFFFFFFFFu);
    EXPECT_EQ(StageState(1, D3DTSS_TEXCOORDINDEX), DWORD{D3DTSS_TCI_CAMERASPACENORMAL});
    // Three coordinates are produced and the first two divided by the third, which gives the
    // perspective divide per pixel.
    EXPECT_EQ(StageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_COUNT3 | D3DTTFF_PROJECTED});
    EXPECT_EQ(StageState(1, D3DTSS_COLORARG2), DWORD{D3DTA_TEXTURE});
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG2), DWORD{D3DTA_TFACTOR});
    D3DMATRIX m{};
    // Transform states of the stages are consecutive, so TEXTURE0 + 1 is the matrix of stage 1.
    GetD3DDevice()->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + 1), &m);
    Matrix4 t;
    std::memcpy(&t, &m, sizeof t);
    const Matrix4& v = GetRenderViewMatrix();
    // Camera-space normal (rotation of the view), then the stage matrix, divided by the third coordinate.
    const auto sample = [&](const Vector3& world, float* u, float* w) {
        // A normal is turned by the view but not moved, so the camera's position is missing here
        // and has to come from the stage matrix.
        const Vector3 n(world.x * v.m[0][0] + world.y * v.m[1][0] + world.z * v.m[2][0],
                        world.x * v.m[0][1] + world.y * v.m[1][1] + world.z * v.m[2][1],
                        world.x * v.m[0][2] + world.y * v.m[1][2] + world.z * v.m[2][2]);
        float c[3];
        // The generated coordinate counts as (x, y, z, 1), so the fourth row is added whole.
        for (int k = 0; k < 3; ++k) c[k] = n.x * t.m[0][k] + n.y * t.m[1][k] + n.z * t.m[2][k] + t.m[3][k];
        *u = c[0] / c[2];
        *w = c[1] / c[2];
    };
    float u = 0, w = 0;
    // The origin lies straight ahead of the camera and must sample the middle of the screen
    // texture.
    sample(Vector3(0, 0, 0), &u, &w);
    EXPECT_NEAR(u, 0.5f, 1e-4f);
    EXPECT_NEAR(w, 0.5f, 1e-4f);
    // At depth 10 with scale 1, 5 units are 0.5 of the half screen, so u = 0.5 + 0.25. Texture v
    // grows downwards, so up gives 0.5 - 0.25.
    sample(Vector3(5, 5, 0), &u, &w);   // right and up: half way to the right and top edges
    EXPECT_NEAR(u, 0.75f, 1e-4f);
    EXPECT_NEAR(w, 0.25f, 1e-4f);
}

// Level 1 with the alpha-only byte darkens the destination alpha alone; the
// depth fade and size scale go to c40 and c41, the colour to c39.
TEST_F(EffectShadersTest, ParticleLevelOneAlphaOnlyAndConstants) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x282);
    pcParticleShader* p = Make<pcParticleShader>("particle", 0x282, 0x44);
    // Set straight on the instance, as are the two fields below; the pass functions read them at
    // each draw.
    p->alphaOnly_ = 1;
    p->depthFade_ = 1;
    p->sizeScale_ = 2.5f;
    DrawLevel1(pcParticleShader::Tables(), 0x80FF0000u);
    // 8 is the alpha channel alone.
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), DWORD{8});
    EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD{D3DBLEND_ZERO});
    // With a source factor of ZERO the result is destination alpha x (1 - source alpha): a source
    // alpha of 128 leaves 127/255 of it.
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD{D3DBLEND_INVSRCALPHA});
    const Vector4 c39 = Constant(39), c40 = Constant(40), c41 = Constant(41);
    // 0x80FF0000 unpacked: red 255 becomes 1, green 0, alpha 128/255.
    EXPECT_FLOAT_EQ(c39.x, 1.0f);
    EXPECT_FLOAT_EQ(c39.y, 0.0f);
    EXPECT_NEAR(c39.w, 128.0f / 255.0f, 1e-6f);
    // Read as depth x 0.1 - 0.4, this is 0 at depth 4 and 1 at depth 14. The pair (0, 1) expected
    // later, with the fade off, is 1 at any depth.
    EXPECT_FLOAT_EQ(c40.x, 0.1f);
    EXPECT_FLOAT_EQ(c40.y, -0.4f);
    EXPECT_FLOAT_EQ(c41.x, 2.5f);
    // The same instance is drawn again, which shows that the alpha-only states do not stick to the
    // next draw.
    p->alphaOnly_ = 0;
    p->depthFade_ = 0;
    DrawLevel1(pcParticleShader::Tables(), 0xFFFFFFFFu);
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), DWORD{7});
    EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD{D3DBLEND_ONE});
    EXPECT_FLOAT_EQ(Constant(40).x, 0.0f);
    EXPECT_FLOAT_EQ(Constant(40).y, 1.0f);
}

// Rain alpha follows the streak's width on screen over its depth: f = 500
// pixels per unit, width 0.02: 10 pixels; at depth 100 alpha x 0.1, close
// up x 2 capped at 255, behind the camera 0; drawn at both levels.
TEST_F(EffectShadersTest, RainAlphaFollowsTheStreakWidthOverItsDepth) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x282);
    CameraView view;   // at the origin, looking along -z
    view.near_ = 1.0f;
    // Half the viewport width over this scale is 500 whatever size the device has, which keeps the
    // expected alphas independent of the resolution.
    view.scaleX_ = view.scaleY_ = static_cast<float>(GetViewport().Width) / 1000.0f;   // f = 500
    SetCurrentView(&view);
    Make<pcRainShader>("Rain", 0x282, 0x4);
    // At z = -10 the factor is 10 / 10 = 1 and alpha 200 stays. At z = -1 it would be 10 and is
    // held at 2, so 100 gives 200 and 200 gives 400, cut to 255. Depth 0 gives 0 and no division
    // by it shows.
    struct Case {
        float z;
        uint32_t alpha, expected;
    } cases[] = {{-100.0f, 200, 20}, {-1.0f, 100, 200}, {-1.0f, 200, 255}, {-10.0f, 200, 200}, {0.0f, 200, 0}, {50.0f, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        Matrix4 world = Matrix4::Identity();
        world.m[3][2] = c.z;
        // DrawLevel1 takes no matrix, so the member it points the record at is set here.
        world_ = world;
        DrawLevel1(pcRainShader::Tables(), c.alpha << 24 | 0x102030);
        EXPECT_NEAR(Constant(39).w * 255.0f, static_cast<float>(c.expected), 0.01f);
        // Red 0x10 = 16 arrives unscaled: the fade touches the alpha alone.
        EXPECT_NEAR(Constant(39).x * 255.0f, 16.0f, 0.01f);
    }
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD{FALSE});
    EXPECT_EQ(State(D3DRS_FOGENABLE), DWORD{FALSE});
}

TEST_F(EffectShadersTest, RainLevelZeroTextureFactor) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x282);
    CameraView view;
    view.near_ = 1.0f;
    view.scaleX_ = view.scaleY_ = static_cast<float>(GetViewport().Width) / 1000.0f;
    SetCurrentView(&view);
    // 0x44 carries the additive bit, hence the destination factor ONE below.
    Make<pcRainShader>("Rain", 0x282, 0x44);
    Matrix4 world = Matrix4::Identity();
    world.m[3][2] = -100.0f;
    // Alpha 0xC8 is 200, and the depth of 100 gives the factor 0.1; the 20 that results is the
    // 0x14 in the texture factor.
    DrawNow(0xC8102030u, world);
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), DWORD{0x14102030u}) << "alpha 200 x 0.1";
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD{D3DBLEND_ONE});
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG2), DWORD{D3DTA_TFACTOR});
}

// Flares: 0x20000 draws over everything, 0x100000 filters by points, the
// colour is the instance's scaled by the record's.
TEST_F(EffectShadersTest, FlareDepthTestFilterAndColour) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x282);
    // 0x100040 joins point filtering with the additive bit 0x40, so one row covers both; the depth
    // test stays on there.
    struct Case {
        uint32_t flags;
        DWORD zenable, filter, destBlend;
    } cases[] = {{0x0, D3DZB_TRUE, D3DTEXF_LINEAR, D3DBLEND_INVSRCALPHA},
                 {0x20000, D3DZB_FALSE, D3DTEXF_LINEAR, D3DBLEND_INVSRCALPHA},
                 {0x100040, D3DZB_TRUE, D3DTEXF_POINT, D3DBLEND_ONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Each channel is instance x record / 255: alpha 0x80 x 0xFF stays 0x80, red 0xFF x 0x80
        // gives 0x80, green 0x40 x 0x80 gives 32 = 0x20, and blue stays 0.
        Make<pcFlareShader>("flare", 0x282, c.flags, nullptr, 0x80FF4000u);
        DrawNow(0xFF808080u);
        EXPECT_EQ(State(D3DRS_ZENABLE), c.zenable);
        DWORD filter = 0;
        GetD3DDevice()->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter);
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.destBlend);
        EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), DWORD{0x80802000u}) << std::hex << State(D3DRS_TEXTUREFACTOR);
        EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG1}) << "no texture: the diffuse alpha";
    }
    // Reuses the instance of the last row; giving it a texture is enough to change the alpha
    // stage, without making the shader again.
    static_cast<pcFlareShader*>(shader_)->texture_ = GetRenderTargetTexture(1);
    DrawNow(0xFFFFFFFFu);
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_MODULATE});
}

// Light beams fade through "linear_ramp" by camera-space depth: u 0 at the
// far-scene start, 1 at the near scene's far clip.
TEST_F(EffectShadersTest, LightBeamRampRunsFromTheFarSceneStartToTheFarClip) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x282);
    // The range of 200 units gives u = depth / 200 - 0.2, so depth 140 lands in the middle of the
    // ramp.
    SetFarSceneStart(40.0f);
    SetNearSceneFarClip(240.0f);
    Make<pcLightBeamShader>("LightBeam", 0x282, 0x40);
    DrawNow(0x80FFFFFFu);
    // The coordinate is the vertex's camera-space position, so the ramp needs no coordinates in
    // the vertex data.
    EXPECT_EQ(StageState(0, D3DTSS_TEXCOORDINDEX), DWORD{D3DTSS_TCI_CAMERASPACEPOSITION});
    EXPECT_EQ(StageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_COUNT2});
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD{D3DBLEND_ONE});
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), DWORD{0x80FFFFFFu});
    D3DMATRIX m{};
    GetD3DDevice()->GetTransform(D3DTS_TEXTURE0, &m);
    // Row 2 of the matrix multiplies z and row 3 is the constant part; x and y are taken as 0.
    const auto u = [&](float depth) { return depth * m.m[2][0] + m.m[3][0]; };
    EXPECT_NEAR(u(40.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(u(140.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(u(240.0f), 1.0f, 1e-6f);
}

// Decal techniques by the textures the list gives (a list of one has no
// second texture); queue 1 at both levels.
TEST_F(EffectShadersTest, DecalTechniquesFollowItsTextures) {
    Start(RecordingProfile::FixedFunction());
    const uint32_t a = HashName("tst_scorch"), b = HashName("tst_scorch_detail");
    // The list's places matter, not just its contents: {0, b} fills the second texture alone and
    // gives technique 2. In {a, 0, b} the third entry is not looked at, so the result is that of a
    // alone.
    struct Case {
        std::vector<uint32_t> list;
        uint32_t texture0, texture1, level1;
    } cases[] = {{{}, 0, 0, 0}, {{a}, a, 0, 0}, {{a, b}, a, b, 1}, {{0, b}, 0, b, 2}, {{a, 0, b}, a, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.size());
        ReleaseShaderInstance(shader_);
        // Made without the helpers, since the list's length is what varies; the first row passes a
        // count of 0.
        shader_ = CreateShaderInstance(HashName("Decal"), 0x282, c.list.data(), uint32_t(c.list.size()), 0, nullptr,
                                       nullptr, 32.0f);
        auto* d = static_cast<pcDecalShader*>(shader_);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->texture0_, c.texture0);
        EXPECT_EQ(d->texture1_, c.texture1);
        DrawRecord r;
        EXPECT_EQ(d->GetDrawQueue(r), 1u);
        // At level 0 the technique stays 0 whichever textures are there; the choice is made at
        // level 1 only.
        EXPECT_EQ(pcDecalShader::Tables().chooseTechnique[0](d, &r), 0u);
        EXPECT_EQ(pcDecalShader::Tables().chooseTechnique[1](d, &r), c.level1);
    }
}

// Level 0: the 2x multiply blend, the fade to mid grey by texture and vertex
// alpha, texture 0 on stage 0; without texture 0 nothing is drawn.
TEST_F(EffectShadersTest, DecalLevelZeroBlendsTwiceTheSceneAndNeedsTextureZero) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x282);
    auto* t = new RedTexture;   // the texture table owns it
    // Registering the texture under this name hash is what lets the shader find it from its list.
    ASSERT_TRUE(t->Create(4, 4, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_scorch")));
    MakeWithTwo<pcDecalShader>("Decal", 0x282, HashName("tst_scorch"), 0);
    // The log runs from the device's start, so the draw is counted as a difference.
    size_t before = Device()->CountCalls("DrawPrimitive");
    DrawNow(0xFFFFFFFFu);
    EXPECT_EQ(Device()->CountCalls("DrawPrimitive"), before + 1);
    // Source x destination is added to destination x source, which makes twice the product.
    EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD{D3DBLEND_DESTCOLOR});
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD{D3DBLEND_SRCCOLOR});
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), DWORD{TRUE});
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), DWORD{FALSE});
    EXPECT_EQ(State(D3DRS_ALPHAFUNC), DWORD{D3DCMP_GREATER});
    EXPECT_EQ(State(D3DRS_ALPHAREF), 1u);
    // Mid grey is neutral under that blend: 2 x 128 / 255 is about 1, so the scene stays as it
    // was.
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x80808080u);
    // Texel and factor are mixed by the texel's alpha, so a transparent texel turns mid grey and
    // leaves no mark.
    EXPECT_EQ(StageState(0, D3DTSS_COLOROP), DWORD{D3DTOP_BLENDTEXTUREALPHA});
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG2), DWORD{D3DTA_TFACTOR});
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG1});
    // A second mix by the vertex alpha lets a whole decal fade out in the same way.
    EXPECT_EQ(StageState(1, D3DTSS_COLOROP), DWORD{D3DTOP_BLENDDIFFUSEALPHA});
    EXPECT_EQ(StageState(1, D3DTSS_COLORARG1), DWORD{D3DTA_CURRENT});
    EXPECT_EQ(StageState(2, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});
    IDirect3DBaseTexture9* bound = nullptr;
    GetD3DDevice()->GetTexture(0, &bound);
    EXPECT_EQ(bound, t->texture);
    // GetTexture adds a reference, which has to be given back once the pointer is compared.
    if (bound != nullptr) bound->Release();

    // The texture exists but stands in the second place, so there is no texture 0 and the draw
    // count must not move.
    MakeWithTwo<pcDecalShader>("Decal", 0x282, 0, HashName("tst_scorch"));
    before = Device()->CountCalls("DrawPrimitive");
    DrawNow(0xFFFFFFFFu);
    EXPECT_EQ(Device()->CountCalls("DrawPrimitive"), before);
}

// Level 1 with texture 1 alone (technique 2) binds it to stage 0; c39 is the
// draw colour, pixel c0 mid grey and c1 default light 1's colour.
TEST_F(EffectShadersTest, DecalLevelOneTexturesAndConstants) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x282);
    auto* t = new RedTexture;
    ASSERT_TRUE(t->Create(4, 4, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_scorch_detail")));
    LightRecord sun;
    // Four different values, so that a swapped channel would show.
    sun.colour_ = Vector4(0.25f, 0.5f, 0.75f, 1.0f);
    LightSet set{};
    set.directional[0] = &sun;
    SetDefaultLightSet(set);
    MakeWithTwo<pcDecalShader>("Decal", 0x282, 0, HashName("tst_scorch_detail"));
    Vector4 ps[2];
    IDirect3DBaseTexture9* stage0 = nullptr;
    // Pixel constants and the stage's texture are taken at the moment of the draw. The observer
    // writes to locals by reference and is therefore removed right after it.
    Device()->SetDrawObserver([&](RecordingDevice& d) {
        std::memcpy(&ps[0].x, d.PixelConstant(0), sizeof(Vector4));
        std::memcpy(&ps[1].x, d.PixelConstant(1), sizeof(Vector4));
        d.GetTexture(0, &stage0);
        // Released at once: the pointer is kept for comparison only.
        if (stage0 != nullptr) stage0->Release();
    });
    DrawLevel1(pcDecalShader::Tables(), 0x80FF4000u);
    Device()->SetDrawObserver({});
    // The set points at the local sun, so an empty one replaces it before the test ends.
    SetDefaultLightSet(LightSet{});
    EXPECT_EQ(stage0, t->texture);
    const Vector4 c39 = Constant(39);
    EXPECT_FLOAT_EQ(c39.x, 1.0f);
    EXPECT_FLOAT_EQ(c39.y, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c39.w, 128.0f / 255.0f);
    // Exactly 0.5, not the 128/255 that a packed mid grey would give.
    EXPECT_FLOAT_EQ(ps[0].x, 0.5f);
    EXPECT_FLOAT_EQ(ps[0].w, 0.5f);
    EXPECT_FLOAT_EQ(ps[1].y, 0.5f);
    EXPECT_FLOAT_EQ(ps[1].z, 0.75f);
    EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD{D3DBLEND_DESTCOLOR});
}

// A shield made with power 16 draws with 32. Level 0: technique 1 with a
// texture set, else 0, whose factor is (1 - a2) alpha and half of diffuse x
// draw colour; the sun is light 0 for the draw only.
TEST_F(EffectShadersTest, ShieldLevelZeroTechniquesFactorAndMaterial) {
    Start(RecordingProfile::FixedFunction());
    const uint32_t tex = HashName("tst_shield");
    const uint32_t diffuse = 0xFF80FF40u, specular = 0x80FF8000u;
    // The technique follows the coordinate-set bit 0x200: 0x282 and 0x222 have it and give 1;
    // 0x82, 0xA2 and 0x22 do not, whatever colour or normal bits they carry.
    struct Case {
        uint32_t layout, technique;
    } cases[] = {{0x82, 0}, {0x282, 1}, {0x222, 1}, {0xA2, 0}, {0x22, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ReleaseShaderInstance(shader_);
        shader_ = CreateShaderInstance(HashName("Shield"), c.layout, &tex, 1, 0, &diffuse, &specular, 16.0f);
        auto* shield = static_cast<pcShieldShader*>(shader_);
        ASSERT_NE(shield, nullptr);
        EXPECT_EQ(shield->power_, 32.0f);
        EXPECT_FLOAT_EQ(shield->k_, 1.6970563f);
        // Each row needs a quad of its own layout, and MakeQuad does not release the last one.
        if (primitive_ != nullptr) primitive_->Release();
        MakeQuad(c.layout);
        DrawRecord r;
        r.primitive = primitive_;
        EXPECT_EQ(shield->GetDrawQueue(r), 16u);
        EXPECT_EQ(pcShieldShader::Tables().chooseTechnique[0](shield, &r), c.technique);
        // Level 1 has one technique for all these layouts.
        EXPECT_EQ(pcShieldShader::Tables().chooseTechnique[1](shield, &r), 0u);
    }

    LightRecord sun;
    sun.type_ = kLightDirectional;
    sun.fixedFunction_.Type = D3DLIGHT_DIRECTIONAL;
    // Unequal channels, so the doubling checked below can be told apart per channel.
    sun.fixedFunction_.Specular = {0.25f, 0.5f, 0.125f, 1.0f};
    LightSet set{};
    set.directional[0] = &sun;
    SetDefaultLightSet(set);
    ReleaseShaderInstance(shader_);
    shader_ = CreateShaderInstance(HashName("Shield"), 0x82, &tex, 1, 0, &diffuse, &specular, 16.0f);
    // With a2 = 0.25 the factor's alpha is 0.75 x 255 = 191, or 0xBF.
    static_cast<pcShieldShader*>(shader_)->animation_[2] = 0.25f;
    if (primitive_ != nullptr) primitive_->Release();
    MakeQuad(0x82);
    D3DLIGHT9 lit{};
    BOOL enabledAtDraw = FALSE;
    // The light is on only while the draw is sent, so both its values and its enable flag are read
    // from inside the draw.
    Device()->SetDrawObserver([&](RecordingDevice& d) {
        d.GetLight(0, &lit);
        d.GetLightEnable(0, &enabledAtDraw);
    });
    DrawNow(0xFFFF8080u);
    Device()->SetDrawObserver({});
    SetDefaultLightSet(LightSet{});
    // Diffuse (80, FF, 40) x draw colour (FF, 80, 80) gives (80, 80, 20) in hex, and half of that
    // is (40, 40, 10).
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0xBF404010u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
    EXPECT_EQ(State(D3DRS_DESTBLEND), DWORD{D3DBLEND_ONE});
    EXPECT_EQ(State(D3DRS_AMBIENT), 0u);
    // ADDSMOOTH is a + b - a x b, which cannot pass 1 and so brightens without a hard edge.
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_ADDSMOOTH});
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG1), DWORD{D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE});
    EXPECT_EQ(StageState(1, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});
    EXPECT_TRUE(enabledAtDraw);
    // The light's specular colour goes out doubled: 0.5 becomes 1 and 0.125 becomes 0.25.
    EXPECT_FLOAT_EQ(lit.Specular.g, 1.0f);
    EXPECT_FLOAT_EQ(lit.Specular.b, 0.25f);
    // Starts as TRUE, so that the FALSE expected has to come from the device.
    BOOL enabledAfter = TRUE;
    GetD3DDevice()->GetLightEnable(0, &enabledAfter);
    EXPECT_FALSE(enabledAfter);
    D3DMATERIAL9 m{};
    GetD3DDevice()->GetMaterial(&m);
    EXPECT_EQ(m.Power, 32.0f);
    // The material's specular is 0x80FF8000 unpacked: alpha 128, red 255, green 128.
    EXPECT_FLOAT_EQ(m.Specular.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Specular.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(m.Specular.a, 128.0f / 255.0f);
    // A black material diffuse keeps the sun from adding anything but its highlight.
    EXPECT_EQ(m.Diffuse.r, 0.0f);
}

// The fade ramp (A, B) of both paths: rising for far-scene (program) or
// in-scene-pass (fixed) draws, falling otherwise; an empty or reversed range
// gives (0, 1) on both, a start at 0 only on the program path.
TEST_F(EffectShadersTest, ShieldFadeRampAndItsEmptyRanges) {
    // For 40 .. 80 the rising ramp is (d - 40) / 40, so A = 1/40 and B = -1; the falling one is
    // (80 - d) / 40, so A = -1/40 and B = 2. Empty ranges must give (0, 1), a constant 1, and not
    // a division by 0. From 0 to 10 the fixed path still gives d / 10, while the program path
    // treats the start 0 as no range.
    struct Case {
        float s, e;
        bool rising, program;
        float a, b;
    } cases[] = {
        {40, 80, true, true, 1.0f / 40, -1.0f}, {40, 80, false, true, -1.0f / 40, 2.0f},
        {40, 80, true, false, 1.0f / 40, -1.0f}, {0, 0, true, true, 0, 1}, {0, 0, false, false, 0, 1},
        {80, 40, true, false, 0, 1}, {50, 50, false, true, 0, 1}, {0, 10, true, true, 0, 1},
        {0, 10, true, false, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.s) + ".." + std::to_string(c.e));
        // The range is static and shared by all shields, so it is set back to 0 after the loop or
        // later tests would see it.
        pcShieldShader::fadeStart_ = c.s;
        pcShieldShader::fadeEnd_ = c.e;
        // Neither -7 can be a result here, so an output left unwritten would fail.
        float a = -7, b = -7;
        pcShieldShader::FadeRamp(c.rising, c.program, &a, &b);
        EXPECT_FLOAT_EQ(a, c.a);
        EXPECT_FLOAT_EQ(b, c.b);
    }
    pcShieldShader::fadeStart_ = pcShieldShader::fadeEnd_ = 0.0f;
}

// Level 1: c39 diffuse x draw colour, c43 the animation values, c44 the
// ramp ((0, 1, 0, 0) before a range is set); the basis from a still sun is
// derived once, again when the sun turns.
TEST_F(EffectShadersTest, ShieldLevelOneConstantsAndTheSunBasis) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x282);
    const uint32_t tex = HashName("tst_shield");
    const uint32_t diffuse = 0xFF80FF40u, specular = 0x80FF8000u;
    shader_ = CreateShaderInstance(HashName("Shield"), 0x282, &tex, 1, 0, &diffuse, &specular, 16.0f);
    auto* shield = static_cast<pcShieldShader*>(shader_);
    ASSERT_NE(shield, nullptr);
    // 0.125, 0.25, 0.375 and 0.5, exact in binary and each telling its place.
    for (int i = 0; i < 4; ++i) shield->animation_[i] = 0.125f * float(i + 1);
    LightRecord sun;
    sun.type_ = kLightDirectional;
    sun.direction_ = Vector3(0, -1, 0);
    LightSet set{};
    set.directional[0] = &sun;
    SetDefaultLightSet(set);
    const float k = 1.6970563f;

    DrawLevel1(pcShieldShader::Tables(), 0xFFFF8080u);
    Vector4 c = Constant(44);
    // The static range is still 0 .. 0 here, so the ramp is the constant 1.
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 1.0f);
    c = Constant(39);
    EXPECT_FLOAT_EQ(c.x, 128.0f / 255);
    // Blue is 0x40 x 0x80 / 255 = 32.1, held as the byte 32 before it becomes a float.
    EXPECT_FLOAT_EQ(c.z, 32.0f / 255);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    c = Constant(40);
    // c40 is the specular colour 0x80FF8000: red 1, alpha 128/255.
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.w, 128.0f / 255);
    c = Constant(43);
    EXPECT_FLOAT_EQ(c.x, 0.125f);
    EXPECT_FLOAT_EQ(c.w, 0.5f);
    c = Constant(41);
    // The tangent is sent scaled by k, as is the second basis vector in c42.
    EXPECT_FLOAT_EQ(c.x, k);   // straight down: t = (1, 0, 0)
    c = Constant(42);
    EXPECT_FLOAT_EQ(c.z, k);   // b = d x t = (0, 0, 1)
    EXPECT_EQ(pcShieldShader::BasisUpdateCount(), 1u);

    pcShieldShader::fadeStart_ = 40.0f;
    pcShieldShader::fadeEnd_ = 80.0f;
    // The record flag 0x20000 selects the rising ramp, which gives (1/40, -1). The sun has not
    // moved, so the count of basis updates stays at 1.
    DrawLevel1(pcShieldShader::Tables(), 0xFFFF8080u, 0x20000);
    EXPECT_EQ(pcShieldShader::BasisUpdateCount(), 1u);
    c = Constant(44);
    EXPECT_FLOAT_EQ(c.x, 1.0f / 40);
    EXPECT_FLOAT_EQ(c.y, -1.0f);

    // The light set holds a pointer to this record, so changing the direction here is seen by the
    // next draw without setting the lights again.
    sun.direction_ = Vector3(1, 0, 0);
    DrawLevel1(pcShieldShader::Tables(), 0xFFFF8080u);
    EXPECT_EQ(pcShieldShader::BasisUpdateCount(), 2u);
    c = Constant(41);   // t = (0, 0, -1)
    EXPECT_FLOAT_EQ(c.z, -k);
    c = Constant(44);
    // Without the flag the ramp falls: -1/40 and 2 for the same range of 40 to 80.
    EXPECT_FLOAT_EQ(c.x, -1.0f / 40);
    EXPECT_FLOAT_EQ(c.y, 2.0f);
    SetDefaultLightSet(LightSet{});
    pcShieldShader::fadeStart_ = pcShieldShader::fadeEnd_ = 0.0f;
}

// What one draw of the filter copy sent: blending, the texture factor, four
// stages' textures, texture-matrix shifts and constants.
struct FilterDraw {
    // The stage pointers are kept for comparison and hold no reference. Both ways of passing an
    // offset are recorded: shiftU and shiftV from the texture matrices used at level 0, vsU from
    // the vertex constants used at level 1.
    DWORD blend = 0, factor = 0;
    IDirect3DBaseTexture9* stage[4] = {};
    float shiftU[4] = {}, shiftV[4] = {}, weight[4] = {}, vsU[4] = {};
};

// Appends one entry per draw. The observer keeps the vector's address, so callers clear it with an
// empty observer before the vector goes out of scope.
void ObserveFilterDraws(RecordingDevice* device, std::vector<FilterDraw>* draws) {
    device->SetDrawObserver([draws](RecordingDevice& d) {
        FilterDraw f;
        d.GetRenderState(D3DRS_ALPHABLENDENABLE, &f.blend);
        d.GetRenderState(D3DRS_TEXTUREFACTOR, &f.factor);
        for (DWORD i = 0; i < 4; ++i) {
            d.GetTexture(i, &f.stage[i]);
            // The reference added by GetTexture is dropped at once.
            if (f.stage[i] != nullptr) f.stage[i]->Release();
            D3DMATRIX m{};
            d.GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + i), &m);
            // Two-dimensional coordinates enter the matrix as (u, v, 1), so a shift stands in the
            // third row.
            f.shiftU[i] = m.m[2][0];
            f.shiftV[i] = m.m[2][1];
            f.weight[i] = d.PixelConstant(i)[0];
            float c[4] = {};
            // The offsets of the four stages are in c40 to c43.
            d.GetVertexShaderConstantF(40 + i, c, 1);
            f.vsU[i] = c[0];
        }
        draws->push_back(f);
    });
}

// Level 1, 6 taps: technique 2; the first pass draws taps 0-3 and stops,
// the next draws 4 and 5 with two empty slots, adding to the first.
TEST_F(EffectShadersTest, FilterCopySixTapsAtLevelOneDrawFourThenTwo) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x282);
    auto* source = new RedTexture;
    ASSERT_TRUE(source->Create(64, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_blur_source")));
    auto* f = Make<pcFilterCopyShader>("FilterCopy", 0x282, 0);
    ASSERT_NE(f, nullptr);
    FilterTap taps[6];
    // Weights of 0.1 to 0.6 and offsets of 0 to 5 texels identify each tap in what is recorded.
    for (int i = 0; i < 6; ++i) taps[i] = {0.1f * float(i + 1), float(i), 0.0f};
    f->SetFilterTarget(source, GetRenderTargetTexture(1));
    f->SetFilterTaps(6, taps);
    DrawRecord r;
    r.primitive = primitive_;
    EXPECT_EQ(f->GetDrawQueue(r), 16u);
    EXPECT_EQ(pcFilterCopyShader::Tables().chooseTechnique[1](f, &r), 2u);
    std::vector<FilterDraw> draws;
    ObserveFilterDraws(Device(), &draws);
    const ShaderPathTables& t = pcFilterCopyShader::Tables();
    BeginScene();
    // The passes are run by hand in order, with the technique and then the pass number, so the
    // state between them can be checked.
    t.beginPass[1](f, 2, 0);
    t.drawPass[1](f, &r, 0);
    ASSERT_EQ(draws.size(), 1u);
    // The instance remembers the next tap between passes: pass 1 goes on at 4, which makes the
    // order of the calls matter.
    EXPECT_EQ(f->nextTap_, 4u);
    t.beginPass[1](f, 2, 1);
    t.drawPass[1](f, &r, 1);
    EndScene();
    Device()->SetDrawObserver({});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].blend, DWORD{FALSE});
    EXPECT_EQ(draws[1].blend, DWORD{TRUE});
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(draws[0].weight[i], 0.1f * float(i + 1));
        // Offsets are given in texels and sent as fractions of the source's width, 64.
        EXPECT_FLOAT_EQ(draws[0].vsU[i], float(i) / 64.0f);
        EXPECT_EQ(draws[0].stage[i], source->texture);
    }
    EXPECT_FLOAT_EQ(draws[1].weight[0], 0.5f);
    EXPECT_FLOAT_EQ(draws[1].weight[1], 0.6f);
    EXPECT_FLOAT_EQ(draws[1].vsU[1], 5.0f / 64.0f);
    // Slots without a tap get weight 0 and no texture; otherwise taps 2 and 3 of the first pass
    // would be added a second time.
    EXPECT_EQ(draws[1].weight[2], 0.0f);
    EXPECT_EQ(draws[1].weight[3], 0.0f);
    EXPECT_EQ(draws[1].stage[2], nullptr);
    EXPECT_EQ(GetRenderTarget(), nullptr) << "the back buffer is bound again";
}

// Level 0 with N = 1 (no per-stage constants): 3 taps draw three times, the
// first with blending off, the later ones adding; each weight byte is the
// factor and each offset the texture matrix's shift. The target, depth
// surface and viewport found before are back after the draw.
TEST_F(EffectShadersTest, FilterCopyThreeTapsAtLevelZeroDrawThreeTimesThenAdd) {
    Start(RecordingProfile::FixedFunction());
    EXPECT_EQ(pcFilterCopyShader::TapsPerDraw(), 1u);
    MakeQuad(0x282);
    auto* source = new RedTexture;
    ASSERT_TRUE(source->Create(64, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_blur_source")));
    auto* f = Make<pcFilterCopyShader>("FilterCopy", 0x282, 0);
    // The weights sum to 1. As bytes they are cut, not rounded: 0.25 x 255 = 63.75 gives 0x3F and
    // 0.5 x 255 = 127.5 gives 0x7F.
    const FilterTap taps[3] = {{0.25f, -2.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.25f, 0.0f, 4.0f}};
    f->SetFilterTarget(source, GetRenderTargetTexture(1));
    f->SetFilterTaps(3, taps);
    // A viewport other than the full one, so that its return after the draw can be seen.
    SetViewport(0.5f, 0.0f, 0.5f, 1.0f);
    IDirect3DSurface9* depth = GetDepthStencilTarget();
    std::vector<FilterDraw> draws;
    ObserveFilterDraws(Device(), &draws);
    // One submission runs all the passes; the queue goes on until the three taps are used up.
    DrawNow(0xFFFFFFFFu);
    Device()->SetDrawObserver({});
    ASSERT_EQ(draws.size(), 3u);
    const DWORD blend[3] = {FALSE, TRUE, TRUE}, factor[3] = {0x3F3F3F3Fu, 0x7F7F7F7Fu, 0x3F3F3F3Fu};
    // Horizontal offsets are divided by the width 64 and vertical ones by the height 32.
    const float u[3] = {-2.0f / 64, 0, 0}, v[3] = {0, 0, 4.0f / 32};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].blend, blend[i]);
        EXPECT_EQ(draws[i].factor, factor[i]);
        EXPECT_FLOAT_EQ(draws[i].shiftU[0], u[i]);
        EXPECT_FLOAT_EQ(draws[i].shiftV[0], v[i]);
        EXPECT_EQ(draws[i].stage[0], source->texture);
    }
    EXPECT_EQ(StageState(1, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});
    EXPECT_EQ(GetRenderTarget(), nullptr);
    EXPECT_EQ(GetDepthStencilTarget(), depth);
    float viewport[4] = {};
    GetViewportFractions(viewport);
    EXPECT_EQ(viewport[0], 0.5f);
    EXPECT_EQ(viewport[2], 0.5f);
}

// SetFilterTaps keeps 0 .. 16 taps and turns weights and offsets that are
// not finite into 0.
TEST_F(EffectShadersTest, FilterCopyTapsAreClampedAndFinite) {
    Start(RecordingProfile::FixedFunction());
    auto* f = Make<pcFilterCopyShader>("FilterCopy", 0x282, 0);
    // 20 entries, so that asking for 20 reads within the array and the limit of 16 comes from the
    // shader.
    FilterTap taps[20];
    for (FilterTap& t : taps) t = {0.5f, 1.0f, 1.0f};
    // One tap with a NaN and both infinities; its neighbour stays finite and must come through
    // unchanged.
    taps[1] = {std::nanf(""), INFINITY, -INFINITY};
    struct Case {
        int32_t count;
        uint32_t kept;
    } cases[] = {{-1, 0}, {0, 0}, {3, 3}, {16, 16}, {20, 16}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        f->SetFilterTaps(c.count, taps);
        EXPECT_EQ(f->tapCount_, c.kept);
    }
    f->SetFilterTaps(2, taps);
    EXPECT_EQ(f->taps_[1].weight, 0.0f);
    EXPECT_EQ(f->taps_[1].offsetX, 0.0f);
    EXPECT_EQ(f->taps_[1].offsetY, 0.0f);
    EXPECT_EQ(f->taps_[0].weight, 0.5f);
}

// Level 0 with N = 2 (per-stage constants and multiply-add): 3 taps in two
// draws, taps 0 and 1 together through the stages' constants, tap 2 with an
// empty second stage; the stage after the two is disabled.
TEST_F(EffectShadersTest, FilterCopyTwoTapsADrawThroughStageConstants) {
    RecordingProfile profile = RecordingProfile::FixedFunction();
    // Both bits are added to the fixed-function profile: with them two taps go into each draw,
    // where the plain profile gave one.
    profile.caps.PrimitiveMiscCaps |= 0x8000;   // per-stage constants
    profile.caps.TextureOpCaps |= 0x1000000;    // multiply-add
    Start(profile);
    ASSERT_EQ(pcFilterCopyShader::TapsPerDraw(), 2u);
    MakeQuad(0x282);
    auto* source = new RedTexture;
    ASSERT_TRUE(source->Create(64, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_blur_source")));
    auto* f = Make<pcFilterCopyShader>("FilterCopy", 0x282, 0);
    // The last weight of 1 gives the full byte 0xFF, and its offset is the only vertical one.
    const FilterTap taps[3] = {{0.25f, -2.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 4.0f}};
    f->SetFilterTarget(source, GetRenderTargetTexture(1));
    f->SetFilterTaps(3, taps);
    struct Draw {
        DWORD blend = 0, constant[2] = {};
        IDirect3DBaseTexture9* stage[2] = {};
        float shiftU[2] = {}, shiftV[2] = {};
        RedTexture* target = nullptr;
    };
    std::vector<Draw> draws;
    Device()->SetDrawObserver([&](RecordingDevice& d) {
        Draw w;
        d.GetRenderState(D3DRS_ALPHABLENDENABLE, &w.blend);
        for (DWORD i = 0; i < 2; ++i) {
            d.GetTextureStageState(i, D3DTSS_CONSTANT, &w.constant[i]);
            d.GetTexture(i, &w.stage[i]);
            if (w.stage[i] != nullptr) w.stage[i]->Release();
            D3DMATRIX m{};
            d.GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + i), &m);
            w.shiftU[i] = m.m[2][0];
            w.shiftV[i] = m.m[2][1];
        }
        // The target is read during the draw, because the back buffer is bound again once it is
        // over.
        w.target = GetRenderTarget();
        draws.push_back(w);
    });
    DrawNow(0xFFFFFFFFu);
    Device()->SetDrawObserver({});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].blend, DWORD{FALSE});
    EXPECT_EQ(draws[1].blend, DWORD{TRUE});
    EXPECT_EQ(draws[0].target, GetRenderTargetTexture(1));
    EXPECT_EQ(draws[0].constant[0], 0x3F3F3F3Fu);
    EXPECT_EQ(draws[0].constant[1], 0x7F7F7F7Fu);
    EXPECT_EQ(draws[0].stage[0], source->texture);
    EXPECT_EQ(draws[0].stage[1], source->texture);
    EXPECT_FLOAT_EQ(draws[0].shiftU[0], -2.0f / 64);
    EXPECT_EQ(draws[1].constant[0], 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(draws[1].shiftV[0], 4.0f / 32);
    // The odd third tap leaves stage 1 without a texture.
    EXPECT_EQ(draws[1].stage[1], nullptr);
    // A constant of 0 makes the empty stage add nothing to the first stage's result.
    EXPECT_EQ(draws[1].constant[1], 0u);
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG2), DWORD{D3DTA_CONSTANT});
    // The operation is argument 0 + argument 1 x argument 2: the result so far plus this stage's
    // sample times its weight.
    EXPECT_EQ(StageState(1, D3DTSS_COLOROP), DWORD{D3DTOP_MULTIPLYADD});
    EXPECT_EQ(StageState(1, D3DTSS_COLORARG0), DWORD{D3DTA_CURRENT});
    EXPECT_EQ(StageState(1, D3DTSS_COLORARG2), DWORD{D3DTA_CONSTANT});
    EXPECT_EQ(StageState(2, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});
    EXPECT_EQ(GetRenderTarget(), nullptr);
}

// What one draw of the HDR shader sent.
struct HdrDraw {
    // Null stands for the back buffer. The stage pointers are for comparison only and hold no
    // reference.
    RedTexture* target = nullptr;
    DWORD blend = 0, srcBlend = 0, destBlend = 0;
    IDirect3DBaseTexture9* stage[4] = {};
    Vector4 ps[3];
};

// Like the filter's observer, this one writes through a pointer to the caller's vector and has to
// be removed while that vector still exists.
void ObserveHdrDraws(RecordingDevice* device, std::vector<HdrDraw>* draws) {
    device->SetDrawObserver([draws](RecordingDevice& d) {
        HdrDraw h;
        h.target = GetRenderTarget();
        d.GetRenderState(D3DRS_ALPHABLENDENABLE, &h.blend);
        d.GetRenderState(D3DRS_SRCBLEND, &h.srcBlend);
        d.GetRenderState(D3DRS_DESTBLEND, &h.destBlend);
        for (DWORD i = 0; i < 4; ++i) {
            d.GetTexture(i, &h.stage[i]);
            if (h.stage[i] != nullptr) h.stage[i]->Release();
        }
        for (UINT i = 0; i < 3; ++i) std::memcpy(&h.ps[i].x, d.PixelConstant(i), sizeof(Vector4));
        draws->push_back(h);
    });
}

// The HDR class: its defaults, the mode as technique on both levels, and
// nothing drawn at level 0.
TEST_F(EffectShadersTest, HdrLevelZeroDrawsNothing) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x202);
    auto* hdr = Make<pcHDRShader>("hdr", 0x202, 0);
    ASSERT_NE(hdr, nullptr);
    ASSERT_TRUE(hdr->HasRenderPath());
    EXPECT_EQ(hdr->valueB_, 1.0f);
    EXPECT_EQ(hdr->spread_, 0.5f);
    EXPECT_EQ(hdr->valueC_, 0.25f);
    EXPECT_EQ(hdr->mode_, 0u);
    DrawRecord r;
    EXPECT_EQ(hdr->GetDrawQueue(r), 1u);
    for (uint32_t mode : {0u, 2u, 3u}) {
        // The mode is returned unchanged as the technique, at either level.
        hdr->mode_ = mode;
        EXPECT_EQ(pcHDRShader::Tables().chooseTechnique[0](hdr, &r), mode);
        EXPECT_EQ(pcHDRShader::Tables().chooseTechnique[1](hdr, &r), mode);
    }
    hdr->mode_ = 0;
    // A target is set so that the draw gets as far as it can; still nothing may be drawn and the
    // target must not stay bound.
    hdr->target_ = GetRenderTargetTexture(1);
    // Both kinds of draw call are counted, so the check does not depend on how the quad would be
    // sent.
    const size_t before = Device()->CountCalls("DrawPrimitive") + Device()->CountCalls("DrawIndexedPrimitive");
    DrawNow(0xFFFFFFFFu);
    EXPECT_EQ(Device()->CountCalls("DrawPrimitive") + Device()->CountCalls("DrawIndexedPrimitive"), before);
    EXPECT_EQ(GetRenderTarget(), nullptr);
}

// Level 1, modes 0 and 2: the source on all four stages drawn into the
// target with blending off; texel sizes of source and target (the back
// buffer's without one) and the luminance weights as constants; the
// target, depth surface and viewport found are back afterwards and the
// stages unbound at the pass's end.
TEST_F(EffectShadersTest, HdrLevelOneCopiesIntoTheTargetWithItsConstants) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x202);
    auto* source = new RedTexture;
    ASSERT_TRUE(source->Create(64, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_hdr_source")));
    auto* hdr = Make<pcHDRShader>("hdr", 0x202, 0);
    hdr->source_ = source;
    // The four values differ from each other and from the defaults, so each constant below can be
    // traced to its field.
    hdr->valueA_ = 0.6f;
    hdr->valueB_ = 2.0f;
    hdr->spread_ = 1.5f;
    hdr->valueC_ = 0.75f;
    RedTexture* target = GetRenderTargetTexture(1);
    ASSERT_NE(target, nullptr);
    UINT bw = 0, bh = 0;
    GetBackBufferSize(&bw, &bh);
    ASSERT_GT(bw, 0u);
    ASSERT_GT(bh, 0u);
    IDirect3DSurface9* depth = GetDepthStencilTarget();
    struct Case {
        uint32_t mode;
        RedTexture* target;
        float wt, ht;
    } cases[] = {{0, target, float(target->width), float(target->height)}, {2, nullptr, float(bw), float(bh)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        hdr->mode_ = c.mode;
        hdr->target_ = c.target;
        // Another target than the one drawn into is bound first; otherwise the check that it comes
        // back would prove nothing.
        SetRenderTarget(GetRenderTargetTexture(2), nullptr);
        SetViewport(0.25f, 0.0f, 0.5f, 1.0f);
        std::vector<HdrDraw> draws;
        ObserveHdrDraws(Device(), &draws);
        DrawRecord r;
        r.primitive = primitive_;
        r.world = &world_;
        const ShaderPathTables& t = pcHDRShader::Tables();
        BeginScene();
        t.beginPass[1](hdr, c.mode, 0);
        t.drawPass[1](hdr, &r, 0);
        // Checked before endPass: the draw itself puts back the target and the viewport.
        EXPECT_EQ(GetRenderTarget(), GetRenderTargetTexture(2)) << "the target found is back";
        float viewport[4] = {};
        GetViewportFractions(viewport);
        EXPECT_EQ(viewport[0], 0.25f);
        EXPECT_EQ(viewport[2], 0.5f);
        t.endPass[1](hdr, c.mode, 0);
        // State changes are held back by the manager until a draw or a flush, so without this the
        // device would still show the old textures.
        GetStateManager()->Flush();   // what the next draw would send
        EndScene();
        Device()->SetDrawObserver({});
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].target, c.target);
        EXPECT_EQ(draws[0].blend, DWORD{FALSE});
        for (IDirect3DBaseTexture9* stage : draws[0].stage) EXPECT_EQ(stage, source->texture);
        // The weights for red, green and blue sum to 1; the fourth component carries valueA_.
        EXPECT_FLOAT_EQ(draws[0].ps[0].x, 0.3f);
        EXPECT_FLOAT_EQ(draws[0].ps[0].y, 0.59f);
        EXPECT_FLOAT_EQ(draws[0].ps[0].z, 0.11f);
        EXPECT_FLOAT_EQ(draws[0].ps[0].w, 0.6f);
        // valueB_ goes in x and valueC_ in w.
        EXPECT_FLOAT_EQ(draws[0].ps[1].x, 2.0f);
        EXPECT_FLOAT_EQ(draws[0].ps[1].w, 0.75f);
        EXPECT_FLOAT_EQ(draws[0].ps[2].x, 1.0f);
        EXPECT_FLOAT_EQ(draws[0].ps[2].w, 2.0f);
        const Vector4 c40 = Constant(40), c41 = Constant(41), c42 = Constant(42);
        // One texel of the 64 x 32 source.
        EXPECT_FLOAT_EQ(c40.x, 1.0f / 64);
        EXPECT_FLOAT_EQ(c40.y, 1.0f / 32);
        EXPECT_FLOAT_EQ(c41.x, 1.0f / c.wt);
        EXPECT_FLOAT_EQ(c41.y, 1.0f / c.ht);
        // The half texel of the target is sent beside the whole one.
        EXPECT_FLOAT_EQ(c41.z, 0.5f / c.wt);
        EXPECT_FLOAT_EQ(c41.w, 0.5f / c.ht);
        EXPECT_FLOAT_EQ(c42.x, 1.0f);
        // The spread counted in source texels: 1.5 of them across and down.
        EXPECT_FLOAT_EQ(c42.z, 1.5f / 64);
        EXPECT_FLOAT_EQ(c42.w, 1.5f / 32);
        for (DWORD i = 0; i < 4; ++i) {
            IDirect3DBaseTexture9* bound = nullptr;
            GetD3DDevice()->GetTexture(i, &bound);
            EXPECT_EQ(bound, nullptr) << "stage " << i << " unbound by EndPass";
            if (bound != nullptr) bound->Release();
        }
    }
    // Binds the back buffer again with the depth surface found at the start, as the loop bound a
    // target without one.
    SetRenderTarget(nullptr, depth);
}

// Mode 3 combines onto the target bound: a 2x multiply by "white", then the
// source added by its alpha; the render target is never changed.
TEST_F(EffectShadersTest, HdrModeThreeCombinesOntoTheBoundTarget) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x202);
    auto* white = new RedTexture;
    // Registered under the name that the shader looks up for its first draw.
    ASSERT_TRUE(white->Create(4, 4, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("white")));
    auto* source = new RedTexture;
    ASSERT_TRUE(source->Create(64, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_hdr_source")));
    auto* hdr = Make<pcHDRShader>("hdr", 0x202, 0);
    hdr->source_ = source;
    hdr->target_ = GetRenderTargetTexture(1);   // not used by mode 3
    hdr->mode_ = 3;
    IDirect3DSurface9* depth = GetDepthStencilTarget();
    // The target to combine onto is bound by the test and differs from target_, so a switch by the
    // shader would show.
    SetRenderTarget(GetRenderTargetTexture(2), nullptr);
    std::vector<HdrDraw> draws;
    ObserveHdrDraws(Device(), &draws);
    DrawRecord r;
    r.primitive = primitive_;
    r.world = &world_;
    BeginScene();
    pcHDRShader::Tables().beginPass[1](hdr, 3, 0);
    // One call of the pass makes both draws, and their order matters: doubling after the add would
    // double the source as well.
    pcHDRShader::Tables().drawPass[1](hdr, &r, 0);
    EndScene();
    Device()->SetDrawObserver({});
    ASSERT_EQ(draws.size(), 2u);
    for (const HdrDraw& d : draws) {
        EXPECT_EQ(d.target, GetRenderTargetTexture(2));
        EXPECT_EQ(d.blend, DWORD{TRUE});
    }
    // White under the 2x multiply doubles what is in the target.
    EXPECT_EQ(draws[0].stage[0], white->texture);
    EXPECT_EQ(draws[0].srcBlend, DWORD{D3DBLEND_DESTCOLOR});
    EXPECT_EQ(draws[0].destBlend, DWORD{D3DBLEND_SRCCOLOR});
    EXPECT_EQ(draws[1].stage[0], source->texture);
    // The source is added, scaled by its own alpha, to the doubled picture.
    EXPECT_EQ(draws[1].srcBlend, DWORD{D3DBLEND_SRCALPHA});
    EXPECT_EQ(draws[1].destBlend, DWORD{D3DBLEND_ONE});
    EXPECT_EQ(GetRenderTarget(), GetRenderTargetTexture(2));
    SetRenderTarget(nullptr, depth);
}

}  // namespace
