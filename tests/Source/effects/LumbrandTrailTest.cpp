// Blade trails on the recording device: the ring of timed samples a blade
// leaves as it is placed frame by frame, the subdivisions, the fades and the
// second colour's cap of the ribbon the trail manager's shader draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LumbrandTrail.h"
#include "Source/effects/LumbrandTrailEffect.h"
#include "Source/effects/OvEffect.h"
#include "base/ThreadScheduler.h"

namespace {

float s_step = 0.0f;
float Step() { return s_step; }

class LumbrandTrailTest : public RenderDeviceFixture {
protected:
    void Begin(const RecordingProfile& profile = RecordingProfile::Shader11()) {
        Start(profile);
        ClearAllThreadSchedules();
        CreateAllEffects();
        ASSERT_NE(LumbrandTrailEffect::Get(), nullptr);
        camera_.SetMatrix(Matrix4::Identity());
        camera_.SetProjection(0.5f, 500.0f, 1.2f, 1.333f);
        SetCurrentCamera(&camera_);
        blade_.direction = Vector3(0.0f, 1.0f, 0.0f);
        blade_.length = 1.0f;
        blade_.width = 0.1f;
        const uint8_t a[4] = {0, 0, 255, 128}, b[4] = {255, 255, 255, 200};
        for (int k = 0; k < 4; ++k) {
            blade_.colourA[k] = a[k];
            blade_.colourB[k] = b[k];
        }
        trail_ = new LumbrandTrail(nullptr, blade_);
        LumbrandTrail::SetStepSource(&Step);
    }
    void TearDown() override {
        LumbrandTrail::SetStepSource(nullptr);
        delete trail_;
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        SetCurrentCamera(nullptr);
        ClearAllThreadSchedules();
        RenderDeviceFixture::TearDown();
    }
    // The blade placed at x along the ground in a tick of `dt`, as the melee weapon places it.
    void PlaceAt(float x, float dt) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(x, 0.0f, -5.0f);
        s_step = dt;
        trail_->PlaceAtPoint(&m, false);
        s_step = 0.0f;
    }
    uint32_t Draw(const LumbrandStation** stations) {
        BeginScene();
        DrawLumbrandTrail(trail_, 0);
        FlushDrawQueues();
        EndScene();
        return GetLastLumbrandStations(stations);
    }
    static uint32_t Alpha(uint32_t c) { return c >> 24; }

    RedCamera camera_;
    LumbrandBlade blade_;
    LumbrandTrail* trail_ = nullptr;
};

}  // namespace

TEST_F(LumbrandTrailTest, SamplesComeOnlyWhileEmittingAndExpireAfterTheirAge) {
    Begin();
    PlaceAt(0.0f, 0.02f);
    EXPECT_FALSE(trail_->IsLive()) << "not emitting";
    trail_->SetEmitting(true);
    PlaceAt(0.1f, 0.02f);
    EXPECT_EQ(trail_->GetSampleCount(), 2u) << "the previous placement starts the segment";
    for (int i = 2; i < 10; ++i) PlaceAt(0.1f * static_cast<float>(i), 0.02f);
    EXPECT_EQ(trail_->GetSampleCount(), 8u) << "a full ring: 0.12 s of samples and the start of the oldest segment";
    trail_->SetEmitting(false);
    PlaceAt(1.0f, 0.02f);   // the update that sees the blade stop still adds its sample
    for (int i = 0; i < 8; ++i) PlaceAt(1.0f, 0.02f);
    EXPECT_FALSE(trail_->IsLive()) << "empty within 0.12 s";
}

TEST_F(LumbrandTrailTest, WithALongFrameTheNewestSampleIsKept) {
    Begin();
    trail_->SetEmitting(true);
    PlaceAt(0.0f, 0.1f);
    PlaceAt(0.5f, 0.1f);
    trail_->SetEmitting(false);
    PlaceAt(1.0f, 0.1f);    // the swing's last sample, at 0.3 s
    PlaceAt(1.0f, 0.13f);   // 0.13 s old, past 0.12 s, but within 1.5 dt: it lives on
    EXPECT_EQ(trail_->GetSampleCount(), 1u);
    const LumbrandStation* s = nullptr;
    EXPECT_EQ(Draw(&s), 1u);
    PlaceAt(1.0f, 0.1f);
    EXPECT_FALSE(trail_->IsLive());
}

TEST_F(LumbrandTrailTest, AJumpOfMoreThanTenUnitsStartsANewRibbonAndBadSamplesAreDropped) {
    Begin();
    trail_->SetEmitting(true);
    PlaceAt(0.0f, 0.02f);
    PlaceAt(0.1f, 0.02f);
    PlaceAt(20.0f, 0.02f);
    const LumbrandTrail::Sample& newest = trail_->GetSample(trail_->GetSampleCount() - 1);
    const LumbrandTrail::Sample& before = trail_->GetSample(trail_->GetSampleCount() - 2);
    EXPECT_FLOAT_EQ(before.base.x, 20.0f) << "the segment starts where the blade landed";
    EXPECT_FLOAT_EQ(newest.base.x, 20.0f);
    const uint32_t count = trail_->GetSampleCount();
    PlaceAt(std::numeric_limits<float>::quiet_NaN(), 0.02f);
    EXPECT_EQ(trail_->GetSampleCount(), count);
    trail_->TakeSample(std::numeric_limits<float>::infinity());
    EXPECT_EQ(trail_->GetSampleCount(), count);
}

TEST_F(LumbrandTrailTest, SegmentsSubdivideByTimeAndLength) {
    Begin();
    // Two samples 0.045 s apart, 0.35 long: max(int(4.5) + 1, int(3.5) + 1) = 5.
    trail_->Update(0.045f, Vector3(0.35f, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0), Vector3(0, 1, 0), true);
    ASSERT_EQ(trail_->GetSampleCount(), 2u);
    EXPECT_NEAR(trail_->GetSample(1).segmentLength, 0.35f, 1e-5f);
    uint32_t counts[LumbrandTrail::kSamples];
    float total = 0.0f;
    EXPECT_EQ(trail_->CountPoints(0.01f, 0.1f, counts, &total), 6u);
    EXPECT_EQ(counts[1], 5u);
    EXPECT_NEAR(total, 0.35f, 1e-5f);
    LumbrandTrail::ResetSegmentCursor();
    const Vector3 mid = trail_->GetBaseAt(0.0225f);
    EXPECT_NEAR(mid.x, 0.175f, 1e-4f) << "halfway along a straight swing";
}

TEST_F(LumbrandTrailTest, StationsFadeWithAgeTheOldestIsClearAndTheCapGoesWhenTheSwingStops) {
    Begin();
    trail_->SetEmitting(true);
    for (int i = 0; i < 6; ++i) PlaceAt(0.2f * static_cast<float>(i), 0.025f);
    const LumbrandStation* s = nullptr;
    uint32_t n = Draw(&s);
    ASSERT_GT(n, 4u);
    EXPECT_EQ(Alpha(s[0].colour), 0u) << "the oldest station";
    EXPECT_EQ(Alpha(s[0].edge), 0u);
    // Swinging: the newest 0.8 units are in colour B, at B's own alpha.
    const uint32_t colourB = 0xC8FFFFFFu;
    EXPECT_EQ(s[n - 1].colour, colourB);
    const float total = s[n - 1].length;
    uint32_t capped = 0;
    for (uint32_t i = 1; i < n; ++i) {
        if (s[i].colour == colourB) ++capped;
        if (s[i].length < total - 0.8f - 1e-4f) EXPECT_NE(s[i].colour, colourB) << i;
        EXPECT_EQ(Alpha(s[i].edge), 0u) << "glow points are clear";
    }
    EXPECT_GT(capped, 1u);
    // Every faded station: alpha 255 x the fade of its age (0.25 at 0.07 s, 0 past 0.12 s).
    for (uint32_t i = 1; i < n; ++i) {
        if (s[i].colour == colourB || Alpha(s[i].colour) == 255) continue;
        const float age = trail_->GetClock() - s[i].time;
        float fade = age >= 0.12f ? 0.0f : age > 0.02f ? ((0.12f - age) * 10.0f) * ((0.12f - age) * 10.0f) : 1.0f;
        if (s[i].length < 0.35f) fade *= s[i].length / 0.35f;
        EXPECT_NEAR(static_cast<float>(Alpha(s[i].colour)), 255.0f * fade, 1.01f) << i << " age " << age;
    }
    // A' is colour A's channels weighted by its alpha, opaque.
    EXPECT_EQ(s[1].colour & 0x00FFFFFFu, 0x00800000u);

    trail_->SetEmitting(false);
    PlaceAt(1.2f, 0.025f);
    n = Draw(&s);
    ASSERT_GT(n, 1u);
    for (uint32_t i = 0; i < n; ++i) EXPECT_NE(s[i].colour, colourB) << "no cap after the swing";
    EXPECT_EQ(Alpha(s[n - 1].colour), 0u) << "the newest point is transparent";
}

TEST_F(LumbrandTrailTest, AStationAtSeventyMillisecondsDrawsAtAQuarter) {
    Begin(RecordingProfile::FixedFunction());   // no fade-in over the first 0.35 units here
    trail_->SetEmitting(true);
    trail_->Update(0.01f, Vector3(1, 0, -5), Vector3(0, 1, 0), Vector3(0, 0, -5), Vector3(0, 1, 0), true);
    trail_->SetEmitting(false);
    // Seven steps of 0.01 s later the first segment's end (t = 0.01) is 0.07 s old; the first of them still adds
    // the sample that ends the swing, so there is no cap.
    for (int i = 0; i < 7; ++i)
        trail_->Update(0.01f, Vector3(1, 0, -5), Vector3(0, 1, 0), Vector3(1, 0, -5), Vector3(0, 1, 0), false);
    const LumbrandStation* s = nullptr;
    const uint32_t n = Draw(&s);
    ASSERT_GE(n, 2u);
    uint32_t at = n;
    for (uint32_t i = 0; i < n; ++i)
        if (std::fabs(s[i].time - 0.01f) < 1e-5f) at = i;
    ASSERT_LT(at, n);
    EXPECT_NEAR(trail_->GetClock() - s[at].time, 0.07f, 1e-5f);
    EXPECT_NEAR(static_cast<float>(Alpha(s[at].colour)), 255.0f * 0.25f, 1.01f);
    EXPECT_EQ(Alpha(s[n - 1].colour), 0u);
}
