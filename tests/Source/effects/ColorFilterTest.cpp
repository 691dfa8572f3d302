// The colour control and the screen filter on the recording device: the
// gamma ramp the options give and when it reaches the device, and the flash's
// record, timing and draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/ColorControl.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/ScreenFilterEffect.h"
#include "base/GameClock.h"

namespace {

// Runs the effects on a recording device with a render clock of its own, so that time passes only
// when a test advances it.
class ColorFilter : public RenderDeviceFixture {
protected:
    void SetUp() override {
        // The earlier clock is kept and put back in TearDown, because clock_ is destroyed with the
        // fixture.
        before_ = GetRenderClock();
        SetRenderClock(&clock_);
        // The device has to run before the effects are created, since creating them already sets a
        // gamma ramp.
        Start(RecordingProfile::PixelShader20());
        SetCurrentViewIndex(0);
        CreateAllEffects();
        ASSERT_NE(GetColorControl(), nullptr);
        ASSERT_NE(ScreenFilterEffect::Get(), nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the effects already. Otherwise they go here, while the device
        // still exists.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        SetRenderClock(before_);
        RenderDeviceFixture::TearDown();
    }
    // Counts the calls since the device started, so tests compare it with an earlier count.
    size_t Ramps() { return Device()->CountCalls("SetGammaRamp"); }
    // Steps of 1/60 s on the render clock, each followed by the filter's update.
    void Run(ScreenFilterEffect* f, int steps) {
        for (int i = 0; i < steps; ++i) {
            clock_.AdvanceSeconds(1.0f / 60.0f);
            f->Update(1.0f / 60.0f);
        }
    }
    // Draws once and gives the texture factor left on the device, with the number of draws in
    // `draws`. When that is 0 the returned colour is just the state found there.
    DWORD DrawnColour(ScreenFilterEffect* f, uint64_t* draws) {
        BeginScene();
        const uint64_t from = GetDrawCallCount();
        f->Render(0);
        *draws = GetDrawCallCount() - from;
        DWORD factor = 0;
        GetD3DDevice()->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
        EndScene();
        return factor;
    }

    GameClock clock_;
    GameClock* before_ = nullptr;
};

TEST_F(ColorFilter, ParametersAreHeldToZeroToOne) {
    ColorControl* c = GetColorControl();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values past either end are held to it, and NaN becomes 0.
    const struct {
        float value;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {nan, 0.0f}, {0.3f, 0.3f}};
    for (const auto& k : cases) {
        c->SetParameter(k.value, ColorControl::kGamma);
        EXPECT_EQ(c->GetParameter(ColorControl::kGamma), k.stored) << k.value;
    }
    // Index 3 names no parameter: the value is not stored, and reading it gives 0.
    c->SetParameter(0.9f, 3);
    EXPECT_EQ(c->GetParameter(3), 0.0f);
    EXPECT_EQ(c->GetLayer(), 9u);
    EXPECT_TRUE(c->IsActive());
}

TEST_F(ColorFilter, TheNeutralOptionsGiveTheIdentityAndARampIsSetOnlyWhenTheyChange) {
    for (int i = 0; i < 256; ++i) {
        // Multiplying by 257 spreads 0..255 over the 16-bit range exactly, as 255 * 257 = 65535. A
        // difference of one is allowed for rounding.
        const int e = ColorControl::RampEntry(i, 0.5f, 0.5f, 0.5f);
        EXPECT_LE(std::abs(e - i * 257), 1) << i;
    }
    EXPECT_EQ(ColorControl::RampEntry(0, 0.5f, 0.5f, 0.5f), 0);
    EXPECT_EQ(ColorControl::RampEntry(255, 0.5f, 0.5f, 0.5f), 65535);
    EXPECT_EQ(ColorControl::RampEntry(0, 0.5f, 0.0f, 0.5f), 0) << "a negative base gives 0";
    EXPECT_EQ(ColorControl::RampEntry(255, 1.0f, 1.0f, 0.0f), 65535) << "held to 1";

    ColorControl* c = GetColorControl();
    EXPECT_EQ(Device()->GammaRamp().green[128], 128 * 257) << "the load sets the identity";
    // The load has set a ramp already, so later counts are taken relative to this one.
    const size_t loaded = Ramps();
    c->Update(0.0f);
    EXPECT_EQ(Ramps(), loaded) << "unchanged: nothing set";
    c->SetParameter(0.8f, ColorControl::kBrightness);
    c->Update(0.0f);
    c->Update(0.0f);
    // The second Update() finds nothing changed, so two updates add one ramp.
    EXPECT_EQ(Ramps(), loaded + 1);
    const D3DGAMMARAMP& ramp = Device()->GammaRamp();
    for (int i : {0, 64, 200})
        EXPECT_EQ(ramp.red[i], ColorControl::RampEntry(i, 0.5f, 0.8f, 0.5f)) << i;
    EXPECT_GT(ramp.blue[64], 64 * 257) << "brighter";
    // The three channels share one curve.
    EXPECT_EQ(ramp.blue[64], ramp.red[64]);

    // Switched off (the loading display), the device keeps its ramp.
    c->SetEnabled(false);
    c->SetParameter(0.1f, ColorControl::kBrightness);
    c->Update(0.0f);
    // The new brightness is stored while the control is off but does not reach the device. The
    // first Update() after switching on sends it, which makes the second ramp.
    EXPECT_EQ(Ramps(), loaded + 1);
    c->SetEnabled(true);
    c->Update(0.0f);
    EXPECT_EQ(Ramps(), loaded + 2);

    // The curve display is on the screen, hidden, its curves drawn.
    EXPECT_FALSE(c->GetCurveDisplay().IsVisible());
    EXPECT_EQ(c->GetCurve(1).GetPointCount(), 256u);

    // The next mission starts from the identity again.
    DestroyAllEffects();
    CreateAllEffects();
    // The brightness of 0.1 set above does not carry over into the newly created effects.
    EXPECT_EQ(Device()->GammaRamp().green[64], 64 * 257);
}

TEST_F(ColorFilter, AFlashFadesInHoldsAndFadesOutOverTheViewAndOnlyThere) {
    ScreenFilterEffect* f = ScreenFilterEffect::Get();
    clock_.AdvanceSeconds(1.0f);
    uint64_t draws = 0;
    DrawnColour(f, &draws);
    EXPECT_EQ(draws, 0u) << "idle";

    // The flash lasts 1 s in all: it fades in until 0.2 s, holds until 0.6 s and fades out over
    // the last 0.4 s.
    f->Flash(0, 1.0f, 0.2f, 0.4f, 0xC0102030u);
    Run(f, 6);   // 0.1 s: half way in
    EXPECT_NEAR(f->GetRecord(0).level, 0.5f, 0.05f);
    // The alpha byte is masked off because it follows the level while fading; in the hold below
    // the whole colour is compared.
    EXPECT_EQ(DrawnColour(f, &draws) & 0x00FFFFFFu, 0x102030u);
    EXPECT_EQ(draws, 1u);
    Run(f, 18);   // 0.4 s: held
    EXPECT_EQ(f->GetRecord(0).state, ScreenFilterEffect::kHold);
    EXPECT_EQ(DrawnColour(f, &draws), 0xC0102030u);
    Run(f, 24);   // 0.8 s: half way out
    EXPECT_EQ(f->GetRecord(0).state, ScreenFilterEffect::kFadeOut);
    EXPECT_NEAR(f->GetRecord(0).level, 0.5f, 0.05f);
    // With these the run has made 61 steps, one past the full second, so rounding in the clock
    // cannot leave the flash unfinished.
    Run(f, 13);
    EXPECT_EQ(f->GetRecord(0).state, ScreenFilterEffect::kIdle);

    // In the reflection pass and in another view nothing draws.
    f->Flash(0, 1.0f, -1.0f, 0.5f, 0xFFFFFFFFu);
    // No Update() has run since the call, so Flash() itself has to choose the hold state and the
    // full level.
    EXPECT_EQ(f->GetRecord(0).state, ScreenFilterEffect::kHold) << "a negative fade in skips it";
    EXPECT_EQ(f->GetRecord(0).level, 1.0f);
    BeginScene();
    const uint64_t from = GetDrawCallCount();
    f->Render(kReflectionPassFlag);
    // The flash is running in view 0, so drawing as view 1 finds no flash of its own.
    SetCurrentViewIndex(1);
    f->Render(0);
    EXPECT_EQ(GetDrawCallCount(), from);
    EndScene();
    SetCurrentViewIndex(0);

    // Views outside 0..1 and durations that are not finite.
    f->Flash(2, 1.0f, 0.0f, 0.5f, 0xFFFFFFFFu);
    f->Flash(-1, 1.0f, 0.0f, 0.5f, 0xFFFFFFFFu);
    // View 2 reads as idle after its call; for view -1 the check is that the call returns.
    EXPECT_EQ(f->GetRecord(2).state, ScreenFilterEffect::kIdle);
    const float inf = std::numeric_limits<float>::infinity();
    f->Flash(1, inf, std::numeric_limits<float>::quiet_NaN(), inf, 0xFFFFFFFFu);
    Run(f, 3);   // in, held, out: each ends at once
    EXPECT_EQ(f->GetRecord(1).state, ScreenFilterEffect::kIdle) << "all read as 0";
}

}  // namespace
