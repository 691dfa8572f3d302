// A loading frame on a shader-capable recording device, seen from inside its
// Present through the presentation listener: one view, the effects and the
// bloom off (the scene at full brightness); everything put back after it; a
// running screen transition advances with the load frames.
#include <gtest/gtest.h>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RenderFrame.h"
#include "Source/control/CameraManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/HDREffect.h"
#include "Source/effects/ScreenFilterEffect.h"
#include "Source/effects/ScreenTransition.h"
#include "Source/hud/LoadDisplay.h"

namespace {

// Seconds that the load display reads through TestClock. The test moves it by hand, so the frame
// count does not depend on how fast the machine runs.
double s_now = 0.0;
double TestClock() { return s_now; }

// What the last presented frame saw.
struct Sight {
    // The starting values are the opposite of what the test expects (0 views against 1, bloom on
    // against off), so a listener that is never called cannot pass.
    int frames = 0;
    int views = 0;
    bool bloom = true;
    bool filter = true;
    float brightness = 0.0f;
};

// Only the frame count adds up; the other fields are overwritten, so the test reads the state of
// the last frame. The effects are used without a null test and must exist while this listener is
// set.
void See(void* context) {
    Sight& s = *static_cast<Sight*>(context);
    ++s.frames;
    s.views = GetCameraManager() != nullptr ? GetCameraManager()->GetViewCount() : 0;
    s.bloom = GetHDREffect()->IsEnabled();
    s.filter = ScreenFilterEffect::Get()->IsEnabled();
    s.brightness = GetSceneBrightness();
}

int s_transitionsDone = 0;
void TransitionDone(void*) { ++s_transitionsDone; }

class LoadDisplayFrame : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::PixelShader20());
        VideoSettings v = GetVideoSettings();
        v.hdr = 1;
        SetVideoSettings(v);
        LoadDisplay::SetClockForTests(&TestClock);
        s_now = 50.0;
        // Two views, so that a load frame's single view and the return to two can be told apart.
        CreateCameraManager(2);
        CreateAllEffects();
        ScreenTransition::Create();
    }
    void TearDown() override {
        // The listener points at a Sight on the test's stack and reads the effects, so it goes
        // before anything is destroyed.
        SetPresentationListener(nullptr, nullptr);
        DestroyLoadDisplay();
        LoadDisplay::SetClockForTests(nullptr);
        ScreenTransition::Destroy();
        DestroyAllEffects();
        DestroyCameraManager();
        SetSceneBrightness(1.0f);
        ReleaseFramePassTargets();
        RenderDeviceFixture::TearDown();
    }
};

TEST_F(LoadDisplayFrame, DrawsOneViewWithoutEffectsOrBloomAndPutsThemBack) {
    HDREffect* hdr = GetHDREffect();
    ScreenFilterEffect* filter = ScreenFilterEffect::Get();
    ASSERT_NE(hdr, nullptr);
    ASSERT_NE(filter, nullptr);
    hdr->SetBloomEnabled(true);
    filter->SetEnabled(true);
    // Enabling the bloom halves the scene brightness, so a load frame has to raise it to 1.0 and
    // lower it again.
    ASSERT_FLOAT_EQ(GetSceneBrightness(), 0.5f);
    Sight sight;
    SetPresentationListener(&See, &sight);
    s_transitionsDone = 0;
    ScreenTransition::Begin(0.5f, 0.5f, 0, 0.5f, 2, 2, &TransitionDone, nullptr);

    CreateLoadDisplay();
    LoadDisplay::Show();
    // 40 steps of 0.05 s make 2 s, longer than the transition's 0.5 + 0.5 + 0.5 s, so its callback
    // has time to run.
    for (int i = 0; i < 40; ++i) {   // two seconds of load frames
        s_now += 0.05;
        LoadDisplay::Update();
    }
    const LoadDisplay& d = *LoadDisplay::Get();
    // One update of the 40 may pass without drawing.
    ASSERT_GE(d.GetFramesDrawn(), 39u);
    EXPECT_EQ(static_cast<uint32_t>(sight.frames), d.GetFramesDrawn()) << "every load frame was shown";
    EXPECT_EQ(sight.views, 1);
    EXPECT_FALSE(sight.bloom);
    EXPECT_FALSE(sight.filter);
    EXPECT_FLOAT_EQ(sight.brightness, 1.0f);
    EXPECT_EQ(s_transitionsDone, 1) << "the transition's 1.5 s passed in the load frames";

    // The display is still showing here: the state comes back after each frame's work and does not
    // wait for Hide.
    EXPECT_EQ(GetCameraManager()->GetViewCount(), 2);
    EXPECT_TRUE(hdr->IsEnabled());
    EXPECT_TRUE(filter->IsEnabled());
    EXPECT_FLOAT_EQ(GetSceneBrightness(), 0.5f);

    // Off before the load: off after it.
    hdr->SetBloomEnabled(false);
    // No Update runs between this and Hide, so the checks below catch a Hide that would switch the
    // effects back on from a remembered state.
    filter->SetEnabled(false);
    LoadDisplay::Hide();
    EXPECT_FALSE(hdr->IsEnabled());
    EXPECT_FALSE(filter->IsEnabled());
    EXPECT_FLOAT_EQ(GetSceneBrightness(), 1.0f);
}

}  // namespace
