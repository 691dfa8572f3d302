// The level's shadow settings through its "effect" records: the object
// shadows switched by the view count, their darkness handed to the renderer,
// and the world shadow map scrolling its texture through a named directional
// light.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/ShadowEffect.h"
#include "Source/effects/WorldShadowMapEffect.h"
#include "base/ChunkWriter.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Runs the lights for each test and builds small levels in memory for the effects to read. A test
// adds its views, creates the effects and then calls Read, which needs live managers to receive
// the records. TearDown goes the other way, effects before views and lights, and turns both shadow
// switches back on because they are global and would carry over into the next test.
class ShadowSettings : public ::testing::Test {
protected:
    void SetUp() override { LightsStartup(); }
    void TearDown() override {
        // A test that reached its own DestroyAllEffects has nothing left to destroy here.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        for (int v : views_) RemoveView(v);
        LightsShutdown();
        SetShadowsEnabled(true);
        SetStencilShadowsEnabled(true);
    }
    // There are two cameras, so n may be at most 2, and no other view may exist beforehand or the
    // count differs. A failed ASSERT leaves this helper but not the test that called it.
    void Views(int n) {
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (int i = 0; i < n; ++i) views_.push_back(AddView(whole, &cameras_[i]));
        ASSERT_EQ(GetViewCount(), n);
    }
    // One "effect" record naming the manager, with its records.
    bool Read(const char* manager, const std::vector<std::pair<uint32_t, std::vector<V>>>& records) {
        // Nesting: ucfb holds fx__, which holds INFO, the "effect" property and SCOP with the
        // records; the three End calls close them from the inside out. Records are written in the
        // order given and a key may come twice, which the drift test uses.
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", 0);
        w.Property("effect", {V(manager)});
        w.Begin("SCOP");
        for (const auto& r : records) w.Property(r.first, r.second.data(), r.second.size());
        w.End();
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }

    RedCamera cameras_[2];
    std::vector<int> views_;
    std::vector<uint8_t> bytes_;
};

bool ObjectShadowsOn() { return GetStencilShadowSwitch(); }

}  // namespace

// (The renderer's view table fills only view 0 in this tree, so the split-screen case is not set up here.)
TEST_F(ShadowSettings, OneViewFollowsTheLevelsFlagAndDarknessAndTheViewCountHasTheLastWord) {
    // The first four fields go in; on, storedFlag and stored are what must come out.
    struct Case {
        int views;
        float enable, flag, darkness;
        bool on, storedFlag;
        float stored;
    };
    // With one view an enable of 0 still ends up on. A flag of 2.5 counts as set, darkness is
    // clamped to 0..1 (1.7 gives 1, -0.2 gives 0) and a NaN gives the default.
    const Case cases[] = {
        {1, 1.0f, 1.0f, 0.6f, true, true, 0.6f},    {1, 0.0f, 1.0f, 0.6f, true, true, 0.6f},
        {1, 1.0f, 0.0f, 1.7f, true, false, 1.0f},   {1, 1.0f, 2.5f, -0.2f, true, true, 0.0f},
        {1, 1.0f, 1.0f, kNaN, true, true, ShadowEffect::kDefaultDarkness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.views << " views, darkness " << c.darkness);
        Views(c.views);
        CreateAllEffects();
        ShadowEffect* shadow = ShadowEffect::Get();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->GetLayer(), 3u);
        EXPECT_EQ(ObjectShadowsOn(), c.views == 1) << "level load applies the view rule";
        ASSERT_TRUE(Read("Shadow", {{ShadowEffect::kFlagKey, {V(c.flag)}},
                                    {ShadowEffect::kDarknessKey, {V(c.darkness)}},
                                    {HashName("enable"), {V(c.enable)}}}));
        EXPECT_EQ(shadow->IsEnabled(), c.on);
        EXPECT_EQ(ObjectShadowsOn(), c.on);
        EXPECT_EQ(shadow->GetShadowFlag(), c.storedFlag);
        EXPECT_FLOAT_EQ(shadow->GetDarkness(), c.stored);
        // The darkness reaches the renderer in Render, not when the record is read.
        shadow->Render(0);
        EXPECT_FLOAT_EQ(GetShadowIntensity(), c.stored);
        DestroyAllEffects();
        for (int v : views_) RemoveView(v);
        // Cleared so that neither the next case nor TearDown removes the same views again.
        views_.clear();
    }
}

TEST_F(ShadowSettings, TheWorldShadowMapDriftsOrOrbitsThroughItsDirectionalLight) {
    auto* sun = new RedDirectionalLight(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    sun->id_ = HashName("tst_sun");
    sun->Activate();
    CreateAllEffects();
    WorldShadowMapEffect* map = WorldShadowMapEffect::Get();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->IsEnabled()) << "made disabled";
    EXPECT_FALSE(map->DrawsInReflection());
    // The second drift B record has three values instead of two and must be ignored: had it been
    // taken, the quarter turn below would give (5, 5) instead of (0, 1).
    ASSERT_TRUE(Read("WorldShadowMap", {{WorldShadowMapEffect::kLightKey, {V("tst_sun")}},
                                        {WorldShadowMapEffect::kTextureKey, {V("tst_clouds")}},
                                        {WorldShadowMapEffect::kDriftAKey, {V(1.0f), V(0.0f)}},
                                        {WorldShadowMapEffect::kDriftBKey, {V(0.0f), V(1.0f)}},
                                        {WorldShadowMapEffect::kDriftBKey, {V(5.0f), V(5.0f), V(5.0f)}},
                                        {WorldShadowMapEffect::kOrbitRateKey, {V(0.1f)}},
                                        {WorldShadowMapEffect::kScaleKey, {V(40.0f)}},
                                        {HashName("enable"), {V(1.0f)}}}));
    EXPECT_TRUE(map->IsEnabled());
    // A unit circle every 10 s: (1, 0), (0, 1), (-1, 0), (0, -1), back.
    const float expected[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    // The first pass updates by 0 to see the start of the circle. At 0.1 turns a second, 2.5 s is
    // a quarter turn: drift A carries the cosine and drift B the sine, so the offset goes from A
    // to B.
    for (int quarter = 0; quarter < 5; ++quarter) {
        map->Update(quarter == 0 ? 0.0f : 2.5f);
        EXPECT_NEAR(sun->offsetU_, expected[quarter][0], 2e-3f) << quarter;
        EXPECT_NEAR(sun->offsetV_, expected[quarter][1], 2e-3f) << quarter;
    }
    EXPECT_EQ(map->GetLight(), sun);
    EXPECT_EQ(sun->texture_, HashName("tst_clouds"));
    EXPECT_EQ(sun->tileU_, 40.0f);
    EXPECT_EQ(sun->tileV_, 40.0f);
    // Cleared by hand, so that a set flag afterwards can come from this update alone.
    sun->projectionDirty_ = false;
    map->Update(1.0f);
    EXPECT_TRUE(sun->projectionDirty_);

    // Straight drift without an orbit.
    ASSERT_TRUE(Read("WorldShadowMap", {{WorldShadowMapEffect::kOrbitRateKey, {V(0.0f)}},
                                        {WorldShadowMapEffect::kDriftAKey, {V(0.5f), V(-2.0f)}}}));
    map->Update(1.0f);
    EXPECT_NEAR(sun->offsetU_, 0.5f * map->GetTime(), 1e-4f);
    EXPECT_NEAR(sun->offsetV_, -2.0f * map->GetTime(), 1e-4f);

    DestroyAllEffects();
    CreateAllEffects();
    EXPECT_EQ(WorldShadowMapEffect::Get()->GetLight(), nullptr) << "the next level finds its own light";
    // The effects go before the light, so that no manager is left pointing at a deleted one.
    DestroyAllEffects();
    delete sun;
}

// The name matches an active light of the wrong type, which has to count as not found. The effect
// keeps searching on later updates, but five failures in a row may log one message.
TEST_F(ShadowSettings, ANameWithoutADirectionalLightLooksAgainEachFrameAndSaysSoOnce) {
    auto* lamp = new RedOmniLight(Vector3(0, 2, 0), 12.0f, Vector4(1, 0, 0, 1));
    lamp->id_ = HashName("tst_lamp");
    lamp->Activate();
    CreateAllEffects();
    WorldShadowMapEffect* map = WorldShadowMapEffect::Get();
    ASSERT_TRUE(Read("WorldShadowMap", {{WorldShadowMapEffect::kLightKey, {V("tst_lamp")}},
                                        {WorldShadowMapEffect::kDriftAKey, {V(1.0f), V(1.0f)}},
                                        {HashName("enable"), {V(1.0f)}}}));
    CapturedLog log;
    for (int i = 0; i < 5; ++i) map->Update(0.1f);
    EXPECT_EQ(map->GetLight(), nullptr);
    EXPECT_EQ(lamp->texture_, 0u) << "an omni light is never given the map";
    const std::string all = log.All();
    size_t lines = 0;
    // Restarts one character past each match, so that a repeated message is counted again and not
    // merely found.
    for (size_t at = all.find("world shadow map"); at != std::string::npos; at = all.find("world shadow map", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << all;

    // A directional light of that name that appears later is found on the next frame.
    auto* sun = new RedDirectionalLight(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    sun->id_ = HashName("tst_lamp");
    // Both lights share an id, so the lamp leaves before the other arrives and the name leads to
    // one light.
    lamp->Deactivate();
    sun->Activate();
    map->Update(0.1f);
    EXPECT_EQ(map->GetLight(), sun);
    // The clock ran while no light was found: five updates of 0.1 s and this one make 0.6 s, times
    // a drift of 1.
    EXPECT_NEAR(sun->offsetU_, 0.6f, 1e-4f);
    DestroyAllEffects();
    delete sun;
    FreeRedOmniLight(lamp);
}
