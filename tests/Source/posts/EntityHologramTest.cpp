// Holograms: building up and fading out, hiding, the distance fade, the
// guards of a zero spin rate and a zero build time, and a post's hologram
// fading before the capture completes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Source/effects/LightBeam.h"
#include "Source/objects/EntityDesc.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/PostLevelServices.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

// Steps a single hologram through Update at 30 frames a second and checks its growth, fade,
// visibility and spin. The fixture derives a fresh class for each test and holds one hologram at a
// time, which goes before its class. BeginBuild starts the growth, EndBuild turns it into a fade,
// and CompleteBuild hides the image by the next Update.
constexpr float kDt = 1.0f / 30.0f;

class EntityHologramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLightAndHologramTables();
        cls.reset(static_cast<EntityHologramClass*>(root.CreateDerivedClass(HashName("tst_holo"))));
    }
    void TearDown() override {
        holo.reset();
        cls.reset();
        ClearLightAndHologramTables();
    }
    // Replaces the hologram made before, so an earlier pointer from this helper is no longer
    // valid.
    EntityHologram* Make() {
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(5, 0, 0);
        holo.reset(static_cast<EntityHologram*>(cls->CreateObject(desc)));
        return holo.get();
    }
    void Frames(float seconds) {
        // The small margin keeps rounding in the summed time from adding a frame: 0.5 seconds
        // gives 15 steps.
        for (float t = 0; t < seconds - 1e-4f; t += kDt) holo->Update(kDt);
    }

    EntityHologramClass root{HashName("hologram")};
    std::unique_ptr<EntityHologramClass> cls;
    std::unique_ptr<EntityHologram> holo;
};

TEST_F(EntityHologramTest, ANewHologramGrowsOverItsBuildTimeAndFadesFromWhereItWas) {
    EntityHologram* h = Make();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsShown());
    ASSERT_NE(h->GetBeam(), nullptr);
    EXPECT_TRUE(h->GetBeam()->IsActive());
    Frames(0.5f);
    // Half a second of a two-second build: 0.5 / 2 = 0.25.
    EXPECT_NEAR(h->GetBuildFraction(), 0.25f, 1e-3f);
    h->EndBuild();
    // EndBuild mirrors the progress so that the image does not jump: 2 - 0.5 = 1.5 seconds into
    // the fade leaves (2 - 1.5) / 2 = 0.25 visible.
    EXPECT_NEAR(h->GetBuildProgress(), 1.5f, 1e-3f);
    h->EndBuild();   // fading already: nothing
    EXPECT_NEAR(h->GetBuildProgress(), 1.5f, 1e-3f);
    h->Update(kDt);
    EXPECT_NEAR(h->GetBuildFraction(), 0.25f - kDt / 2.0f, 1e-3f);
    Frames(0.5f);
    EXPECT_FALSE(h->IsShown());
    EXPECT_FALSE(h->GetBeam()->IsActive());
    // A positive intensity only stores it; BeginBuild shows it again from nothing.
    h->SetIntensity(0.8f);
    EXPECT_FALSE(h->IsShown());
    h->BeginBuild();
    EXPECT_TRUE(h->IsShown());
    h->Update(kDt);
    EXPECT_LT(h->GetBuildFraction(), 0.05f);
    Frames(2.0f);
    // The time passed is slightly over two seconds, so the fraction is held at 1.
    EXPECT_FLOAT_EQ(h->GetBuildFraction(), 1.0f);
    h->CompleteBuild();
    h->Update(kDt);
    EXPECT_FALSE(h->IsShown());
}

TEST_F(EntityHologramTest, AZeroBuildTimeIsFullAtOnceAndHidesAfterEndBuild) {
    cls->SetProperty(EntityHologramClass::kPropBuildTime, "0");
    EntityHologram* h = Make();
    h->Update(kDt);
    // A fraction found by dividing by the build time has no value here, so growth must read as 1
    // and a fade as 0.
    EXPECT_FLOAT_EQ(h->GetBuildFraction(), 1.0f);
    EXPECT_TRUE(h->IsShown());
    h->EndBuild();
    h->Update(kDt);
    EXPECT_FLOAT_EQ(h->GetBuildFraction(), 0.0f);
    EXPECT_FALSE(h->IsShown());
}

TEST_F(EntityHologramTest, AZeroSpinRateKeepsTheSpinTimeThroughGlitches) {
    cls->SetProperty(EntityHologramClass::kPropSpinRate, "0");
    cls->SetProperty(EntityHologramClass::kPropGlitchRate, "1000000");   // a glitch every frame
    EntityHologram* h = Make();
    for (int i = 0; i < 100; ++i) h->Update(kDt);
    EXPECT_TRUE(std::isfinite(h->GetSpinTime()));
    // Time still advances by plain frame time, 100 / 30 or about 3.33, whatever the glitches do.
    EXPECT_NEAR(h->GetSpinTime(), 100 * kDt, 1e-3f);
    EXPECT_GT(h->GetTilt(), 0.0f);   // the glitches happened
}

TEST_F(EntityHologramTest, TheImageFadesOverTheLastTenthOfItsViewDistance) {
    EntityHologram* h = Make();
    const float v = cls->viewDistance;
    const float q = [](float d) { return d * d; }(0.95f * v);
    // The argument is a squared distance and the fade is linear in it: (1 - 0.9025) / (1 - 0.81)
    // is about 0.513, not the 0.5 of a fade linear in distance.
    EXPECT_NEAR(h->DistanceFade(q), 0.51f, 0.005f);
    EXPECT_FLOAT_EQ(h->DistanceFade(0.8f * v * 0.8f * v), 1.0f);
    EXPECT_FLOAT_EQ(h->DistanceFade(v * v), 0.0f);
}

TEST_F(EntityHologramTest, InitializeHidesAPlacedHologramWithoutItsModel) {
    EntityHologram* h = Make();
    h->Initialize();
    EXPECT_FALSE(h->IsShown());
    EXPECT_EQ(h->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(h->GetIntensity(), 0.0f);
}

}  // namespace
