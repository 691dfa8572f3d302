// The water, pre-reflection, normal-map adder and ocean shaders on the
// recording device: the technique each level, option, water detail and
// scene pass choose, and the states and constants their passes send.
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/shaders/pcNormalMapAdderShader.h"
#include "Graphics/PC/shaders/pcOceanShader.h"
#include "Graphics/PC/shaders/pcPreReflectionShader.h"
#include "Graphics/PC/shaders/pcRefractionShader.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "base/NameHash.h"

namespace {

// Creates water-family shaders on a recording device, calls entries of their path tables directly,
// and compares the chosen technique or the cached render states with expected values, so nothing
// is drawn. Each test calls Start with its own profile before making shaders, because SetUp only
// saves the video settings. Instances gather in shaders_, which TearDown releases before it clears
// the scene-pass flag, restores the settings and lets the base fixture finish. The scene-pass
// flag, the settings and the shaders' static values outlive a single call, so a test sets those it
// depends on.
class WaterShadersTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        for (pcRedShader* s : shaders_) ReleaseShaderInstance(s);
        SetInScenePass(false);
        // The water detail and scene copy are changed through process-wide settings, so the saved
        // copy goes back here. A test that never started a device skips this.
        if (started_) SetVideoSettings(video_);
        RenderDeviceFixture::TearDown();
    }
    void SetUp() override { video_ = GetVideoSettings(); }
    template <class T>
    T* Make(uint32_t format) {
        // The type is picked at run time by the hash of T::kTypeName, and the static_cast below is
        // unchecked, so T must be the class created under that name.
        pcRedShader* s = CreateShaderInstance(HashName(T::kTypeName), format, nullptr, 0, 0, nullptr, nullptr, 32.0f);
        EXPECT_NE(s, nullptr);
        shaders_.push_back(s);
        return static_cast<T*>(s);
    }
    // Reads the current settings, changes one field and writes them all back, so the other
    // settings keep their values.
    static void SetWaterDetail(uint32_t detail) {
        VideoSettings v = GetVideoSettings();
        v.waterDetail = detail;
        SetVideoSettings(v);
    }
    // What the passes asked of the state cache.
    static DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) { return GetCachedTextureStageState(stage, type); }
    static DWORD State(D3DRENDERSTATETYPE s) { return GetCachedRenderState(s); }
    std::vector<pcRedShader*> shaders_;
    VideoSettings video_{};
};

TEST_F(WaterShadersTest, TheWaterShaderChoosesItsTechniqueByLevelOptionDetailAndPass) {
    Start(RecordingProfile::Shader11(96));
    pcWaterShader* w = Make<pcWaterShader>(0x222);
    const ShaderPathTables& t = pcWaterShader::Tables();
    RedTexture normalMap;
    // One row holds the inputs first and the expected technique last; level picks the entry of
    // chooseTechnique.
    struct Case {
        int level;
        bool option, scene, normalMap, projectedBump;
        uint32_t detail, technique;
    } cases[] = {
        {0, true, false, false, false, 2, 0},  {0, true, true, false, false, 2, 2},  {0, false, true, false, false, 2, 1},
        {0, true, true, false, false, 1, 1},   {1, true, true, true, true, 0, 8},    {1, false, true, true, true, 0, 9},
        {1, true, true, false, true, 2, 4},    {1, false, false, true, true, 2, 5},  {1, true, true, true, true, 2, 0},
        {1, true, true, true, true, 1, 2},     {1, false, true, true, false, 2, 3},  {2, true, true, true, true, 2, 3},
        {2, true, true, false, true, 2, 5},
    };
    // Each row sets every input again, so no result depends on the row before. With level 1 and
    // all four flags true, for example, water detail 0, 1 and 2 must give techniques 8, 2 and 0.
    for (const Case& c : cases) {
        pcWaterShader::SetOption(c.option);
        pcWaterShader::S().projectedBump = c.projectedBump ? 1 : 0;
        SetInScenePass(c.scene);
        SetWaterDetail(c.detail);
        w->normalMap_ = c.normalMap ? &normalMap : nullptr;
        DrawRecord r;
        EXPECT_EQ(t.chooseTechnique[c.level](w, &r), c.technique)
            << "level " << c.level << " option " << c.option << " scene " << c.scene << " detail " << c.detail;
    }
    // The texture is a local of this test, while the shader lives until TearDown, so the pointer
    // is cleared before it can dangle.
    w->normalMap_ = nullptr;
    // A pair without a transform in use reads as the identity.
    ShadingTransform none{};
    EXPECT_FLOAT_EQ(pcWaterShader::GetTransformElement(none, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(pcWaterShader::GetTransformElement(none, 2, 0), 0.0f);
    const ShadingTransform scroll{1, 2.0f, 0.0f, 0.0f, 3.0f, 0.25f, 0.5f};
    w->SetBasePair(nullptr, &scroll, nullptr, nullptr, 0.5f);
    // The transform passed in lands in pair 2 as transformA, and element (2, 1) is its last value,
    // 0.5. No second transform was given, so transformB stays marked as not in use.
    EXPECT_FLOAT_EQ(pcWaterShader::GetTransformElement(w->pairs_[2].transformA, 2, 1), 0.5f);
    EXPECT_EQ(w->pairs_[2].transformB.inUse, 0u);
    // Inputs of -1 and 3 lie outside 0 to 1, yet no component of the stored vector does.
    pcWaterShader::SetFade(-1.0f, 3.0f);
    EXPECT_EQ(pcWaterShader::S().fade, Vector4(0, 0, 0, 1));
}

TEST_F(WaterShadersTest, TheFixedFunctionGlintReadsTheSpecularThroughTheDestinationAlpha) {
    Start(RecordingProfile::FixedFunction());
    Make<pcWaterShader>(0x222);
    const ShaderPathTables& t = pcWaterShader::Tables();
    // The arguments after the shader are technique and pass. This pass writes alpha alone (mask 8)
    // and blends with ZERO and SRCALPHA, so the target's alpha is multiplied by the source alpha:
    // 0.5 in the target and 0.4 from the source leave 0.2.
    t.beginPass[0](shaders_[0], 2, 1);
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), 8u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(Stage(1, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_BLENDFACTORALPHA));
    // The next pass adds its colour scaled by the alpha left in the target. With 0.2 there, a
    // specular of 1.0 adds 0.2 to the colour.
    t.beginPass[0](shaders_[0], 2, 2);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_DESTALPHA));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), D3DTA_SPECULAR);
    // Stage states persist between passes, so stage 1, used by the pass before, has to be switched
    // off explicitly.
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    // Technique 0 (outside the scene pass): one modulated pass.
    t.beginPass[0](shaders_[0], 0, 0);
    // The glint pass left SELECTARG1 and a destination blend of ONE behind; these checks show that
    // technique 0 sets its own values over them.
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
}

TEST_F(WaterShadersTest, TheWaterHelpersChooseByPassAndOption) {
    Start(RecordingProfile::Shader11(96));
    pcPreReflectionShader* pre = Make<pcPreReflectionShader>(0x222);
    pcNormalMapAdderShader* add = Make<pcNormalMapAdderShader>(0x2E2);
    pcOceanShader* ocean = Make<pcOceanShader>(0x2A2);
    DrawRecord r;
    // The pre-reflection's built-in definition has one technique: 0 at level 0.
    EXPECT_EQ(pcPreReflectionShader::Tables().chooseTechnique[0](pre, &r), 0u);
    EXPECT_EQ(pcPreReflectionShader::Tables().chooseTechnique[1](pre, &r), 1u);
    EXPECT_EQ(pcNormalMapAdderShader::Tables().chooseTechnique[0](add, &r), 0u);
    // The adder's level 1 choice is checked with the option on, which must lead to technique 1.
    add->option_ = 1;
    EXPECT_EQ(pcNormalMapAdderShader::Tables().chooseTechnique[1](add, &r), 1u);
    EXPECT_NE(add->formatA_, add->formatB_);
    EXPECT_FLOAT_EQ(add->blend_, 0.5f);
    // Both flag values are tried on the same instance, so the choice must be made at each call and
    // not be fixed at creation.
    for (const bool scene : {false, true}) {
        SetInScenePass(scene);
        EXPECT_EQ(pcOceanShader::Tables().chooseTechnique[0](ocean, &r), scene ? 1u : 0u);
    }
    // The ocean's colour pass adds the texture's alpha to the modulated colour.
    pcOceanShader::Tables().beginPass[0](ocean, 1, 0);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATECOLOR_ADDALPHA));
    pcOceanShader::Tables().beginPass[0](ocean, 1, 1);
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), 8u);
    pcPreReflectionShader::Tables().beginPass[1](pre, 1, 0);
    // With the depth test always passing and all colour writes off, this pass can change only
    // depth or stencil.
    EXPECT_EQ(State(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_ALWAYS));
    EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), 0u);
}

TEST_F(WaterShadersTest, RefractionChoosesByCodeAndFallsBackWithoutTheBumpOperation) {
    Start(RecordingProfile::Shader11(96));
    const uint32_t textures[2] = {HashName("tst_glass"), HashName("tst_glass_bump")};
    pcRedShader* s = CreateShaderInstance(HashName("Refraction"), 0x222, textures, 2, 0x44, nullptr, nullptr, 32.0f);
    ASSERT_NE(s, nullptr);
    shaders_.push_back(s);
    auto* r = static_cast<pcRefractionShader*>(s);
    const ShaderPathTables& t = pcRefractionShader::Tables();
    pcRefractionShader::S().projectedBump = pcRefractionShader::S().refractionSupported = 1;
    DrawRecord record;
    SetInScenePass(true);
    // Technique numbers and codes differ: code 15 is technique 5. Removing the base texture takes
    // 4 from the code, 15 to 11, and gives technique 3.
    EXPECT_EQ(t.chooseTechnique[1](r, &record), 5u);   // code 15: refraction, base and bump
    r->SetBaseTexture(0, nullptr);
    EXPECT_EQ(t.chooseTechnique[1](r, &record), 3u);   // code 11
    VideoSettings v = GetVideoSettings();
    // Without a scene copy the choice drops to technique 1, although the shader still has its bump
    // texture.
    v.sceneCopy = 0;
    SetVideoSettings(v);
    EXPECT_EQ(t.chooseTechnique[1](r, &record), 1u);
    // Level 0 without the bump operation: the plain blended pass.
    pcRefractionShader::S().refractionSupported = 0;
    EXPECT_EQ(t.chooseTechnique[0](r, &record), 2u);
    SetInScenePass(false);
    EXPECT_EQ(t.chooseTechnique[0](r, &record), 0u);
    // The two mappings must undo each other for each of these codes; 11, for instance, goes to
    // technique 3 and back to 11.
    for (uint32_t code : {0u, 1u, 3u, 11u, 7u, 15u})
        EXPECT_EQ(pcRefractionShader::CodeOfTechnique(pcRefractionShader::TechniqueOfCode(code)), code);
    // An opaque one is drawn by the built-in "normal" instance.
    pcRedShader* opaque = CreateShaderInstance(HashName("Refraction"), 0x222, textures, 2, 0, nullptr, nullptr, 32.0f);
    ASSERT_NE(opaque, nullptr);
    shaders_.push_back(opaque);
    pcRedShader* list[4] = {};
    // This instance differs from the first only in the flags argument, 0 instead of 0x44, and that
    // is enough for it to list the built-in shader in place of itself.
    ASSERT_EQ(opaque->GetShaderList(list, 4, record), 1u);
    EXPECT_EQ(list[0], GetBuiltinShader(5));
    ASSERT_EQ(r->GetShaderList(list, 4, record), 1u);
    EXPECT_EQ(list[0], r);
    EXPECT_FLOAT_EQ(r->bumpScale_, 0.015f);
    EXPECT_EQ(r->colour_, 0x00FFFFFFu);
}

}  // namespace
