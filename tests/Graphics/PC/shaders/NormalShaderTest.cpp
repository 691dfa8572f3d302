// The normal shader on the recording device: queue, technique and states
// per draw, the level-1 technique codes and constants, and the material
// animation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedOmniLight.h"
#include "base/GameClock.h"
#include "base/NameHash.h"

namespace {

// Checks the normal shader through the calls and states a recording device logs, without looking
// at a pixel. A test starts the device with a profile, builds a shader with Make and, if it draws,
// a quad with MakeQuad. It then either submits the quad through the renderer or calls the
// per-level functions of the shader's tables directly, and reads back states, constants or
// material fields. Scene pass, shadow reception and render clock are settings outside the fixture,
// so TearDown puts them back for the next test.
class NormalShaderTest : public RenderDeviceFixture {
protected:
    // The clock a test installs is a local that is already gone when this runs, so the pointer to
    // it must be cleared here. The primitive and the shader are released before the base fixture's
    // own TearDown.
    void TearDown() override {
        SetInScenePass(false);
        SetShadowReception(ShadowReception{});
        SetRenderClock(nullptr);
        if (primitive_ != nullptr) primitive_->Release();
        ReleaseShaderInstance(shader_);
        RenderDeviceFixture::TearDown();
    }
    // One shader is held at a time: each call releases the one before, so a pointer from an
    // earlier Make must not be used after the next. The first call hands ReleaseShaderInstance a
    // null pointer, as TearDown does in a test that made no shader. The cast is unchecked and
    // relies on the type name "Normal" yielding this class.
    pcNormalShader* Make(uint32_t materialFlags, const uint32_t* textures = nullptr, uint32_t count = 0,
                         uint32_t diffuse = 0xFFFFFFFFu) {
        ReleaseShaderInstance(shader_);
        shader_ = CreateShaderInstance(HashName("Normal"), 0x222, textures, count, materialFlags, &diffuse, nullptr,
                                       32.0f);
        return static_cast<pcNormalShader*>(shader_);
    }
    // Call it at most once in a test, because a second call would overwrite the pointer that
    // TearDown releases. The vertices are all zero, so the strip has no area: the tests read
    // states and calls, not coverage.
    void MakeQuad() {
        primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x222, VertexStride(0x222), 4, 0, true);
        ASSERT_NE(primitive_, nullptr);
        void* v = primitive_->LockVertices();
        ASSERT_NE(v, nullptr);
        std::memset(v, 0, size_t{VertexStride(0x222)} * 4);
        primitive_->UnlockVertices();
    }
    // Asks the device itself rather than the state cache, so an expectation sees what really
    // arrived there.
    DWORD State(D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        GetD3DDevice()->GetRenderState(s, &v);
        return v;
    }
    // The record only borrows its pointers. The quad and the matrix are fixture members and
    // outlive it, but a light set passed in must be kept alive by the test. The technique is not
    // filled in here.
    DrawRecord Record(uint32_t colour, uint32_t flags, const LightSet* lights = nullptr) {
        DrawRecord r;
        r.primitive = primitive_;
        r.world = &world_;
        r.colour = colour;
        r.flags = flags;
        r.lights = lights;
        return r;
    }

    pcRedShader* shader_ = nullptr;
    pcRedPrimitive* primitive_ = nullptr;
    Matrix4 world_ = Matrix4::Identity();
};

// One table: material flags, record flags, alpha and shadows at level 0 give
// the queue, the technique and the last pass's states. Techniques 2 and 4 end
// with their far-fade pass: alpha only, on the depth the first pass laid
// (their first pass's pixels are probed in NormalShaderGlTest).
TEST_F(NormalShaderTest, LevelZeroQueuesTechniquesAndStates) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad();
    // The expected states are those left on the device after the last pass. The colour write mask
    // is Direct3D's bit set: 15 is all channels, 7 is red, green and blue, 8 is alpha alone.
    struct Case {
        const char* what;
        uint32_t material, flags, alpha;
        bool shadows, scene;
        uint32_t queue, technique;
        DWORD blend, alphaTest, alphaRef, zwrite, destBlend, colourWrite;
    };
    // Marks a state the row makes no claim about; the loop skips the comparison for it.
    const DWORD any = 0xFFFFFFFFu;
    const Case cases[] = {
        {"opaque", 0x1, 0, 255, false, true, 1, 1, FALSE, FALSE, any, TRUE, any, 15},
        {"alpha 254", 0x1, 0, 254, false, true, 16, 3, TRUE, FALSE, any, TRUE, D3DBLEND_INVSRCALPHA, 7},   // blended
        {"alpha-tested", 0x3, 0, 255, false, true, 1, 2, FALSE, FALSE, any, FALSE, any, 8},
        {"alpha-tested fading", 0x3, 0, 100, false, true, 16, 3, TRUE, TRUE, 50, FALSE, D3DBLEND_INVSRCALPHA, 7},
        {"translucent", 0x5, 0, 255, false, true, 16, 3, TRUE, TRUE, 1, FALSE, D3DBLEND_INVSRCALPHA, 7},
        {"additive", 0x45, 0, 255, false, true, 16, 3, TRUE, TRUE, 1, FALSE, D3DBLEND_ONE, 7},
        {"no depth write", 0x1, 0x20, 255, false, true, 1, 1, FALSE, FALSE, any, FALSE, any, 15},
        {"shadowed", 0x1, 0, 255, true, true, 1, 4, FALSE, FALSE, any, FALSE, any, 8},
        {"shadowed alpha-tested", 0x3, 0, 255, true, true, 1, 4, FALSE, FALSE, any, FALSE, any, 8},
        {"unlit refuses the shadow", 0x1, 0x10, 255, true, true, 1, 1, FALSE, FALSE, any, TRUE, any, 15},
        {"outside the scene", 0x1, 0, 255, false, false, 1, 0, FALSE, FALSE, any, TRUE, any, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowReception shadow;
        shadow.enabled = c.shadows;
        SetShadowReception(shadow);
        // The scene flag has to be set before the draw, since the technique depends on it: the
        // first and last rows differ only in this flag and expect techniques 1 and 0.
        SetInScenePass(c.scene);
        pcNormalShader* s = Make(c.material);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->HasRenderPath());
        // The shift binds tighter than the or, so alpha 254 gives 0xFEFFFFFF: white with the row's
        // alpha on top.
        const uint32_t colour = c.alpha << 24 | 0xFFFFFF;
        DrawRecord r = Record(colour, c.flags);
        // Asked on a record without kDrawNow, which gives the queue the draw would wait in.
        EXPECT_EQ(s->GetDrawQueue(r), c.queue);
        BeginScene();
        // kDrawNow makes the draw happen inside this call instead of at a queue flush, so the
        // states can be read straight afterwards.
        SubmitPrimitive(primitive_, s, &world_, colour, c.flags | kDrawNow, nullptr, 0, nullptr);
        // The choice is made a second time from the same inputs, as the submit does not return the
        // technique it used.
        EXPECT_EQ(s->chooseTechnique_(s, &r), c.technique);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), c.blend);
        EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), c.alphaTest);
        if (c.alphaRef != any) {
            EXPECT_EQ(State(D3DRS_ALPHAREF), c.alphaRef);
        }
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), c.zwrite);
        if (c.destBlend != any) {
            EXPECT_EQ(State(D3DRS_DESTBLEND), c.destBlend);
        }
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), c.colourWrite);
        // Mask 8 picks out the rows of techniques 2 and 4. The equal depth test confines their
        // last pass to surfaces already in the depth buffer, which is also why these rows expect
        // depth writes off.
        if (c.colourWrite == 8) {
            EXPECT_EQ(State(D3DRS_ZFUNC), DWORD(D3DCMP_EQUAL));
        }
        EndScene();
    }
}

// Level 1: the 5-bit code of translucency, alpha test, projector texture,
// shadow and unlit picks the technique; an unlit record never receives the
// shadow or the projector light (techniques 0-3).
TEST_F(NormalShaderTest, LevelOneTechniqueCodes) {
    Start(RecordingProfile::Shader11());
    MakeQuad();
    // The lamp needs no real position, radius or colour: nothing is drawn here, and the light set
    // only has to name a projector.
    RedOmniLight lamp(Vector3(), 0.0f, Vector4());
    LightSet projected;
    projected.projector = &lamp;
    struct Case {
        const char* what;
        uint32_t material, flags, alpha;
        bool shadows, projector;
        uint32_t code;
    };
    // The bits are alpha test 1, translucency 2, projector 4, shadow 8 and unlit 16. Flag
    // 0x8000000 lets a translucent record take the shadow, giving 2 + 8 = 10, where the row above
    // it stays at 2. The unlit rows switch on both shadow and projector to show that neither bit
    // gets in: the last one is 16 + 2 + 1 = 19, not 31.
    const Case cases[] = {
        {"opaque", 0x1, 0, 255, false, false, 0},
        {"alpha-tested", 0x3, 0, 255, false, false, 1},
        {"translucent", 0x5, 0, 255, true, false, 2},
        {"translucent shadowed on request", 0x5, 0x8000000, 255, true, false, 10},
        {"projector", 0x1, 0, 255, false, true, 4},
        {"projector refused far", 0x1, 0x20000, 255, false, true, 0},
        {"shadowed", 0x1, 0, 255, true, false, 8},
        {"unlit", 0x1, 0x10, 255, true, true, 16},
        {"unlit alpha-tested", 0x3, 0x10, 255, true, true, 17},
        {"unlit translucent", 0x1, 0x10, 200, true, true, 18},
        {"unlit translucent alpha-tested", 0x3, 0x10, 200, true, true, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowReception shadow;
        shadow.enabled = c.shadows;
        SetShadowReception(shadow);
        pcNormalShader* s = Make(c.material);
        DrawRecord r = Record(c.alpha << 24 | 0xFFFFFF, c.flags, c.projector ? &projected : nullptr);
        // The table index is the shader level, so this asks the level-1 chooser directly, without
        // a submit.
        const uint32_t technique = pcNormalShader::Tables().chooseTechnique[1](s, &r);
        EXPECT_EQ(pcNormalShader::CodeOfTechnique(technique), c.code);
        // Checked in both directions, so the two conversions must be each other's inverse for the
        // codes above.
        EXPECT_EQ(technique, pcNormalShader::TechniqueOfCode(c.code));
        if ((c.flags & 0x10) != 0) {
            EXPECT_LE(technique, 3u);
        }
    }
    // Fixed points of the mapping, which is not a constant offset: code 10 gives 16 while 12 gives
    // 14. Code 25 is 16 + 8 + 1, unlit with a shadow, a combination the chooser does not give in
    // the rows above; it maps to technique 0.
    EXPECT_EQ(pcNormalShader::TechniqueOfCode(0), 4u);
    EXPECT_EQ(pcNormalShader::TechniqueOfCode(10), 16u);
    EXPECT_EQ(pcNormalShader::TechniqueOfCode(12), 14u);
    EXPECT_EQ(pcNormalShader::TechniqueOfCode(15), 19u);
    EXPECT_EQ(pcNormalShader::TechniqueOfCode(25), 0u);
}

// The same primitive drawn twice with the same colour and no transforms
// uploads c39-c44 once and then only c40.
TEST_F(NormalShaderTest, ARepeatedDrawUploadsOnlyC40) {
    Start(RecordingProfile::Shader11());
    MakeQuad();
    pcNormalShader* s = Make(0x1);
    DrawRecord r = Record(0xFF336699u, 0);
    // No submit runs in this test, so the technique has to be put into the record by hand before
    // the pass functions are called.
    r.technique = pcNormalShader::TechniqueOfCode(0);
    const ShaderPathTables& t = pcNormalShader::Tables();
    BeginScene();
    // The pass is begun once for both draws and before the log position is taken, so constants it
    // uploads are not counted as part of a draw.
    t.beginPass[1](s, r.technique, 0);
    std::vector<std::string> uploads[2];
    for (auto& u : uploads) {
        const size_t from = Device()->CallLines().size();
        t.drawPass[1](s, &r, 0);
        // A search limited to position 0 is a prefix test. The arguments that follow are the first
        // register and the number of registers, so "39, 6" covers c39 to c44.
        for (const std::string& line : LinesSince(from))
            if (line.rfind("SetVertexShaderConstantF(", 0) == 0) u.push_back(line);
    }
    EndScene();
    ASSERT_EQ(uploads[0].size(), 1u);
    EXPECT_EQ(uploads[0][0].rfind("SetVertexShaderConstantF(39, 6,", 0), 0u) << uploads[0][0];
    ASSERT_EQ(uploads[1].size(), 1u);
    EXPECT_EQ(uploads[1][0].rfind("SetVertexShaderConstantF(40, 1,", 0), 0u) << uploads[1][0];
    float c39[4];
    GetD3DDevice()->GetVertexShaderConstantF(39, c39, 1);
    // The colour 0xFF336699 arrives as red, green, blue from 0 to 1: 0x33 is 51 / 255 = 0.2 and
    // 0x99 is 153 / 255 = 0.6.
    EXPECT_FLOAT_EQ(c39[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c39[2], 0x99 / 255.0f);
}

// Two textures: the second is kept as texture 2, and the detail stage binds
// "null_detailmap".
TEST_F(NormalShaderTest, TwoTexturesUseTheNullDetailMap) {
    Start(RecordingProfile::Shader11());
    MakeQuad();
    // Not deleted here, because the texture table owns a RedTexture once it is created under a
    // name.
    auto* detail = new RedTexture;
    ASSERT_TRUE(detail->Create(4, 4, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("null_detailmap")));
    // No textures are created under these two names; the shader's fields are compared with the
    // hashes alone.
    const uint32_t textures[2] = {HashName("tst_base"), HashName("tst_second")};
    pcNormalShader* s = Make(0x1, textures, 2);
    EXPECT_EQ(s->texture0_, HashName("tst_base"));
    EXPECT_EQ(s->texture2_, HashName("tst_second"));
    EXPECT_EQ(s->texture1_, 0u);
    DrawRecord r = Record(0xFFFFFFFFu, 0);
    BeginScene();
    pcNormalShader::Tables().drawPass[1](s, &r, 0);
    EXPECT_EQ(GetCachedTexture(1), detail);
    EndScene();
}

// The material animation runs on the render clock from the last ResetStatics.
TEST_F(NormalShaderTest, AtlasFramesAndScrollingFollowTheRenderClock) {
    Start(RecordingProfile::FixedFunction());
    GameClock clock;
    SetRenderClock(&clock);
    pcNormalShader* atlas = Make(0x4000001);
    // Sixteen frames at 8 a second, laid out as 4 rows of 4.
    atlas->SetMaterialParams({16, 8, 0});
    ASSERT_NE(atlas->animation_, nullptr);
    EXPECT_EQ(atlas->animation_->atlasRows, 4);
    atlas->ResetStatics();
    // 0.7 s x 8 = 5.6, so frame 5: column 5 % 4 = 1 and row 5 / 4 = 1, each a quarter of the
    // texture along.
    clock.AdvanceSeconds(0.7f);   // frame 5 of 16 at 8 frames a second
    atlas->UpdateMaterialAnimation();
    EXPECT_EQ(atlas->transform_.inUse, 1u);
    EXPECT_FLOAT_EQ(atlas->transform_.tu, 0.25f);
    EXPECT_FLOAT_EQ(atlas->transform_.tv, 0.25f);

    pcNormalShader* scroll = Make(0x1000001);
    // The byte 255 acts as -1, one texture width a second backwards. The clock already stands at
    // 0.7 s, so the expected -0.25 holds only because ResetStatics moves the start to now.
    scroll->SetMaterialParams({255, 0, 0});
    scroll->ResetStatics();
    clock.AdvanceSeconds(0.25f);
    scroll->UpdateMaterialAnimation();
    EXPECT_NEAR(scroll->transform_.tu, -0.25f, 1e-3f);
    EXPECT_EQ(scroll->transform_.tv, 0.0f);
    clock.AdvanceSeconds(1.25f);   // 1.5 s: -1.5 wraps to -0.5
    scroll->UpdateMaterialAnimation();
    EXPECT_NEAR(scroll->transform_.tu, -0.5f, 1e-3f);

    // An atlas of fewer than one frame has one row and one column.
    pcNormalShader* empty = Make(0x4000001);
    // Zero frames must not lead to a zero-sized grid; the update still works and leaves the offset
    // at 0.
    empty->SetMaterialParams({0, 8, 0});
    EXPECT_EQ(empty->animation_->atlasRows, 1);
    EXPECT_EQ(empty->animation_->atlasColumns, 1);
    empty->UpdateMaterialAnimation();
    EXPECT_EQ(empty->transform_.tu, 0.0f);

    // Without an animation bit the bytes tile the detail texture.
    pcNormalShader* tiled = Make(0x1);
    // The first byte scales u by 4; the second is 0 and counts as a scale of 1.
    tiled->SetMaterialParams({4, 0, 0});
    EXPECT_EQ(tiled->detailTransform_.inUse, 1u);
    EXPECT_EQ(tiled->detailTransform_.m00, 4.0f);
    EXPECT_EQ(tiled->detailTransform_.m11, 1.0f);
}

// The shading state a segment's pose gets: texture 0 and an unused transform;
// the record's state supplies the sort id.
TEST_F(NormalShaderTest, ShadingStatesSeedTheTextureAndSort) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad();
    const uint32_t textures[1] = {HashName("tst_base")};
    pcNormalShader* s = Make(0x1, textures, 1);
    RedShadingState* state = s->CreateShadingState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetShaderTypeHash(), HashName("Normal"));
    EXPECT_EQ(*state->FindParameter(kShadingTexture), HashName("tst_base"));
    EXPECT_EQ(state->FindTransform(kShadingTransform)->inUse, 0u);
    DrawRecord r = Record(0xFFFFFFFFu, 0);
    // With no shading state on the record, the sort id falls back to the shader's own texture 0.
    EXPECT_EQ(s->GetSortId(r, 0), HashName("tst_base"));
    *state->FindParameter(kShadingTexture) = HashName("tst_other");
    // FindParameter gives a pointer into the state, so the write above changes the state itself,
    // and the record's texture now wins over the shader's.
    r.shadingState = state;
    EXPECT_EQ(s->GetSortId(r, 0), HashName("tst_other"));
    state->Release();
}

}  // namespace

// A light-coloured material keeps the colour of its named light, and forgets
// it when the light manager starts or shuts down (no light crosses a level).
TEST_F(NormalShaderTest, ALightColouredMaterialForgetsItsLightAcrossTheLightManagersLifetime) {
    Start(RecordingProfile::FixedFunction());
    LightsStartup();
    RedOmniLight lamp(Vector3(0, 0, 0), 5.0f, Vector4(1, 1, 1, 1));
    // The id is set before Activate lists the lamp, as the material finds its light by this name.
    lamp.id_ = HashName("tst_lamp");
    lamp.Activate();
    pcNormalShader* s = Make(0x8000001);
    s->SetMaterialParams({0, 0, HashName("tst_lamp")});
    s->UpdateMaterialAnimation();
    // The material holds the address of the lamp's own colour, which is why it must let go when
    // the list is reset. The lamp stays alive throughout, so a null further down can only mean
    // that the material dropped the pointer.
    EXPECT_EQ(s->animation_->lightColour, &lamp.colour_);
    EXPECT_FLOAT_EQ(s->diffuse_[0], 1.0f) << "0.2 + (1 - 0.2) x brightness 1";
    LightsStartup();   // the next level: the lamp is no longer listed
    s->UpdateMaterialAnimation();
    EXPECT_EQ(s->animation_->lightColour, nullptr);
    // Listing the lamp again is enough: the next update looks the name up afresh, with no new
    // SetMaterialParams.
    lamp.Activate();
    s->UpdateMaterialAnimation();
    EXPECT_EQ(s->animation_->lightColour, &lamp.colour_);
    LightsShutdown();
    s->UpdateMaterialAnimation();
    EXPECT_EQ(s->animation_->lightColour, nullptr);
}
