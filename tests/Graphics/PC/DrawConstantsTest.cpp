// Draw constants: the shader path's register map and its uploads of only
// what changed, and the fixed-function path's lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "RenderDeviceFixture.h"
#include "TestShaders.h"
#include "support/CapturedLog.h"

namespace {

// Submits a quad through the draw queues on a recording device, then checks which constants and
// lights reached that device. Each test starts the device itself, mostly through Begin, because
// the profile decides between the shader path and the fixed-function path. Tests note the length
// of the call log, submit, flush the queues and look at the calls logged since then. Register
// contents are read back from the device, so they show the final state, while the log shows how
// often and in what order it was written.
class DrawConstantsTest : public RenderDeviceFixture {
protected:
    void SetUp() override { RegisterTestShaders(); }
    void Begin(const RecordingProfile& profile, uint32_t format = 0x222) {
        Start(profile);
        TestShader::Definition().Build(0x28, 3, TestShader::kRows);
        shader_ = TestShader::Make(0, 16);
        quad_ = MakeQuad(format);
        quad_->boundsMin_[0] = -1;
        quad_->boundsMax_[0] = 3;
        BeginScene();
    }
    void TearDown() override {
        // The null checks serve tests that never call Begin. Shader and quad are released before
        // the base class tears down its part.
        if (shader_ != nullptr) shader_->Release();
        if (quad_ != nullptr) quad_->Release();
        // One test installs its own draw pass callback; the one matching the current path is put
        // back so that later tests draw normally.
        SetDrawPassCallback(IsShaderPathUpload() ? DrawPassShaderPath : DrawPassFixedFunction);
        RenderDeviceFixture::TearDown();
    }
    void Submit(const Matrix4* world, uint32_t colour, uint32_t flags = kDrawKeepMatrix, const Matrix4* bones = nullptr,
                uint32_t boneCount = 0) {
        SubmitPrimitive(quad_, shader_, world, colour, flags, bones, boneCount, nullptr);
    }
    Vector4 Register(uint32_t r) {
        Vector4 v;
        GetD3DDevice()->GetVertexShaderConstantF(r, &v.x, 1);
        return v;
    }
    std::vector<std::string> Uploads(size_t from) {
        std::vector<std::string> out;
        for (const std::string& l : LinesSince(from)) {
            // Draw calls stay in the list, so a test can tell which upload came before which draw.
            if (l.rfind("DrawIndexedPrimitive", 0) == 0) out.push_back(l);
            if (l.rfind("SetVertexShaderConstantF", 0) != 0) continue;
            // "SetVertexShaderConstantF(first, count, ...values)": first and count only.
            const size_t second = l.find(',', l.find(',') + 1);
            // Cuts at the second comma: "SetVertexShaderConstantF(16, 3, 1, ...)" becomes
            // "SetVertexShaderConstantF(16, 3)". This lets tests compare ranges without spelling
            // out the values.
            out.push_back(second == std::string::npos ? l : l.substr(0, second) + ")");
        }
        return out;
    }

    pcRedShader* shader_ = nullptr;
    pcRedPrimitive* quad_ = nullptr;
    Matrix4 a_ = Matrix4::Identity();
    Matrix4 b_ = Matrix4::Identity();
};

TEST_F(DrawConstantsTest, TheFirstTwoRegistersHoldTheProgramsConstants) {
    Start(RecordingProfile::Shader11());
    EXPECT_EQ(Register(0), Vector4(0, 0.5f, 1, -1));
    // 765.0009765625 is 765 + 1/1024, which a float holds exactly, so comparing for equality works
    // here.
    EXPECT_EQ(Register(1), Vector4(2, 0.25f, 0.5f, 765.0009765625f));
    EXPECT_EQ(Register(1).w * 1.0f / 255.0f * 255.0f, 765.0009765625f);
}

TEST_F(DrawConstantsTest, ASecondMatrixOfTheSamePrimitiveRewritesOnlyTheWorldRegisters) {
    Begin(RecordingProfile::Shader11());
    // The two matrices differ in this one element, so the new value must show up in the second
    // draw's upload.
    b_._41 = 7;
    const size_t from = Device()->CallLines().size();
    Submit(&a_, 1);
    Submit(&b_, 2);
    FlushDrawQueues();
    const std::vector<std::string> uploads = Uploads(from);
    // Two uploads and two draws, alternating. The first upload covers registers 12 to 33, the
    // second just the three from 16 on.
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[0], "SetVertexShaderConstantF(12, 22)") << "primitive, world, ambient and directional lights, projector colour";
    EXPECT_EQ(uploads[2], "SetVertexShaderConstantF(16, 3)");
    // The matrix goes up transposed: the translation in _41 lands in w of the first of three
    // registers, and the constant fourth column is left out.
    EXPECT_EQ(Register(16), Vector4(1, 0, 0, 7));
    // The first product is multiplied by 0, so the expected x is plain 1, and the bounds width of
    // 4 set in Begin plays no part.
    EXPECT_EQ(Register(13), Vector4(4 * 1.5259254723787308e-05f * 0 + 1, 1, 1, 0)) << "positions not packed";
}

TEST_F(DrawConstantsTest, ForgettingTheUploadedPointersRewritesEveryGroup) {
    Begin(RecordingProfile::Shader11());
    SetDrawPassCallback([](DrawRecord* r, uint32_t key16, uint32_t pass) {
        // The low byte of the colour identifies the draw, so the uploads are forgotten just before
        // the second of three.
        if ((r->colour & 0xFF) == 2) ForgetUploadedConstants();   // as ReloadTransforms does
        DrawPassShaderPath(r, key16, pass);
    });
    const size_t from = Device()->CallLines().size();
    for (uint32_t c = 1; c <= 3; ++c) Submit(&a_, c);
    FlushDrawQueues();
    const std::vector<std::string> uploads = Uploads(from);
    // All three draws share matrix, shader and quad. The first uploads because nothing is there
    // yet, the second because the pointers were forgotten, and the third finds everything in place
    // and uploads nothing.
    EXPECT_EQ(uploads, (std::vector<std::string>{"SetVertexShaderConstantF(12, 22)", "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)",
                                                 "SetVertexShaderConstantF(12, 22)", "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)",
                                                 "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"}));
}

TEST_F(DrawConstantsTest, ASpotWithTwoOmniLightsFillsTwentyFiveToThirtyTwo) {
    Begin(RecordingProfile::Shader11());
    RedOmniLight o0(Vector3(), 0.0f, Vector4()), o1(Vector3(), 0.0f, Vector4()), o2(Vector3(), 0.0f, Vector4());
    o0.SetColor(Vector4(1, 0, 0, 1));
    o0.SetPosition(Vector3(1, 2, 3));
    o0.SetRange(2);
    o1.SetColor(Vector4(0, 1, 0, 1));
    o1.flags_ |= kLightShadowCaster;
    o1.SetRange(4);
    // A third omni light beside a spot gets no registers: 29 is checked below for the spot's grey,
    // not this blue.
    o2.SetColor(Vector4(0, 0, 1, 1));
    RedSpotLight spot(Vector4(), Vector3(0, -1, 0), Vector3(), 0.0f, 1.0f);
    spot.SetColor(Vector4(0.5f, 0.5f, 0.5f, 1));
    spot.SetPosition(Vector3(4, 5, 6));
    spot.SetDirection(Vector3(0, -1, 0));
    spot.SetRange(10);
    spot.SetInnerCone(1.0f);
    spot.SetOuterCone(2.0f);
    spot.twoSided_ = true;
    LightSet set;
    set.omni[0] = &o0;
    set.omni[1] = &o1;
    set.omni[2] = &o2;
    set.spot = &spot;
    SetCurrentLightSet(&set);
    Submit(&a_, 1);
    FlushDrawQueues();
    EXPECT_EQ(Register(25), Vector4(1, 0, 0, 0));
    // The w holds 1 / range²: a range of 2 gives 0.25, 4 gives 1/16 and the spot's 10 gives 0.01.
    EXPECT_EQ(Register(26), Vector4(1, 2, 3, 0.25f));
    // The w of 1 comes from the shadow caster flag; the first omni light lacks it and has 0 there.
    EXPECT_EQ(Register(27), Vector4(0, 1, 0, 1));
    EXPECT_EQ(Register(28).w, 1.0f / 16.0f);
    EXPECT_EQ(Register(29), Vector4(0.5f, 0.5f, 0.5f, 0));
    EXPECT_EQ(Register(30).z, 6.0f);
    EXPECT_FLOAT_EQ(Register(30).w, 0.01f);
    EXPECT_EQ(Register(31), Vector4(0, -1, 0, 2));
    // Cone angles are full angles and get halved before the cosine: the outer 2.0 gives cos(1.0)
    // in x, the inner 1.0 gives cos(0.5) in y.
    EXPECT_FLOAT_EQ(Register(32).x, std::cos(1.0f));
    EXPECT_FLOAT_EQ(Register(32).y, std::cos(0.5f));
    EXPECT_EQ(Register(33), Vector4(0, 0, 0, 1)) << "no projector light";
}

TEST_F(DrawConstantsTest, APreColouredFormatGetsBlackAmbientAndStaticLightsNoColour) {
    Begin(RecordingProfile::Shader11(), 0x322);
    RedDirectionalLight sun(Vector3(0, -1, 0), Vector4()), baked(Vector3(0, -1, 0), Vector4());
    sun.SetColor(Vector4(1, 1, 1, 1));
    sun.SetDirection(Vector3(0, -1, 0));
    baked.SetColor(Vector4(1, 1, 1, 1));
    baked.flags_ |= kLightStatic | kLightShadowCaster;
    LightSet set;
    set.ambient.topColour = Vector4(0.3f, 0.3f, 0.3f, 1);
    set.directional[0] = &sun;
    set.directional[1] = &baked;
    set.directionalWeights[0] = 0.5f;
    set.directionalWeights[1] = 0.25f;
    SetCurrentLightSet(&set);
    Submit(&a_, 1);
    FlushDrawQueues();
    // The ambient top colour of 0.3 set above must not get through for this format.
    EXPECT_EQ(Register(19), Vector4(0, 0, 0, 1));
    EXPECT_EQ(Register(20), Vector4(0, 0, 0, 1));
    // Full white times the weight of 0.5; w is 0 because this light casts no shadow.
    EXPECT_EQ(Register(21), Vector4(0.5f, 0.5f, 0.5f, 0));
    EXPECT_EQ(Register(22), Vector4(0, -1, 0, 0));
    // The static light loses its colour but keeps its shadow term in w, scaled by its weight of
    // 0.25.
    EXPECT_EQ(Register(23), Vector4(0, 0, 0, 0.25f));
    EXPECT_EQ(Register(15), Vector4(1, 0, 0, 1)) << "the second colour only";
}

TEST_F(DrawConstantsTest, FifteenBonesFillFiftyOneToNinetyFiveAndSixteenAreSkipped) {
    Begin(RecordingProfile::Shader11());
    Matrix4 bones[16];
    for (int i = 0; i < 16; ++i) {
        bones[i] = Matrix4::Identity();
        // Numbering the bones through their translation lets a register value tell which bone it
        // came from.
        bones[i]._41 = static_cast<float>(i);
    }
    size_t from = Device()->CallLines().size();
    Submit(&a_, 1, kDrawKeepMatrix, bones, 15);
    FlushDrawQueues();
    std::vector<std::string> uploads = Uploads(from);
    ASSERT_FALSE(uploads.empty());
    // Three registers a bone: 15 bones take 45, from 51 to 95. A sixteenth would need 96 to 98,
    // beyond the 96 constants that vertex shader 1.1 guarantees.
    EXPECT_EQ(uploads[0], "SetVertexShaderConstantF(51, 45)");
    // Bone 14 starts at 51 + 14 * 3 = 93, and its translation of 14 sits in w.
    EXPECT_EQ(Register(93), Vector4(1, 0, 0, 14));

    CapturedLog log;
    from = Device()->CallLines().size();
    Submit(&a_, 2, kDrawKeepMatrix, bones + 1, 16);
    FlushDrawQueues();
    // Uploads lists draw calls as well, so an empty list proves that the primitive was skipped
    // entirely, not drawn with old bones.
    EXPECT_TRUE(Uploads(from).empty());
    EXPECT_TRUE(log.Contains("16 bones")) << log.All();
}

TEST_F(DrawConstantsTest, TheFixedFunctionPathEnablesItsLightsAndDisablesThemAfterTheDraw) {
    Begin(RecordingProfile::FixedFunction());
    RedDirectionalLight sun(Vector3(0, -1, 0), Vector4());
    sun.SetColor(Vector4(0.8f, 0.6f, 0.4f, 1));
    RedOmniLight o0(Vector3(), 0.0f, Vector4()), o1(Vector3(), 0.0f, Vector4());
    o0.SetColor(Vector4(1, 1, 1, 1));
    o0.SetRange(2);
    o1.SetColor(Vector4(1, 1, 1, 1));
    o1.SetRange(2);
    LightSet set;
    set.ambient.colour = Vector4(0.5f, 0.25f, 1.0f, 1.0f);
    set.directional[0] = &sun;
    set.directionalWeights[0] = 0.5f;
    set.omni[0] = &o0;
    set.omni[1] = &o1;
    SetCurrentLightSet(&set);
    const size_t from = Device()->CallLines().size();
    Submit(&a_, 1, kDrawKeepMatrix | kDrawHalfLights);
    FlushDrawQueues();
    std::vector<std::string> lights;
    for (const std::string& l : LinesSince(from))
        if (l.rfind("SetLight", 0) == 0 || l.rfind("LightEnable", 0) == 0 || l.rfind("DrawIndexed", 0) == 0)
            lights.push_back(l);
    // The second argument of SetLight is the D3D light type, 3 for directional and 1 for point.
    // Lights stay enabled on a device until switched off, so without the calls after the draw they
    // would also light whatever is drawn next.
    EXPECT_EQ(lights, (std::vector<std::string>{"SetLight(0, 3)", "LightEnable(0, 1)", "SetLight(1, 1)", "LightEnable(1, 1)",
                                                "SetLight(2, 1)", "LightEnable(2, 1)", "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)",
                                                "LightEnable(0, 0)", "LightEnable(1, 0)", "LightEnable(2, 0)"}));
    D3DLIGHT9 l{};
    GetD3DDevice()->GetLight(0, &l);
    // 0.8 * 0.5 * 0.5 = 0.2; the alpha checked next is not scaled.
    EXPECT_FLOAT_EQ(l.Diffuse.r, 0.8f * 0.25f) << "weight 0.5, halved";
    EXPECT_EQ(l.Diffuse.a, 1.0f);
    GetD3DDevice()->GetLight(1, &l);
    EXPECT_FLOAT_EQ(l.Diffuse.r, 0.5f) << "(range / 2)^2 = 1, halved";
    DWORD ambient = 0;
    GetD3DDevice()->GetRenderState(D3DRS_AMBIENT, &ambient);
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 7F and 0.25 * 255 = 63.75 gives 3F.
    // The half-lights flag leaves ambient as it is.
    EXPECT_EQ(ambient, 0xFF7F3FFFu);
}

}  // namespace
