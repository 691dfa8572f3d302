// The motion blur on the recording device: the previous frame laid over the
// view while a request stands, the conditions that keep it from drawing and
// the requests' lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/MotionBlurEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;

// The profile differs from test to test, so a test starts its device through Begin, and TearDown
// checks what is live before it releases effects and views.
class MotionBlur : public RenderDeviceFixture {
protected:
    // The views are reset before the effects are made, so the previous-frame texture is there when
    // the blur first draws. A failed ASSERT leaves Begin but not the test that called it.
    void Begin(const RecordingProfile& profile) {
        Start(profile);
        ResetViews();   // the previous-frame texture
        SetCurrentViewIndex(0);
        CreateAllEffects();
        ASSERT_NE(MotionBlurEffect::Get(), nullptr);
    }
    // Requests are held apart from the effect object, behind static calls, so they are cancelled
    // here for both views even after the effects are gone.
    void TearDown() override {
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        MotionBlurEffect::Cancel(0);
        MotionBlurEffect::Cancel(1);
        if (started_) ReleaseViews();
        RenderDeviceFixture::TearDown();
    }
    // The draws of one render and the draw colour of the last.
    void Restart(const RecordingProfile& profile) {
        // Runs the tear-down by hand, then puts the fixture back to its unstarted state so that
        // Begin can open a second device. The framework's own TearDown later closes that one.
        TearDown();
        started_ = false;
        d3d_ = nullptr;
        Begin(profile);
    }
    // Counts the draw calls around Render alone, so whatever BeginScene draws is left out. The
    // texture factor is read before the scene ends. The effect must be live, as Get is not checked
    // here.
    uint64_t Draw(uint32_t flags = 0, DWORD* factor = nullptr) {
        BeginScene();
        const uint64_t draws = GetDrawCallCount();
        MotionBlurEffect::Get()->Render(flags);
        const uint64_t drawn = GetDrawCallCount() - draws;
        if (factor != nullptr) GetD3DDevice()->GetRenderState(D3DRS_TEXTUREFACTOR, factor);
        EndScene();
        return drawn;
    }
    // A frame as the game runs it: the game update cancels view 0 first, then the requesters.
    uint64_t Frame(float request) {
        // A request stands until it is cancelled, so without this line one from an earlier frame
        // would still draw when `request` is 0.
        MotionBlurEffect::Cancel(0);
        if (request > 0.0f) MotionBlurEffect::Request(0, request);
        return Draw();
    }
    // Builds a whole level in memory with one effect record whose scope holds the enable value.
    // The three End calls close the scope, the record and the file, in that order.
    bool ReadEnable(float value) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_blur"));
        w.Property("effect", {V("MotionBlur")});
        w.Begin("SCOP");
        w.Property(kEnableKey, {V(value)});
        w.End();
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(MotionBlur, ARequestLaysThePreviousFrameOverTheViewForOneFrame) {
    bool first = true;
    for (const RecordingProfile& profile : {RecordingProfile::PixelShader20(), RecordingProfile::FixedFunction()}) {
        if (first) Begin(profile);
        else Restart(profile);
        first = false;
        MotionBlurEffect* blur = MotionBlurEffect::Get();
        EXPECT_EQ(blur->GetLayer(), 9u);
        EXPECT_EQ(blur->GetKey(), 10011u);
        EXPECT_TRUE(blur->IsActive()) << "enabled when made";
        EXPECT_FALSE(blur->DrawsInReflection());
        ASSERT_NE(GetPreviousFrameTexture(), nullptr);

        EXPECT_EQ(Frame(0.0f), 0u) << "no request, no draw";
        // Made without a Cancel, so the same request serves both draws below: the reflection pass
        // draws nothing and does not use it up.
        MotionBlurEffect::Request(0, 1.0f);
        EXPECT_EQ(Draw(kReflectionPassFlag), 0u);
        DWORD factor = 0;
        EXPECT_EQ(Draw(0, &factor), 1u) << "drawn on a fixed-function device too";
        EXPECT_EQ(factor, 0xFFFFFFFFu) << "amount 1 is full alpha";
        auto* shader = static_cast<pcClearShader*>(blur->GetShader());
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->texture0_, GetPreviousFrameTexture());
        EXPECT_EQ(shader->texture1_, RedTexture::Find(MotionBlurEffect::kMaskTexture));

        // The alpha is the amount held to 0..1, times 255, truncated: 0.5 gives 127.5 and so 127,
        // 2.0 gives 255. An amount of -1 still counts as a request and draws once with alpha 0.
        struct Case {
            float amount;
            DWORD alpha;
        } const cases[] = {{0.8f, 204}, {0.5f, 127}, {2.0f, 255}, {-1.0f, 0}};
        for (const Case& c : cases) {
            MotionBlurEffect::Request(0, c.amount);
            EXPECT_EQ(Draw(0, &factor), 1u) << c.amount;
            EXPECT_EQ(factor >> 24, c.alpha) << c.amount;
        }
        EXPECT_EQ(Frame(0.6f), 1u);
        EXPECT_EQ(Frame(0.0f), 0u) << "gone the next frame unless repeated";
        MotionBlurEffect::Request(1, 1.0f);
        EXPECT_EQ(Draw(), 0u) << "another view's request";
        MotionBlurEffect::Request(2, 1.0f);
        // Unlike -1 above, a NaN amount leaves no request at all, so the draw count is 0 instead
        // of 1.
        MotionBlurEffect::Request(0, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(Draw(), 0u);
        EXPECT_FALSE(MotionBlurEffect::IsRequested(2));
        MotionBlurEffect::Cancel(1);
    }
}

TEST_F(MotionBlur, WithoutTheFrameCopyRequestsShowNothing) {
    Begin(RecordingProfile::PixelShader20());
    VideoSettings v = GetVideoSettings();
    v.postEffects = 0;
    SetVideoSettings(v);
    EXPECT_FALSE(IsPreviousFrameKept());
    // The request is made in this frame, so the missing draw comes from the setting and not from a
    // missing request.
    EXPECT_EQ(Frame(1.0f), 0u);
    v.postEffects = 1;
    SetVideoSettings(v);
    EXPECT_EQ(Frame(1.0f), 1u);

    Restart(RecordingProfile::PixelShader20().WithStretchRectFromTextures(false));
    EXPECT_EQ(Frame(1.0f), 0u) << "a device that cannot stretch-copy keeps no previous frame";
}

TEST_F(MotionBlur, ALevelCanSwitchItOffAndNoRequestSurvivesIntoTheNext) {
    Begin(RecordingProfile::PixelShader20());
    // Three rounds, so that anything a level or a request left behind in one round would show in
    // the next.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(ReadEnable(0.0f));
        EXPECT_FALSE(MotionBlurEffect::Get()->IsActive()) << round;
        MotionBlurEffect::Request(0, 0.8f);
        MotionBlurEffect::Request(1, 0.8f);
        DestroyAllEffects();
        EXPECT_EQ(MotionBlurEffect::Get(), nullptr);
        CreateAllEffects();
        ASSERT_NE(MotionBlurEffect::Get(), nullptr);
        EXPECT_TRUE(MotionBlurEffect::Get()->IsActive()) << round;
        EXPECT_FALSE(MotionBlurEffect::IsRequested(0)) << round;
        EXPECT_FALSE(MotionBlurEffect::IsRequested(1)) << round;
        EXPECT_EQ(Draw(), 0u) << round;
    }
    // The effect stays alive without its shader, and a standing request must then draw nothing.
    ReleaseMotionBlurResources();
    EXPECT_EQ(MotionBlurEffect::Get()->GetShader(), nullptr);
    MotionBlurEffect::Request(0, 1.0f);
    EXPECT_EQ(Draw(), 0u) << "released: nothing to draw with";
}

}  // namespace
