// The blur and the scope blur on the recording device, made by the effect
// chain and set up through a level's "fx__" records: what each draw sends,
// the pass and device conditions, and the resets between missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/TestShaders.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcFilterCopyShader.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Source/effects/BlurEffect.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/LetterboxEffectRenderable.h"
#include "Source/effects/ScopeBlurEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/ScreenFilterEffect.h"
#include "Source/effects/VideoEffectRenderable.h"
#include "Source/objects/DamageServices.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/DrawnSamplers.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// What one Draw sent. The two counts cover only that call, but the factor is device state read
// afterwards, so when nothing was drawn it still holds whatever an earlier draw left there.
struct DrawLog {
    uint64_t draws = 0;
    int copies = 0;
    DWORD factor = 0;   // the draw colour of the last draw
};

// Fixture for the tests below. Begin must come first, as it starts the recording device and makes
// the effects; settings then arrive through ReadSettings or StartChain, and a test renders one
// effect with Draw or the blur, bloom and flash together with DrawChainFrames.
class ScreenEffects : public RenderDeviceFixture {
protected:
    // The current view index is global, so it is put to 0 before anything looks up a per-view
    // strength. A failed ASSERT here returns only from Begin, not from the test that called it.
    void Begin(const RecordingProfile& profile) {
        Start(profile);
        SetCurrentViewIndex(0);
        CreateAllEffects();
        ASSERT_NE(BlurEffect::Get(), nullptr);
        ASSERT_NE(ScopeBlurEffect::Get(), nullptr);
    }
    void TearDown() override {
        // The effects go while the device still exists, since the base class takes that down last.
        // The check lets this run when the effects are already destroyed, as after a TearDown
        // called by hand.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        // Scope strengths are set through a static method and belong to no fixture object, so both
        // views are closed here, or the next test would start with an open scope.
        ScopeBlurEffect::SetScopeStrength(0, 0);
        ScopeBlurEffect::SetScopeStrength(1, 0);
        RenderDeviceFixture::TearDown();
    }
    // One "effect" record naming the manager, with its property records.
    bool ReadSettings(const char* manager, std::initializer_list<std::pair<uint32_t, float>> props) {
        // The nesting is ucfb, then fx__, then SCOP: the manager is named before the scope opens,
        // its properties lie inside it, and the three End calls close the chunks from the
        // innermost outwards.
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_screen"));
        w.Property("effect", {V(manager)});
        w.Begin("SCOP");
        for (const auto& p : props) w.Property(p.first, {V(p.second)});
        w.End();
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    DrawLog Draw(Renderable* effect, uint32_t flags = 0) {
        BeginScene();
        // Both starting marks are taken after BeginScene, so what opening the scene sends is not
        // counted as the effect's work.
        const size_t from = Device()->CallLines().size();
        const uint64_t draws = GetDrawCallCount();
        effect->Render(flags);
        DrawLog log;
        log.draws = GetDrawCallCount() - draws;
        for (const std::string& line : LinesSince(from))
            if (line.rfind("StretchRect(", 0) == 0) ++log.copies;
        GetD3DDevice()->GetRenderState(D3DRS_TEXTUREFACTOR, &log.factor);
        EndScene();
        return log;
    }
    // Compares order as well as values, with exact float equality, so the expected taps must be
    // listed as the effect writes them. The count is checked first, which keeps the loop inside
    // both lists.
    static bool SameTaps(const pcFilterCopyShader* f, const std::vector<FilterTap>& taps) {
        if (f->tapCount_ != taps.size()) return false;
        for (size_t i = 0; i < taps.size(); ++i)
            if (f->taps_[i].weight != taps[i].weight || f->taps_[i].offsetX != taps[i].offsetX ||
                f->taps_[i].offsetY != taps[i].offsetY)
                return false;
        return true;
    }
    // Blur and bloom (5 passes) set up over one-pass definitions of their
    // shaders (with or without pixel programs), and a flash that lasts.
    void StartChain(bool programs) {
        VideoSettings v = GetVideoSettings();
        v.hdr = 1;
        SetVideoSettings(v);
        TestPipe pipe;
        pipe.level = 1;
        pipe.techniqueCount = 4;
        TestPass pass;
        // With programs, the pass refers to entry 0, the only one in the pipe's list. Without them
        // the list stays empty and the pass keeps its default, which gives the second kind of
        // definition.
        if (programs) {
            pipe.pixelPrograms = {PixelTokens()};
            pass.pixelProgram = 0;
        }
        // Four techniques, numbered 0 to 3 and all made of the same single pass, to match
        // techniqueCount above.
        for (uint32_t t = 0; t < 4; ++t) pipe.techniques.push_back({t, {pass}});
        ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes("hdr", "hdr", {pipe})));
        ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes("FilterCopy", "FilterCopy", {pipe})));
        // The effects Begin made are older than the definitions just read, so they are made again
        // here. Pointers to effects taken before this call are no longer valid afterwards.
        DestroyAllEffects();
        CreateAllEffects();
        ChunkWriter w;
        w.Begin("ucfb");
        for (const char* manager : {"Blur", "hdr"}) {
            w.Begin("fx__");
            w.U32Chunk("INFO", HashName("tst_chain"));
            w.Property("effect", {V(manager)});
            w.Begin("SCOP");
            // Both records carry the same three properties, so the blur is also handed the pass
            // count and the bloom the strength.
            w.Property(kEnableKey, {V(1.0f)});
            w.Property(BlurEffect::kStrengthKey, {V(0.5f)});
            w.Property(HDREffect::kPassesKey, {V(5.0f)});
            w.End();
            w.End();
        }
        w.End();
        bytes_ = w.Bytes();
        ASSERT_TRUE(ReadMemoryLevel(bytes_));
        ASSERT_TRUE(BlurEffect::Get()->IsActive());
        ASSERT_TRUE(GetHDREffect()->IsActive());
        // The duration of 1e6 outlasts all frames a test draws. The flash is not part of the
        // fixture's state, so each test that calls StartChain finishes with ResetLastScreenFlash.
        StartScreenFlash(0, 1e6f, 255, 0, 0, 128);
    }
    // Renders blur, bloom and flash in that order inside whole frames, whereas Draw opens only a
    // scene. It takes no log; the tests watch these frames through a draw observer.
    static void DrawChainFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            BeginFrame();
            BeginScene();
            BlurEffect::Get()->Render(0);
            GetHDREffect()->Render(0);
            ScreenFilterEffect::Get()->Render(0);
            EndScene();
            EndFrame();
        }
    }
    // The last level written. ReadMemoryLevel gets this member and not a local, so the bytes stay
    // in place until the next level replaces them.
    std::vector<uint8_t> bytes_;
};

TEST_F(ScreenEffects, TheChainPlacesBothInTheirLayersAndNeitherDrawsInTheReflectionPass) {
    Begin(RecordingProfile::PixelShader20());
    BlurEffect* blur = BlurEffect::Get();
    ScopeBlurEffect* scope = ScopeBlurEffect::Get();
    EXPECT_EQ(blur->GetLayer(), 7u);
    EXPECT_EQ(scope->GetLayer(), 9u);
    EXPECT_FALSE(blur->IsActive()) << "a level without blur settings never blurs";
    EXPECT_TRUE(scope->IsActive());
    EXPECT_EQ(scope->GetKey(), kScopeBlurSortKey);
    EXPECT_FALSE(blur->DrawsInReflection());
    EXPECT_FALSE(scope->DrawsInReflection());
    for (pcRedShader* s : {blur->GetFilterShader(), blur->GetCompositeShader(), scope->GetFilterShader(),
                           scope->GetCompositeShader()})
        EXPECT_NE(s, nullptr);

    // Both effects are switched on before the loop, so zero draws and copies under the reflection
    // flag can only come from the flag. The second Draw in the loop confirms that the same effect
    // works without it.
    ASSERT_TRUE(ReadSettings("Blur", {{kEnableKey, 1.0f}}));
    EXPECT_TRUE(blur->IsActive());
    ScopeBlurEffect::SetScopeStrength(0, 255);
    for (Renderable* e : {static_cast<Renderable*>(blur), static_cast<Renderable*>(scope)}) {
        const DrawLog reflected = Draw(e, kReflectionPassFlag);
        EXPECT_EQ(reflected.draws, 0u);
        EXPECT_EQ(reflected.copies, 0);
        EXPECT_GT(Draw(e).copies, 0) << "outside the reflection pass it copies the view";
    }

    // The letterbox and video renderables are made once and never enter layer 9.
    const uint32_t inLayer = GetRenderLayerCount(9);
    // Called twice so that a second creation would show: the layer's count taken above is compared
    // after both calls.
    CreateScreenEffectRenderables();
    CreateScreenEffectRenderables();
    ASSERT_NE(LetterboxEffectRenderable::Get(), nullptr);
    ASSERT_NE(VideoEffectRenderable::Get(), nullptr);
    EXPECT_FALSE(LetterboxEffectRenderable::Get()->IsActive());
    EXPECT_FALSE(VideoEffectRenderable::Get()->IsActive());
    EXPECT_EQ(GetRenderLayerCount(9), inLayer);
}

TEST_F(ScreenEffects, TheBlurShrinksFiltersAndLaysTheViewBackByItsStrength) {
    Begin(RecordingProfile::PixelShader20());
    BlurEffect* blur = BlurEffect::Get();
    ASSERT_TRUE(ReadSettings("Blur", {{kEnableKey, 0.5f}}));
    EXPECT_FALSE(blur->IsEnabled()) << "0.5 truncates to 0";
    // 2.0 truncates to 2, so the switch is on for a non-zero whole part and not just for 1.
    ASSERT_TRUE(ReadSettings("Blur", {{kEnableKey, 2.0f}, {BlurEffect::kStrengthKey, 0.5f}}));
    EXPECT_TRUE(blur->IsEnabled());

    const DrawLog log = Draw(blur);
    EXPECT_EQ(log.copies, 1);
    EXPECT_GE(log.draws, 1u) << "the composite (the filter pass draws once the level defines its programs)";
    // 0.5 x 255 is 127.5, which truncates to 127, or 0x7F, in the alpha byte; the three colour
    // bytes stay at 0xFF.
    EXPECT_EQ(log.factor, 0x7FFFFFFFu) << "white at int(0.5 x 255)";
    auto* filter = static_cast<pcFilterCopyShader*>(blur->GetFilterShader());
    // Eight weights of 0.125 add up to 1, so filtering keeps the view's brightness. Four taps lie
    // on the diagonals at 0.5 and four on the axes at 1.5.
    EXPECT_TRUE(SameTaps(filter, {{0.125f, -0.5f, -0.5f},
                                  {0.125f, -0.5f, 0.5f},
                                  {0.125f, 0.5f, 0.5f},
                                  {0.125f, 0.5f, -0.5f},
                                  {0.125f, -1.5f, 0},
                                  {0.125f, 0, -1.5f},
                                  {0.125f, 1.5f, 0},
                                  {0.125f, 0, 1.5f}}));
    // The filter reads target 0 and writes target 1, which the composite then reads, so the filter
    // never samples the texture it is drawing into.
    EXPECT_EQ(filter->source_, GetRenderTargetTexture(0));
    EXPECT_EQ(filter->target_, GetRenderTargetTexture(1));
    auto* composite = static_cast<pcClearShader*>(blur->GetCompositeShader());
    EXPECT_EQ(composite->texture0_, GetRenderTargetTexture(1));
    EXPECT_EQ(composite->blendMode_, 4u);

    // Scales from data: unusable ones keep 0.25, large ones are held to what the targets hold.
    const QuadRect view = ViewportPixels();
    const float w = view.right - view.left, h = view.bottom - view.top;
    // With an empty view the size checks below would hold for any finite scale and prove nothing.
    ASSERT_GT(w, 0.0f);
    struct Case {
        float scale;
        float stored;
    };
    // The unusable scales come first, while 0.25 is still in place to be kept. 1e9 is stored as
    // given: the limit is applied by FittedScale when the scale is used, not when the record is
    // read.
    for (const Case c : {Case{0.0f, 0.25f}, Case{-1.0f, 0.25f}, Case{kNaN, 0.25f}, Case{0.5f, 0.5f}, Case{1e9f, 1e9f}}) {
        // These records name only the scale, yet the blur still copies at the end of each pass, so
        // a record leaves the switch set earlier as it was.
        ASSERT_TRUE(ReadSettings("Blur", {{BlurEffect::kScaleKey, c.scale}}));
        EXPECT_EQ(blur->GetScale(), c.stored) << c.scale;
        const float fitted = blur->FittedScale(w, h);
        for (int t = 0; t < 2; ++t) {
            const RedTexture* target = GetRenderTargetTexture(t);
            EXPECT_LE(w * fitted, static_cast<float>(target->width)) << c.scale;
            EXPECT_LE(h * fitted, static_cast<float>(target->height)) << c.scale;
        }
        EXPECT_EQ(Draw(blur).copies, 1) << c.scale;
    }
    // Strengths outside 0..1 are held; one that is not finite is not taken.
    ASSERT_TRUE(ReadSettings("Blur", {{BlurEffect::kStrengthKey, 3.0f}}));
    EXPECT_EQ(blur->GetStrength(), 1.0f);
    // The 1.0 expected next is what the record before left behind. A fall back to the strength of
    // a new blur would give 0.25 instead.
    ASSERT_TRUE(ReadSettings("Blur", {{BlurEffect::kStrengthKey, kNaN}}));
    EXPECT_EQ(blur->GetStrength(), 1.0f);
    EXPECT_EQ(Draw(blur).factor, 0xFFFFFFFFu);
}

TEST_F(ScreenEffects, WithoutPixelShadersTheBlurDrawsNothingWhileTheScopeStillDraws) {
    Begin(RecordingProfile::FixedFunction());
    // The blur is enabled first, so the zero draws and copies below come from the device profile
    // and not from missing settings.
    ASSERT_TRUE(ReadSettings("Blur", {{kEnableKey, 1.0f}}));
    const DrawLog blurred = Draw(BlurEffect::Get());
    EXPECT_EQ(blurred.draws, 0u);
    EXPECT_EQ(blurred.copies, 0);

    // The scope's streak asks for stretch copies and the switch, not pixel shaders:
    // the fixed-function filter draws a pass a tap, then the composite.
    ScopeBlurEffect::SetScopeStrength(0, 255);
    const DrawLog scoped = Draw(ScopeBlurEffect::Get());
    EXPECT_EQ(scoped.copies, 1);
    EXPECT_GT(scoped.draws, 1u);
    EXPECT_EQ(scoped.factor, 0xFFFFFFFFu);
}

TEST_F(ScreenEffects, TheScopeStreaksTheViewThroughTheMaskWhileItsScopeIsOpen) {
    Begin(RecordingProfile::PixelShader20());
    ScopeBlurEffect* scope = ScopeBlurEffect::Get();
    EXPECT_EQ(Draw(scope).draws, 0u) << "strength 0 after construction";

    ScopeBlurEffect::SetScopeStrength(0, 255);
    const DrawLog open = Draw(scope);
    EXPECT_EQ(open.copies, 1);
    EXPECT_GE(open.draws, 1u);
    EXPECT_EQ(open.factor, 0xFFFFFFFFu);
    auto* filter = static_cast<pcFilterCopyShader*>(scope->GetFilterShader());
    // Nine taps along one diagonal, from -4 to 4. The centre tap weighs 0, so the other eight at
    // 0.125 still add up to 1; it must stay in fifth place because SameTaps compares by position.
    EXPECT_TRUE(SameTaps(filter, {{0.125f, -3, 3},
                                  {0.125f, -2, 2},
                                  {0.125f, -1, 1},
                                  {0.125f, 3, -3},
                                  {0, 0, 0},
                                  {0.125f, -4, 4},
                                  {0.125f, 1, -1},
                                  {0.125f, 2, -2},
                                  {0.125f, 4, -4}}));
    // The scope filters from a target of its own into shared target 0, the one the blur uses as
    // its source, so target 0 holds the contents of whichever effect used it last.
    EXPECT_EQ(filter->source_, scope->GetTarget());
    EXPECT_EQ(filter->target_, GetRenderTargetTexture(0));
    ASSERT_NE(scope->GetTarget(), nullptr);
    EXPECT_EQ(scope->GetTarget()->width, 256u);
    EXPECT_EQ(static_cast<pcClearShader*>(scope->GetCompositeShader())->texture0_, GetRenderTargetTexture(0));

    // Another view's scope, a view outside 0..1 and a closed scope.
    SetCurrentViewIndex(1);
    // View 0 is still open at 255 here, so drawing nothing shows that the strength is looked up by
    // the current view.
    EXPECT_EQ(Draw(scope).draws, 0u);
    ScopeBlurEffect::SetScopeStrength(2, 255);
    ScopeBlurEffect::SetScopeStrength(-1, 255);
    EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(2), 0u);
    SetCurrentViewIndex(0);
    ScopeBlurEffect::SetScopeStrength(0, 0);
    EXPECT_EQ(Draw(scope).draws, 0u) << "closing stops it the same frame";

    // The post-processing switch off: the dark surround, scaled by the strength.
    VideoSettings v = GetVideoSettings();
    v.postEffects = 0;
    SetVideoSettings(v);
    ScopeBlurEffect::SetScopeStrength(0, 100);
    const DrawLog dark = Draw(scope);
    EXPECT_EQ(dark.copies, 0);
    // 100 x 0.6 is 60, or 0x3C, in the alpha byte over black.
    EXPECT_EQ(dark.factor, 0x3C000000u) << "int(100 x 0.6)";
    // The video settings live outside this test, so the switch is turned on again before it ends.
    v.postEffects = 1;
    SetVideoSettings(v);
}

TEST_F(ScreenEffects, ADeviceThatCannotStretchFromTexturesDarkensTheSurround) {
    for (const RecordingProfile& profile : {RecordingProfile::PixelShader20().WithStretchRectFromTextures(false),
                                            RecordingProfile::FixedFunction().WithStretchRectFromTextures(false)}) {
        Begin(profile);
        ScopeBlurEffect::SetScopeStrength(0, 255);
        const DrawLog log = Draw(ScopeBlurEffect::Get());
        EXPECT_EQ(log.copies, 0);
        EXPECT_EQ(log.draws, 1u);
        // 255 x 0.6 is 153, or 0x99: the same darkening as with the post-processing switch off,
        // here at full strength.
        EXPECT_EQ(log.factor, 0x99000000u) << "black at alpha 153";
        auto* composite = static_cast<pcClearShader*>(ScopeBlurEffect::Get()->GetCompositeShader());
        EXPECT_EQ(composite->texture0_, RedTexture::Find(HashName("white")));
        // Begin runs twice in one test, so each pass takes its device down by hand and clears the
        // two members that still describe it. The framework calls TearDown once more after the
        // loop, when no effects are live.
        TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

TEST_F(ScreenEffects, NothingSurvivesIntoTheNextMission) {
    Begin(RecordingProfile::PixelShader20());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(ReadSettings("Blur", {{kEnableKey, 1.0f}, {BlurEffect::kStrengthKey, 0.9f}}));
        ScopeBlurEffect::SetScopeStrength(0, 255);
        EXPECT_TRUE(BlurEffect::Get()->IsActive()) << round;
        // The blur's settings go with its object, but the scope strength is reached through static
        // methods and has to be cleared as well. Three rounds show that the reset works repeatedly
        // and not just the first time.
        DestroyAllEffects();
        EXPECT_EQ(BlurEffect::Get(), nullptr);
        EXPECT_EQ(ScopeBlurEffect::Get(), nullptr);
        CreateAllEffects();
        ASSERT_NE(BlurEffect::Get(), nullptr);
        EXPECT_FALSE(BlurEffect::Get()->IsActive()) << round;
        EXPECT_EQ(BlurEffect::Get()->GetStrength(), 0.25f) << round;
        EXPECT_EQ(ScopeBlurEffect::GetScopeStrength(0), 0u) << round;
        EXPECT_EQ(Draw(ScopeBlurEffect::Get()).draws, 0u) << round;
    }
}

// The blur, a bloom of five passes and a flash, three frames on each kind of
// definition: at every draw the device holds on the samplers the draw reads
// (all with a pixel shader, else those of the stages before the first
// disabled one) what the state caches hold, however few states were sent.
TEST_F(ScreenEffects, EveryDrawOfTheChainReadsTheCachedSamplerStates) {
    Begin(RecordingProfile::PixelShader20());
    for (const bool programs : {false, true}) {
        SCOPED_TRACE(programs ? "pixel programs" : "no programs");
        StartChain(programs);
        int draws = 0, compared = 0, differing = 0;
        // The observer captures this pass's counters by reference, so it must be removed before
        // they go out of scope.
        Device()->SetDrawObserver([&](RecordingDevice& d) {
            ++draws;
            const DWORD read = SamplersTheDrawReads(d);
            for (DWORD s = 0; s < read; ++s)
                for (DWORD t = D3DSAMP_ADDRESSU; t <= D3DSAMP_DMAPOFFSET; ++t) {
                    DWORD value = 0;
                    d.GetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t), &value);
                    ++compared;
                    if (value != GetCachedSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(t))) ++differing;
                }
        });
        DrawChainFrames(3);
        Device()->SetDrawObserver(nullptr);
        // The chain makes 2 + 8 + 1 = 11 draws a frame, 33 in three frames; the bound of 30 leaves
        // a little room.
        EXPECT_GE(draws, 3 * 10) << "blur 2, bloom 8, flash 1 a frame";
        // The sampler state types from ADDRESSU to DMAPOFFSET are numbered 1 to 13, so one sampler
        // gives 13 comparisons. Without this bound, zero differences could also mean that nothing
        // was compared.
        EXPECT_GE(compared, draws * 13) << "every draw reads at least one sampler";
        EXPECT_EQ(differing, 0);
    }
    ResetLastScreenFlash();
}

// What the device holds at each draw of the chain is what the renderer holds:
// the bound target (a texture's level or the back buffer), the viewport, the
// textures, render and texture-stage states.
TEST_F(ScreenEffects, EveryDrawOfTheChainSeesTheTargetViewportAndStatesTheRendererHolds) {
    Begin(RecordingProfile::PixelShader20());
    for (const bool programs : {false, true}) {
        SCOPED_TRACE(programs ? "pixel programs" : "no programs");
        StartChain(programs);
        IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        // GetBackBuffer adds a reference. It is given back at once because the pointer serves only
        // for comparison, and the device itself keeps the buffer alive.
        back->Release();
        int draws = 0, bound = 0;
        std::vector<std::string> differing;
        Device()->SetDrawObserver([&](RecordingDevice& d) {
            const std::string at = "draw " + std::to_string(draws++) + ": ";
            IDirect3DSurface9* target = nullptr;
            d.GetRenderTarget(0, &target);
            if (target != nullptr) target->Release();
            // No target in the renderer stands for the back buffer, so that is what the device
            // must hold then.
            IDirect3DSurface9* expected = GetRenderTarget() != nullptr ? GetRenderTarget()->KeptTopSurface() : back;
            if (target != expected) differing.push_back(at + "target");
            if (GetRenderTarget() != nullptr) ++bound;
            D3DVIEWPORT9 v{};
            d.GetViewport(&v);
            const D3DVIEWPORT9& held = GetViewport();
            if (v.X != held.X || v.Y != held.Y || v.Width != held.Width || v.Height != held.Height)
                differing.push_back(at + "viewport");
            for (DWORD stage = 0; stage < kCachedStages; ++stage) {
                IDirect3DBaseTexture9* t = nullptr;
                d.GetTexture(stage, &t);
                // As with the target, GetTexture adds a reference, which would pile up with every
                // draw if it were kept; only the address is compared.
                if (t != nullptr) t->Release();
                const RedTexture* cached = GetCachedTexture(stage);
                if (t != (cached != nullptr ? cached->texture : nullptr))
                    differing.push_back(at + "texture " + std::to_string(stage));
                // The types from COLOROP to ALPHAARG2 are consecutive, so a loop covers the six of
                // them. The render states below are scattered and have to be listed.
                for (DWORD type = D3DTSS_COLOROP; type <= D3DTSS_ALPHAARG2; ++type) {
                    DWORD value = 0;
                    d.GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &value);
                    if (value != GetCachedTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type)))
                        differing.push_back(at + "stage " + std::to_string(stage) + " state " + std::to_string(type));
                }
            }
            for (const D3DRENDERSTATETYPE state :
                 {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                  D3DRS_CULLMODE, D3DRS_FOGENABLE, D3DRS_TEXTUREFACTOR, D3DRS_COLORWRITEENABLE, D3DRS_ALPHATESTENABLE}) {
                DWORD value = 0;
                d.GetRenderState(state, &value);
                if (value != GetCachedRenderState(state))
                    differing.push_back(at + "render state " + std::to_string(state));
            }
        });
        DrawChainFrames(3);
        Device()->SetDrawObserver(nullptr);
        EXPECT_GE(draws, 3 * 10);
        // Makes sure that the target comparison also met textures, not only the back buffer.
        EXPECT_GE(bound, 3 * 7) << "the blur's filter and the bloom's copies draw into targets";
        EXPECT_EQ(differing, std::vector<std::string>{});
    }
    ResetLastScreenFlash();
}

// The blur's composite and the flash lay the view's own rectangle in every
// frame, their quads kept from frame to frame: as the view changes, stays, or
// two views take turns (which makes no vertex buffers), and over mission
// rounds, none of which leaves device objects behind.
TEST_F(ScreenEffects, TheBlurAndTheFlashLayTheCurrentViewFrameAfterFrame) {
    Begin(RecordingProfile::PixelShader20());
    std::vector<size_t> liveAfter;
    std::vector<QuadRect> laid;   // the corners of each draw of the pixel-quad layout
    Device()->SetDrawObserver([&](RecordingDevice& d) {
        IDirect3DVertexBuffer9* vb = nullptr;
        UINT offset = 0, stride = 0;
        d.GetStreamSource(0, &vb, &offset, &stride);
        ASSERT_NE(vb, nullptr);
        // 24 bytes are six floats a vertex. Draws with another stride are passed over, which
        // leaves the composite and the flash in the list.
        if (stride == 24) {
            // The draw under observation is the last recorded call, and its second argument is the
            // start vertex. The lock needs it in bytes, added to the stream's own offset.
            const UINT start = static_cast<UINT>(d.Calls().back().args[1]);
            void* bytes = nullptr;
            ASSERT_EQ(vb->Lock(offset + start * stride, 4 * stride, &bytes, D3DLOCK_READONLY), S_OK);
            const auto* f = static_cast<const float*>(bytes);
            // Strip order top-left, bottom-left, top-right, bottom-right (x, y, z, w, u, v each).
            EXPECT_EQ(f[0], f[6]);
            EXPECT_EQ(f[13], f[1]);
            EXPECT_EQ(f[12], f[18]);
            EXPECT_EQ(f[7], f[19]);
            // Vertex k begins at f[6k], so 0 and 1 are the top-left corner and 18 and 19 the
            // bottom-right. The checks above tie the other two corners to these, so the pair
            // describes the whole rectangle.
            laid.push_back({f[0], f[1], f[18], f[19]});
            vb->Unlock();
        }
        vb->Release();
    });
    // Fractions of the screen, as SetViewport takes them: lower starts at 0.5 and is 0.5 high,
    // which makes it the bottom half.
    struct Frame {
        float left, top, width, height;
    };
    const Frame full{0.0f, 0.0f, 1.0f, 1.0f}, lower{0.0f, 0.5f, 1.0f, 0.5f}, west{0.0f, 0.0f, 0.5f, 1.0f},
        east{0.5f, 0.0f, 0.5f, 1.0f};
    const std::vector<Frame> frames{full, full, full, lower, lower, full, west, west, east, west, east, west, east, full};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        StartChain(false);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const size_t lines = Device()->CallLines().size();
            // The observer keeps appending to this one list, so it is emptied before each frame.
            laid.clear();
            BeginFrame();
            BeginScene();
            SetViewport(frames[i].left, frames[i].top, frames[i].width, frames[i].height);
            // Read after SetViewport, because the expected corners are those of the view just set.
            const QuadRect view = ViewportPixels();
            BlurEffect::Get()->Render(0);
            ScreenFilterEffect::Get()->Render(0);
            EndScene();
            EndFrame();
            // Fatal on purpose: with an empty list the loop below would pass without checking a
            // corner.
            ASSERT_EQ(laid.size(), 2u) << "the composite and the flash";
            for (const QuadRect& q : laid) {
                EXPECT_EQ(q.left, view.left);
                EXPECT_EQ(q.top, view.top);
                EXPECT_EQ(q.right, view.right);
                EXPECT_EQ(q.bottom, view.bottom);
            }
            // Counting from 0, frames 8 to 12 are east, west, east, west, east, so each differs
            // from the one before it.
            if (i >= 8 && i <= 12) {
                int made = 0;
                for (const std::string& line : LinesSince(lines))
                    if (line.rfind("CreateVertexBuffer(", 0) == 0) ++made;
                EXPECT_EQ(made, 0) << "views taking turns draw one-off quads";
            }
        }
        SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        DestroyAllEffects();   // the mission ends
        // Counted between destroying and remaking the effects, so no live effect adds to the
        // number. The first round is the baseline: objects that rightly stay do not matter, but
        // growth in a later round does.
        liveAfter.push_back(d3d_->LiveObjects());
        CreateAllEffects();
    }
    Device()->SetDrawObserver(nullptr);
    EXPECT_EQ(liveAfter, std::vector<size_t>(3, liveAfter[0])) << "no kept quad outlives its mission";
    ResetLastScreenFlash();
}

}  // namespace
