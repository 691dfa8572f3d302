// The stencil-shadow and shadow-quad shaders on the recording device: the
// preset volume formats of a device, the level-1 technique by light set, one
// or two volume draws per shadow-casting light (increment first), and the
// quad's alpha-only pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcShadowQuadShader.h"
#include "Graphics/PC/shaders/pcStencilShadowShader.h"
#include "RenderDeviceFixture.h"
#include "TestShaders.h"
#include "base/NameHash.h"

namespace {

// Runs the two shadow shaders against a device that records calls, then checks the state and
// constants each draw saw. A test starts a device, reads a level-1 definition where it needs one,
// creates the shader and submits a primitive; a draw observer copies the device state at the
// moment of each draw, because later passes overwrite it. Tests that need more than one device
// tear the fixture down inside the body and put its fields back by hand before the next start.
class StencilShadowShaderTest : public RenderDeviceFixture {
protected:
    // A shader 1.1 card that "device.def" leaves as it is (pixel-shader level 1).
    void StartShaderCard(RecordingProfile profile = RecordingProfile::Shader11()) {
        RecordingOptions o;
        o.profile = profile;
        o.adapters[0].identifier.VendorId = 0x1234;
        StartWith(o);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_EQ(GetGpuFeatures().pixelShaderLevel, 1u);
    }
    static pcStencilShadowShader* Make(uint32_t layout) {
        const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
        // The cast gives null if the name resolves to another class. The caller owns the instance
        // and has to Release it.
        return dynamic_cast<pcStencilShadowShader*>(
            CreateShaderInstance(HashName("stencilshadow"), layout, nullptr, 0, 0, &white, &black, 32.0f));
    }
    // A level-1 definition: techniques 0 - 10 of one pass, 11 - 15 of two.
    static void ReadLevelOne(const char* type, uint32_t techniques) {
        TestPipe p;
        p.level = 1;
        p.techniqueCount = techniques;
        p.vertexPrograms = {VertexTokens()};
        p.pixelPrograms = {PixelTokens()};
        for (uint32_t i = 0; i < techniques; ++i) {
            // Each pass uses vertex program 0 and pixel program 0, the only ones in the pipe, so
            // techniques differ just in index and pass count.
            TestTechnique t{i, {{0x21, 0, {{0, 0}}}}};
            if (i >= 11) t.passes.push_back({0, 0, {{0, 0}}});
            p.techniques.push_back(t);
        }
        ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes(type, "built_in.xml", {p})));
    }
    static LightRecord Light(uint32_t type, bool casts, const Vector3& v) {
        LightRecord l;
        l.type_ = type;
        l.flags_ = casts ? kLightShadowCaster : 0;
        // The vector goes into both fields, so one helper serves directional lights, which are
        // read by direction, and point or spot lights, which are read by position.
        l.direction_ = v;
        l.position_ = v;
        // An inverse range of 0.1 means a range of 10, the value the volume test expects in c40.w.
        l.inverseRange_ = 0.1f;
        return l;
    }
};

// Kinds 2 - 5 draw with the four formats declared under 0x5800 once per
// device: a reset declares none again, a new device its own four.
TEST_F(StencilShadowShaderTest, ThePresetVolumeFormatsAreDeclaredOncePerDevice) {
    StartShaderCard();
    pcRedVertexFormat* first[4];
    for (uint32_t kind = 2; kind <= 5; ++kind) {
        // The array is offset by two: first[0] holds kind 2 and first[3] holds kind 5.
        first[kind - 2] = pcStencilShadowShader::PresetFormat(kind);
        ASSERT_NE(first[kind - 2], nullptr) << kind;
        EXPECT_EQ(first[kind - 2]->LayoutFlags(), 0x5800u);
        EXPECT_EQ(first[kind - 2]->ElementMask(), kVertexFormatDeclaredArray);
        EXPECT_NE(first[kind - 2]->Declaration(), nullptr);
    }
    EXPECT_EQ(pcStencilShadowShader::PresetFormat(1), nullptr);
    EXPECT_EQ(pcStencilShadowShader::PresetFormat(6), nullptr);
    // Taken after the presets exist, so a second set declared by the reset below would raise the
    // count.
    const uint32_t formats = CountVertexFormats();
    ResetShaderClasses();   // as every device reset does
    EXPECT_EQ(CountVertexFormats(), formats) << "no second set of presets";
    EXPECT_EQ(pcStencilShadowShader::PresetFormat(3), first[1]);

    pcStencilShadowShader* preset = Make(0x800);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetVolumeKind(), 2u);
    EXPECT_EQ(preset->format_, first[0]);
    pcStencilShadowShader* plain = Make(0x2);
    EXPECT_EQ(plain->GetVolumeKind(), 1u);
    EXPECT_EQ(plain->format_, GetVertexFormat(2, 2));
    plain->SetVolumeKind(5);
    EXPECT_EQ(plain->format_, first[3]) << "kinds 2 - 5 switch to their preset";
    // Starts from kind 5 rather than from the plain format, so a fall back to GetVertexFormat(2,
    // 2) would show.
    plain->SetVolumeKind(0);
    EXPECT_EQ(plain->GetVolumeKind(), 0u);
    EXPECT_EQ(plain->format_, first[3]) << "kind 0 and 1 keep the format";
    preset->Release();
    plain->Release();

    // gtest calls TearDown once more after the body, so a test that tears down early has to leave
    // the fixture in a state that a second call accepts.
    TearDown();
    started_ = false;
    d3d_ = nullptr;
    StartShaderCard();
    // Counted before the first PresetFormat call on this device; an equal count afterwards shows
    // that the lookup itself declares nothing.
    const uint32_t fresh = CountVertexFormats();
    pcRedVertexFormat* again = pcStencilShadowShader::PresetFormat(2);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->Declaration(), nullptr) << "declared on the new device";
    EXPECT_EQ(CountVertexFormats(), fresh) << "made by the new device's reset, not on use";
}

// Kind k alone with directional lights, k + 5 with point or spot lights only, k + 10 with both.
TEST_F(StencilShadowShaderTest, TheLevelOneTechniqueFollowsTheLightSet) {
    const LightRecord sun = Light(kLightDirectional, true, Vector3(0, -1, 0));
    const LightRecord omni = Light(kLightOmni, true, Vector3(1, 2, 3));
    const LightRecord spot = Light(kLightSpot, true, Vector3(1, 2, 3));
    // Worked through: kind 4 with a spot light gives 4 + 5 = 9, kind 5 with a directional and a
    // point light gives 5 + 10 = 15, and kind 3 with an empty set stays 3.
    struct Case {
        bool directional, point, spot;
        uint32_t kind, technique;
    } cases[] = {{true, false, false, 1, 1},  {false, false, false, 3, 3}, {false, true, false, 2, 7},
                 {false, false, true, 4, 9},  {true, true, false, 5, 15},  {true, false, true, 1, 11}};
    for (const Case& c : cases) {
        LightSet set;
        // Only the slots are filled here, not the light counts, so the expected technique has to
        // follow from the slots alone.
        if (c.directional) set.directional[0] = &sun;
        if (c.point) set.omni[0] = &omni;
        if (c.spot) set.spot = &spot;
        DrawRecord r;
        r.lights = &set;
        EXPECT_EQ(pcStencilShadowShader::TechniqueFor(c.kind, r), c.technique)
            << c.directional << c.point << c.spot << " kind " << c.kind;
    }
    // Unlike the empty set in the table, this record was never given a set at all; the kind comes
    // back unchanged.
    DrawRecord none;
    EXPECT_EQ(pcStencilShadowShader::TechniqueFor(4, none), 4u) << "no light set";
}

// One shadow-casting sun and two point lights, one of them not casting:
// technique 11 draws the volume once in pass 0 (the sun: c40 its direction,
// c41.x the extrusion) and once in pass 1 (the casting point light: c40 its
// position and range). Without two-sided stencil each light draws twice,
// increment (cull 2) first, then decrement (cull 1).
TEST_F(StencilShadowShaderTest, ALevelOneVolumeDrawsPerCastingLightIncrementFirst) {
    for (const bool twoSided : {true, false}) {
        SCOPED_TRACE(twoSided ? "two-sided stencil" : "one-sided stencil");
        StartShaderCard(RecordingProfile::Shader11().WithTwoSidedStencil(twoSided));
        // Each pass of the loop has a new device, so the definition is read again before the
        // shader is made.
        ReadLevelOne("StencilShadow", 16);
        EXPECT_EQ(pcStencilShadowShader::HasTwoSidedStencil(), twoSided);
        pcStencilShadowShader* s = Make(0x2);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->HasRenderPath());
        ASSERT_EQ(pcStencilShadowShader::Definition().Level(), 1u);
        ASSERT_EQ(pcStencilShadowShader::Definition().TechniqueCount(), 16u);
        // Kind 1 with a directional and a point light selects 1 + 10 = 11, the first technique
        // that ReadLevelOne gives two passes.
        s->SetVolumeKind(1);
        const LightRecord sun = Light(kLightDirectional, true, Vector3(0, -1, 0));
        const LightRecord lamp = Light(kLightOmni, true, Vector3(4, 5, 6));
        const LightRecord dark = Light(kLightOmni, false, Vector3(7, 8, 9));
        LightSet set;
        set.directional[0] = &sun;
        // The light that casts nothing sits in the first slot, so code that simply took slot 0
        // would put 7, 8, 9 in c40 instead of 4, 5, 6.
        set.omni[0] = &dark;
        set.omni[1] = &lamp;
        set.directionalCount = 1;
        set.omniCount = 2;

        struct Draw {
            float c40[4], c41[4];
            DWORD pass, ccwPass, cull, zfunc;
        };
        std::vector<Draw> draws;
        // The lambda holds a reference to the local vector, so the observer has to be removed
        // before the vector goes out of scope.
        Device()->SetDrawObserver([&draws](RecordingDevice& d) {
            Draw w{};
            d.GetVertexShaderConstantF(40, w.c40, 1);
            d.GetVertexShaderConstantF(41, w.c41, 1);
            d.GetRenderState(D3DRS_STENCILPASS, &w.pass);
            d.GetRenderState(D3DRS_CCW_STENCILPASS, &w.ccwPass);
            d.GetRenderState(D3DRS_CULLMODE, &w.cull);
            d.GetRenderState(D3DRS_ZFUNC, &w.zfunc);
            draws.push_back(w);
        });
        pcRedPrimitive* volume = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 2, 12, 3, 0, false);
        ASSERT_NE(volume, nullptr);
        // A value unlike the 500 set again below, so c41.x can only match if this setting reached
        // the draw.
        SetStencilShadowExtrusion(123.0f);
        BeginScene();
        SetCurrentLightSet(&set);
        // Submitted without kDrawNow, so the draws come from FlushDrawQueues, which must run
        // inside the scene and while the observer is still set.
        SubmitPrimitive(volume, s, nullptr, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
        EndScene();
        Device()->SetDrawObserver(nullptr);
        SetStencilShadowExtrusion(500.0f);

        // Two casting lights at one or two draws each; a volume for the dark light would make it 3
        // or 6.
        ASSERT_EQ(draws.size(), twoSided ? 2u : 4u);
        const size_t per = twoSided ? 1 : 2;
        for (size_t i = 0; i < draws.size(); ++i) {
            const Draw& d = draws[i];
            EXPECT_EQ(d.zfunc, static_cast<DWORD>(D3DCMP_GREATEREQUAL)) << i;
            // One-sided, draws 0 and 1 belong to the sun and 2 and 3 to the lamp; two-sided, draw
            // 0 is the sun and draw 1 the lamp.
            if (i < per) {
                EXPECT_FLOAT_EQ(d.c40[1], -1.0f) << "the sun's direction";
                EXPECT_FLOAT_EQ(d.c41[0], 123.0f) << "the extrusion length";
            } else {
                EXPECT_FLOAT_EQ(d.c40[0], 4.0f) << "the casting lamp, not the dark one";
                EXPECT_FLOAT_EQ(d.c40[3], 10.0f) << "its range";
                // The sun's extrusion length must not carry over from pass 0 into the point
                // light's pass.
                EXPECT_FLOAT_EQ(d.c41[0], 0.0f);
            }
            if (twoSided) {
                EXPECT_EQ(d.pass, static_cast<DWORD>(D3DSTENCILOP_INCR));
                EXPECT_EQ(d.ccwPass, static_cast<DWORD>(D3DSTENCILOP_DECR));
                // With culling off a single draw covers both facings, and each facing takes its
                // stencil operation from its own state.
                EXPECT_EQ(d.cull, static_cast<DWORD>(D3DCULL_NONE));
            } else {
                const bool increment = i % 2 == 0;   // SetCullMode(2) is D3DCULL_CW
                EXPECT_EQ(d.pass, static_cast<DWORD>(increment ? D3DSTENCILOP_INCR : D3DSTENCILOP_DECR)) << i;
                EXPECT_EQ(d.cull, static_cast<DWORD>(increment ? D3DCULL_CW : D3DCULL_CCW)) << i;
            }
        }
        // Primitive and shader are released while their device still exists, before the teardown.
        volume->Release();
        s->Release();
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

// At level 1 the quad writes the record colour's alpha into the destination
// alpha only (pixel constant c0, colour writes 8, no blending); at level 0 it
// blends the colour by that alpha.
TEST_F(StencilShadowShaderTest, TheShadowQuadWritesOnlyAlphaAtLevelOne) {
    for (const uint32_t level : {0u, 1u}) {
        SCOPED_TRACE(level);
        // Level 0 comes from a fixed-function profile and reads no definition.
        if (level == 0) Start(RecordingProfile::FixedFunction());
        else StartShaderCard();
        if (level == 1) ReadLevelOne("ShadowQuad", 1);
        const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
        pcRedShader* quadShader = CreateShaderInstance(HashName("ShadowQuad"), 2, nullptr, 0, 0, &white, &black, 32.0f);
        ASSERT_NE(quadShader, nullptr);
        EXPECT_EQ(quadShader->CreateShadingState(), nullptr);
        // Zero matches neither expected write mask (8 or 7), so the test also fails if nothing is
        // drawn.
        DWORD writes = 0, blend = 0, factor = 0;
        float c0[4] = {};
        Device()->SetDrawObserver([&](RecordingDevice& d) {
            d.GetRenderState(D3DRS_COLORWRITEENABLE, &writes);
            d.GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
            d.GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
            for (int i = 0; i < 4; ++i) c0[i] = d.PixelConstant(0)[i];
        });
        pcRedPrimitive* quad = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 2, 12, 4, 0, false);
        BeginScene();
        // kDrawNow draws within the call, so no queue flush is needed. The colour is black with
        // alpha 0x7F, which is 127 of 255 or about 0.498 in c0.w.
        SubmitPrimitive(quad, quadShader, GetIdentityMatrix(), 0x7F000000u, kDrawNow, nullptr, 0, nullptr);
        EndScene();
        Device()->SetDrawObserver(nullptr);
        if (level == 1) {
            // 8 is the alpha bit of the Direct3D write mask; the 7 expected at level 0 is red,
            // green and blue (1 + 2 + 4) without alpha.
            EXPECT_EQ(writes, 8u);
            EXPECT_EQ(blend, 0u);
            EXPECT_NEAR(c0[3], 127.0f / 255.0f, 1e-6f);
            EXPECT_EQ(c0[0], 0.0f);
        } else {
            EXPECT_EQ(writes, 7u);
            EXPECT_EQ(blend, 1u);
            // Level 0 has no pixel constant to carry the colour, so the whole packed value is
            // expected in the texture factor.
            EXPECT_EQ(factor, 0x7F000000u);
        }
        quad->Release();
        quadShader->Release();
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

}  // namespace
