// The bloom on the recording device: its switch and the scene brightness, the
// parameters a level gives, and what the bright, blur and combine passes read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/TestShaders.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcHDRShader.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/MotionBlurEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
// NaN compares false with every number, so a limit made of plain comparisons can let it through;
// the parameter cases use it to check for that.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gives each test a bloom made with the video option off. Begin picks the device profile, Read
// feeds parameters in as a level would, and Draw counts what one render asks of the device.
class Bloom : public RenderDeviceFixture {
protected:
    // The option is cleared before the effects are made because it belongs to the global video
    // settings, and TearDown leaves it as the last test set it.
    void Begin(const RecordingProfile& profile) {
        Start(profile);
        SetCurrentViewIndex(0);
        SetBloomOption(0);
        CreateAllEffects();
        ASSERT_NE(GetHDREffect(), nullptr);
    }
    // The shader profile with one-pass "hdr" techniques without programs (the passes reach the
    // device as plain draws), the bloom's instance made over that definition and switched on.
    void BeginWithPlainPasses() {
        // Begin has already made the effects, before the "hdr" definition below is read. They are
        // destroyed and made again after it so that the bloom is built over the plain passes. The
        // option goes on last, since Begin switches it off; the Read that follows in each test
        // lets the bloom take it up.
        Begin(RecordingProfile::PixelShader20());
        TestPipe pipe;
        pipe.level = 1;
        pipe.techniqueCount = 4;
        for (uint32_t t = 0; t < 4; ++t) pipe.techniques.push_back({t, {TestPass{}}});
        ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes("hdr", "hdr", {pipe})));
        DestroyAllEffects();
        CreateAllEffects();
        SetBloomOption(1);
    }
    // Effects go before the base fixture takes the device down. The check covers a test that ended
    // with none alive. An active bloom halves the scene brightness, which is global, so it is set
    // back to 1 for the next test.
    void TearDown() override {
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        SetSceneBrightness(1.0f);
        RenderDeviceFixture::TearDown();
    }
    // Copies the current settings and changes the one field, so the other video options keep their
    // values.
    static void SetBloomOption(uint8_t on) {
        VideoSettings v = GetVideoSettings();
        v.hdr = on;
        SetVideoSettings(v);
    }
    // Builds a level in memory: an "fx__" chunk whose INFO names it, the property that selects the
    // "hdr" effect, and a SCOP with the given keys as floats. The three End calls close SCOP,
    // "fx__" and "ucfb" in that order. Returns whether the level was read.
    bool Read(std::initializer_list<std::pair<uint32_t, float>> props) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_bloom"));
        w.Property("effect", {V("hdr")});
        w.Begin("SCOP");
        for (const auto& p : props) w.Property(p.first, {V(p.second)});
        w.End();
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // The stretch copies and target clears of one render.
    std::pair<int, int> Draw(uint32_t flags = 0) {
        // Only calls logged after this point count, so the work of earlier renders stays out. A
        // clear may reach the device as Clear or as ColorFill, and both are counted as one kind.
        BeginScene();
        const size_t from = Device()->CallLines().size();
        GetHDREffect()->Render(flags);
        std::pair<int, int> counts{0, 0};
        for (const std::string& line : LinesSince(from)) {
            if (line.rfind("StretchRect(", 0) == 0) ++counts.first;
            if (line.rfind("Clear(", 0) == 0 || line.rfind("ColorFill(", 0) == 0) ++counts.second;
        }
        EndScene();
        return counts;
    }
    // The level last read; it stays in the fixture, so its bytes outlive the Read call.
    std::vector<uint8_t> bytes_;
};

TEST_F(Bloom, TheVideoOptionSwitchesItAndTheSceneBrightness) {
    Begin(RecordingProfile::PixelShader20());
    HDREffect* hdr = GetHDREffect();
    EXPECT_EQ(hdr->GetLayer(), 9u);
    EXPECT_EQ(hdr->GetSortKey(), 10010u);
    EXPECT_FALSE(hdr->IsActive()) << "off when made";
    EXPECT_EQ(GetSceneBrightness(), 1.0f);
    ASSERT_NE(hdr->GetTarget(), nullptr);
    EXPECT_EQ(hdr->GetTarget()->width, GetRenderTargetTexture(1)->width);

    SetBloomOption(1);
    // UpdateDetail carries the changed option into the effect, and the scene brightness goes from
    // 1 to 0.5 with it.
    hdr->UpdateDetail();
    EXPECT_TRUE(hdr->IsActive());
    EXPECT_EQ(GetSceneBrightness(), 0.5f);
    EXPECT_EQ(hdr->GetDetail(), 1);
    SetBloomOption(0);
    hdr->UpdateDetail();
    EXPECT_FALSE(hdr->IsActive());
    EXPECT_EQ(GetSceneBrightness(), 1.0f) << "switching the option off restores the brightness";

    ASSERT_TRUE(Read({{kEnableKey, 1.0f}}));
    EXPECT_FALSE(hdr->IsActive()) << "the video option has the last word";
    EXPECT_EQ(GetSceneBrightness(), 1.0f);
    // The opposite case: the level says off and the option says on. No UpdateDetail follows, so
    // reading the parameters must itself bring the effect in line with the option.
    SetBloomOption(1);
    ASSERT_TRUE(Read({{kEnableKey, 0.0f}}));
    EXPECT_TRUE(hdr->IsActive());

    // In layer 9 the bloom comes before the motion blur.
    ASSERT_NE(MotionBlurEffect::Get(), nullptr);
    EXPECT_LT(hdr->GetKey(), MotionBlurEffect::Get()->GetKey());
    EXPECT_EQ(hdr->GetKey(), 10010u);
}

TEST_F(Bloom, ALevelsParametersAreHeldToWorkableValues) {
    Begin(RecordingProfile::PixelShader20());
    struct Case {
        uint32_t key;
        float value;
        float scale, passes, threshold;
    };
    // Each row sets one key; the other two columns hold the defaults 0.25, 5 and 0.5. A scale of
    // zero, below zero or NaN falls back to 0.25 and a huge one stops at 1. Passes are cut to a
    // whole number (3.7 gives 3) and held to 0 to 16, while NaN gives the default 5.
    const Case cases[] = {
        {HDREffect::kScaleKey, 0.0f, 0.25f, 5, 0.5f},   {HDREffect::kScaleKey, -1.0f, 0.25f, 5, 0.5f},
        {HDREffect::kScaleKey, kNaN, 0.25f, 5, 0.5f},   {HDREffect::kScaleKey, 1e9f, 1.0f, 5, 0.5f},
        {HDREffect::kScaleKey, 0.5f, 0.5f, 5, 0.5f},    {HDREffect::kPassesKey, 1e9f, 0.25f, 16, 0.5f},
        {HDREffect::kPassesKey, -3.0f, 0.25f, 0, 0.5f}, {HDREffect::kPassesKey, kNaN, 0.25f, 5, 0.5f},
        {HDREffect::kPassesKey, 3.7f, 0.25f, 3, 0.5f},  {HDREffect::kThresholdKey, kNaN, 0.25f, 5, 0.5f},
        {HDREffect::kThresholdKey, 0.7f, 0.25f, 5, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh instance per case, so a value from the row before can't pass for a default.
        DestroyAllEffects();
        CreateAllEffects();
        ASSERT_TRUE(Read({{c.key, c.value}}));
        const HDREffect::Parameters& p = GetHDREffect()->GetParameters();
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.passes, static_cast<uint32_t>(c.passes));
        EXPECT_EQ(p.threshold, c.threshold);
    }
}

TEST_F(Bloom, TheCombineReadsTheLastBlurDestination) {
    Begin(RecordingProfile::PixelShader20());
    SetBloomOption(1);
    struct Case {
        float passes;
        // The blur passes alternate between the two targets, starting with render target 1: an odd
        // count ends there, an even one in the bloom's own target. Zero passes also expects render
        // target 1.
        bool ownTarget;
    } const cases[] = {{0, false}, {1, false}, {2, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passes);
        ASSERT_TRUE(Read({{HDREffect::kPassesKey, c.passes}, {HDREffect::kSpreadKey, 2.0f},
                          {HDREffect::kIntensityKey, 0.8f}}));
        HDREffect* hdr = GetHDREffect();
        ASSERT_TRUE(hdr->IsActive());
        const auto [copies, clears] = Draw();
        EXPECT_EQ(copies, 1) << "the back buffer into render target 1";
        EXPECT_EQ(clears, 2) << "the work target, then render target 1 after the bright pass";
        EXPECT_EQ(hdr->GetLastCombineSource(), c.ownTarget ? hdr->GetTarget() : GetRenderTargetTexture(1));
        auto* shader = static_cast<pcHDRShader*>(hdr->GetShader());
        EXPECT_EQ(shader->mode_, pcHDRShader::kModeCombine);
        EXPECT_EQ(shader->target_, nullptr) << "the combine goes over the bound target";
        EXPECT_EQ(shader->valueB_, 0.8f);
        if (c.passes >= 1) {
            const float last = c.passes - 1.0f;
            // The shader still holds the values of the last blur pass, counted from 0. With 5
            // passes that is pass 4: spread 4.5 and valueC_ 1 * 4 / 5 + 0.25 = 1.05. With zero
            // passes no blur has set them, hence the condition.
            EXPECT_FLOAT_EQ(shader->spread_, last + 0.5f);
            EXPECT_FLOAT_EQ(shader->valueC_, (2.0f - 1.0f) * last / c.passes + 0.25f);
        }
    }
    // The bloom is still active from the last case, so the flag alone accounts for the missing
    // calls.
    EXPECT_EQ(Draw(kReflectionPassFlag), std::make_pair(0, 0)) << "nothing in the reflection pass";
}

TEST_F(Bloom, TheCopiesDrawIntoTheirTargetsAndTheCombineOntoTheFramesTargetAndViewport) {
    ASSERT_NO_FATAL_FAILURE(BeginWithPlainPasses());
    ASSERT_TRUE(Read({{HDREffect::kPassesKey, 3.0f}}));
    ASSERT_TRUE(GetHDREffect()->IsActive());
    IDirect3DSurface9* back = nullptr;
    // GetRenderTarget adds a reference, which is given back at once; the pointer serves only for
    // the comparison after the render.
    ASSERT_EQ(GetD3DDevice()->GetRenderTarget(0, &back), S_OK);
    back->Release();
    BeginScene();
    SetRenderTarget(nullptr, GetDepthStencilTarget());
    SetViewport(0.0f, 0.5f, 1.0f, 0.5f);   // the lower view of two
    const D3DVIEWPORT9 view = GetViewport();
    const size_t from = Device()->CallLines().size();
    GetHDREffect()->Render(0);
    // The target and viewport the device holds at each draw, from the call log.
    std::vector<std::string> targets, viewports;
    // These two names stand until the bloom binds something itself, so a first draw without its
    // own target would show up as "frame".
    std::string target = "frame", viewport = "view";
    for (const std::string& l : LinesSince(from)) {
        if (l.rfind("SetRenderTarget(0, ", 0) == 0) target = l.substr(19, l.size() - 20);
        if (l.rfind("SetViewport(", 0) == 0) viewport = l.substr(12, l.size() - 13);
        if (l.rfind("DrawPrimitive(", 0) == 0) {
            targets.push_back(target);
            viewports.push_back(viewport);
        }
    }
    std::string log;
    for (const std::string& l : LinesSince(from)) log += l + "\n";
    ASSERT_EQ(targets.size(), 6u) << "bright pass, three blur passes, the combine's two draws\n" << log;
    const std::string work = targets[0], other = targets[1];
    EXPECT_NE(work, "frame");
    EXPECT_NE(other, "frame");
    EXPECT_NE(work, other);
    // The last two entries compare targets[4] with itself: they only require both combine draws to
    // share one target. The two checks after this keep that target apart from the work targets.
    EXPECT_EQ(targets, (std::vector<std::string>{work, other, work, other, targets[4], targets[4]}));
    EXPECT_NE(targets[4], work);
    EXPECT_NE(targets[4], other);
    const std::string full = "0, 0, " + std::to_string(GetHDREffect()->GetTarget()->width) + ", " +
                             std::to_string(GetHDREffect()->GetTarget()->height) + ", 0, 1065353216";
    EXPECT_EQ(viewports[0], full);
    const std::string lower = std::to_string(view.X) + ", " + std::to_string(view.Y) + ", " +
                              std::to_string(view.Width) + ", " + std::to_string(view.Height) + ", 0, 1065353216";
    EXPECT_EQ(viewports[4], lower) << "the combine covers the view it was given";
    EXPECT_EQ(viewports[5], lower);
    IDirect3DSurface9* bound = nullptr;
    ASSERT_EQ(GetD3DDevice()->GetRenderTarget(0, &bound), S_OK);
    bound->Release();
    EXPECT_EQ(bound, back) << "the frame's target is bound again";
    EXPECT_EQ(GetRenderTarget(), nullptr);
    D3DVIEWPORT9 v{};
    GetD3DDevice()->GetViewport(&v);
    EXPECT_EQ(std::make_pair(v.Y, v.Height), std::make_pair(view.Y, view.Height));
    EndScene();
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
}

TEST_F(Bloom, WithoutPixelShadersNothingDrawsAndThePictureKeepsItsBrightness) {
    Begin(RecordingProfile::FixedFunction());
    SetBloomOption(1);
    GetHDREffect()->UpdateDetail();
    EXPECT_TRUE(GetHDREffect()->IsActive());
    // The bloom counts as active here but can't draw, so a halved scene would never be brightened
    // again.
    EXPECT_EQ(GetSceneBrightness(), 1.0f);
    EXPECT_EQ(Draw(), std::make_pair(0, 0));
}

// The corners each draw reads from its vertex stream (strip order top-left,
// top-right, bottom-left, bottom-right), against the rectangles the bloom gives:
// the bright pass, every blur pass over the grown region, the combine's two draws.
TEST_F(Bloom, EveryPassDrawsTheQuadItIsGiven) {
    ASSERT_NO_FATAL_FAILURE(BeginWithPlainPasses());
    using Quad = std::vector<float>;   // x, y, u, v of the four corners
    std::vector<Quad> drawn;
    // Called at each draw, while the vertex stream is still bound. The last logged call is the
    // draw itself, and its second argument is the start vertex. Four vertices of 16 bytes give the
    // 16 floats of a Quad. GetStreamSource adds a reference, so the buffer is released each time.
    Device()->SetDrawObserver([&](RecordingDevice& d) {
        IDirect3DVertexBuffer9* vb = nullptr;
        UINT offset = 0, stride = 0;
        d.GetStreamSource(0, &vb, &offset, &stride);
        ASSERT_NE(vb, nullptr);
        ASSERT_EQ(stride, 16u);
        const UINT start = static_cast<UINT>(d.Calls().back().args[1]);
        void* bytes = nullptr;
        ASSERT_EQ(vb->Lock(offset + start * stride, 4 * stride, &bytes, D3DLOCK_READONLY), S_OK);
        const auto* f = static_cast<const float*>(bytes);
        drawn.emplace_back(f, f + 16);
        vb->Unlock();
        vb->Release();
    });
    const auto quad = [](const QuadRect& p, const QuadRect& t) {
        return Quad{p.left,  p.top,    t.left,  t.top,    p.right, p.top,    t.right, t.top,
                    p.left,  p.bottom, t.left,  t.bottom, p.right, p.bottom, t.right, t.bottom};
    };
    for (const float passes : {1.0f, 3.0f}) {
        SCOPED_TRACE(passes);
        ASSERT_TRUE(Read({{HDREffect::kPassesKey, passes}}));
        drawn.clear();
        BeginScene();
        SetViewport(0.0f, 0.5f, 1.0f, 0.5f);
        GetHDREffect()->Render(0);
        EndScene();
        // With the default scale 0.25, c is 0.375 and the reduced picture spans 0.375 to 0.625
        // across and 0.375 to 0.5 down, half as high because the view is. Three passes give a
        // margin m of 3 * 0.015 * 0.75 = 0.03375, so the blurred region runs from 0.34125 to
        // 0.65875 across and to 0.53375 down.
        const float s = 0.25f, c = (1.0f - s) * 0.5f, m = passes * 0.015f * (1.0f - s);
        const QuadRect view{0.0f, 0.5f, 1.0f, 1.0f}, reduced{c, c, c + s, c + s * 0.5f};
        const QuadRect grown{c - m, c - m, c + s + m, c + s * 0.5f + m};
        std::vector<Quad> expected{quad(reduced, view)};
        for (int i = 0; i < static_cast<int>(passes); ++i) expected.push_back(quad(grown, grown));
        expected.push_back(quad(view, reduced));
        expected.push_back(quad(view, reduced));
        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(drawn[i][k], expected[i][k]) << "draw " << i << ", float " << k;
    }
    // The observer holds references to locals of this test, so it must be gone before they are.
    Device()->SetDrawObserver(nullptr);
    SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace
