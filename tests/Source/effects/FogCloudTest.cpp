// Fog clouds: the layout repeated in every 256-unit cell, the drift and spin
// as functions of time, the distance band, and what one view draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/FogCloudEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "tests/Source/effects/WeatherFixture.h"

namespace {

using namespace weather_test;
using F = FogCloudEffect;

// Checks the fog both as plain arithmetic (offsets, layout, band alpha) and by rendering it on a
// recording device and reading the sprite count. Each test starts with Begin, which brings up the
// device, the texture and the effects in that order and then reads a first record. Draw renders
// one view from a given eye. Later records change the settings in place, and what they don't name
// keeps its value.
class FogClouds : public RenderDeviceFixture, protected EffectsLevel {
protected:
    void Begin(const std::vector<Prop>& props) {
        Start(RecordingProfile::FixedFunction());
        auto* fog = new RedTexture;   // the texture table owns it until DestroyAllTextures
        ASSERT_TRUE(fog->Create(4, 4, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("tst_fog")));
        SetCurrentViewIndex(0);
        Create();
        ASSERT_NE(F::Get(), nullptr);
        EXPECT_FALSE(F::Get()->IsEnabled()) << "no record: no fog";
        ASSERT_TRUE(ReadEffect("FogCloud", props));
    }
    // The current camera is a member of this fixture, so the global pointer is cleared first; the
    // effects go while the device still exists.
    void TearDown() override {
        SetCurrentCamera(nullptr);
        Destroy();
        RenderDeviceFixture::TearDown();
    }
    uint32_t Draw(const Vector3& eye, uint32_t flags = 0) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = eye;
        camera_.SetMatrix(m);
        camera_.SetProjection(1.0f, 300.0f, 1.2f, 0.75f);
        SetCurrentCamera(&camera_);
        BeginScene();
        F::Get()->Render(flags);
        EndScene();
        // Zero is expected from a skipped render even right after one that drew, so the effect has
        // to clear its count each time.
        return F::Get()->GetDrawnSprites();
    }
    RedCamera camera_;
};

TEST_F(FogClouds, AStillFogKeepsOneLayoutInEveryCellAtAnyTime) {
    Begin({{HashName("Rotation"), {V(0)}}, {kEnableKey, {V(1)}}});
    // Started at 1 so that an output left unwritten fails the checks for 0.
    float ox = 1, oz = 1, phase = 1;
    for (float t : {0.0f, 10.0f, 1234.5f}) {
        F::Get()->Offsets(t, &ox, &oz, &phase);
        EXPECT_EQ(ox, 0.0f);
        EXPECT_EQ(oz, 0.0f);
        EXPECT_EQ(phase, 0.0f);
    }
    F::Placement a[30], b[30];
    F::Layout(30, 0, 0, 0, a);
    // The same arguments again: the layout may not depend on any state carried from call to call.
    F::Layout(30, 0, 0, 0, b);
    int turnedBack = 0;
    for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(a[k].x, b[k].x);
        EXPECT_EQ(a[k].z, b[k].z);
        EXPECT_GE(a[k].x, 0.0f);
        EXPECT_LT(a[k].x, 256.0f);
        EXPECT_GE(a[k].angle, -1.0f);
        EXPECT_LE(a[k].angle, 1.0f);
    }
    // Half of the sprites on average turn the other way: at phase 0.1 they move by -0.1.
    F::Layout(30, 0, 0, 0.1f, b);
    for (int k = 0; k < 30; ++k) {
        float d = b[k].angle - a[k].angle;
        // Angles wrap with a period of 2: 0.95 moved by 0.1 becomes -0.95, so d is -1.9, and
        // adding 2 gives 0.1 back.
        if (d > 1.0f) d -= 2.0f;
        if (d < -1.0f) d += 2.0f;
        EXPECT_NEAR(std::fabs(d), 0.1f, 1e-4f);
        turnedBack += d < 0.0f;
    }
    EXPECT_GT(turnedBack, 5);
    EXPECT_LT(turnedBack, 25);
}

TEST_F(FogClouds, TheBandFadesInAndOutAndANegativeDriftStaysInTheCell) {
    Begin({{HashName("velocity"), {V(-3), V(0), V(-1000.5f)}}, {kEnableKey, {V(1)}}});
    // The argument is a squared distance: halfway between 1600 and 8100 is 4850, whose root is
    // 69.6.
    EXPECT_EQ(F::Get()->BandAlpha((40.0f * 40.0f + 90.0f * 90.0f) * 0.5f), 160u) << "69.6: full alpha";
    EXPECT_EQ(F::Get()->BandAlpha(40.0f * 40.0f), 0u);
    EXPECT_EQ(F::Get()->BandAlpha(90.0f * 90.0f), 0u);
    EXPECT_EQ(F::Get()->BandAlpha(10.0f), 0u);
    // NaN fails every comparison below, so Offsets has to turn it into a value in range.
    for (float t : {0.5f, 10.0f, 333.3f, 1e7f, std::numeric_limits<float>::quiet_NaN()}) {
        float ox = 0, oz = 0, phase = 0;
        F::Get()->Offsets(t, &ox, &oz, &phase);
        for (float o : {ox, oz}) {
            EXPECT_GE(o, 0.0f) << t;
            // Strictly below 256: a tiny negative remainder plus 256 would round to 256 itself.
            EXPECT_LT(o, 256.0f) << t;
        }
        EXPECT_GE(phase, -1.0f);
        EXPECT_LT(phase, 1.0f);
    }
    float ox = 0, oz = 0, phase = 0;
    F::Get()->Offsets(10.0f, &ox, &oz, &phase);
    // -3 x 10 is -30, and one cell of 256 added gives 226.
    EXPECT_FLOAT_EQ(ox, 226.0f);
    EXPECT_EQ(F::Get()->GetDrift(), Vector3(-3, 0, -1000.5f));
}

TEST_F(FogClouds, AViewDrawsTheBandAndNothingInReflectionsWithoutTextureOrWhenOff) {
    Begin({{HashName("texture"), {V("tst_fog")}}, {HashName("Height"), {V(0)}}, {kEnableKey, {V(1)}}});
    const uint32_t drawn = Draw(Vector3(10, 0, 10));
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 30u * 4u) << "only the sprites in the band";
    EXPECT_EQ(Draw(Vector3(10, 0, 10), kReflectionPassFlag), 0u);
    ASSERT_TRUE(ReadEffect("FogCloud", {{kEnableKey, {V(0)}}}));
    EXPECT_EQ(Draw(Vector3(10, 0, 10)), 0u);
    // Switched on again, so that only the unknown texture can be the reason for the 0.
    ASSERT_TRUE(ReadEffect("FogCloud", {{kEnableKey, {V(1)}}, {HashName("texture"), {V("tst_no_such_texture")}}}));
    EXPECT_EQ(Draw(Vector3(10, 0, 10)), 0u);
    // Counts from data: a huge count is held so one strip's 16-bit counts hold.
    ASSERT_TRUE(ReadEffect("FogCloud", {{HashName("texture"), {V("tst_fog")}}, {F::kCountKey, {V(1e9f)}}}));
    // The record doesn't name the enable key; the 1 from the one before still holds.
    EXPECT_EQ(F::Get()->GetCount(), static_cast<int>(F::kMaxSprites));
    EXPECT_GT(Draw(Vector3(10, 0, 10)), 0u);
}

}  // namespace
