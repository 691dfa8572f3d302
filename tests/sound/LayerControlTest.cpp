// The controllable side of a parameter-controlled sound's layers, with the
// mappings and curves read from a configuration: mappings to one property
// multiply, factors that are not finite count as 1, and the distances keep
// their order whatever the multipliers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/LayerControl.h"
#include "sound/SoundConfiguration.h"
#include "sound/SoundCurve.h"
#include "sound/SoundDefinitions.h"

namespace {

constexpr uint32_t kSound = 0x0E0D9594u, kLayered = 0xA54A2138u, kParameter = 0x12EBD555u, kCurve = 0xE657A914u;
constexpr uint32_t kName = 0x8D39BDE6u, kLayer = 0x07A640F6u, kMapping = 0xE657A914u, kPoint = 0x415B9110u;
constexpr uint32_t kGain = 0x1B5426FEu, kMin = 0xB835CF50u, kMute = 0xE4B12EDFu, kMax = 0xE6915CF6u;
constexpr uint32_t kTrigger = 0x75413203u, kRpm = 0x0B0B, kHalf = 0xC0, kHuge = 0xC1;

class LayerControlTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(1));
    }
};

TEST_F(LayerControlTest, TwoHalfCurvesOnOneGainGiveAQuarterAndNonFiniteFactorsCountAsOne) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.Record(kSound).PropU(kName, {0x51}).Prop(kGain, {0.8f}).End();
    w.Record(kLayered).PropU(kName, {0x1A}).PropU(kLayer, {7, 0x51, 0}).End();
    w.Record(kCurve).PropU(kName, {kHalf}).Prop(kPoint, {0.0f, 0.5f}).Prop(kPoint, {1.0f, 0.5f}).End();
    w.Record(kCurve).PropU(kName, {kHuge}).Prop(kPoint, {0.0f, 3e38f}).Prop(kPoint, {1.0f, 3e38f}).End();
    w.Record(kParameter).PropU(kName, {0x9A}).PropU(kLayered, {0x1A}).PropU(kLayer, {});
    w.Begin("PROP");
    w.PropU(kName, {7}).PropU(kMapping, {kRpm, kHalf, kGain}).PropU(kMapping, {kRpm, kHalf, kGain});
    w.PropU(kMapping, {0x0C0C, kHuge, kGain}).PropU(kMapping, {0x0D0D, kHalf, kTrigger});
    w.End();
    w.End();
    w.End();
    ChunkFixture f(w);
    ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    const Snd::ParameterSound* p = Snd::FindParameterSound(0x9A);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->entries, nullptr);
    const Snd::SoundDefinition* d = Snd::FindSoundDefinition(0x51);
    ASSERT_NE(d, nullptr);
    Snd::LayerControl c;
    auto set = [&](uint32_t parameter, float value, bool direct) {
        for (const Snd::ParameterMapping* m = p->entries->mappings; m; m = m->next)
            if (m->parameterHash == parameter) c.ApplyMapping(*m, value, direct);
    };
    set(kRpm, 0.3f, false);
    EXPECT_FLOAT_EQ(c.ValuesOf(*d).gain, 0.8f * 0.25f);
    // Times 3e38 twice overflows: a multiplier that is not finite counts as 1.
    set(0x0C0C, 0.5f, false);
    set(0x0C0C, 0.5f, false);
    EXPECT_FLOAT_EQ(c.Multiplier(Snd::kPropertyGain), 1.0f);
    EXPECT_FLOAT_EQ(c.ValuesOf(*d).gain, 0.8f);
    c.Reset();
    set(kRpm, 0.5f, true);
    set(kRpm, std::numeric_limits<float>::quiet_NaN(), true);
    set(kRpm, std::numeric_limits<float>::infinity(), true);
    EXPECT_FLOAT_EQ(c.Multiplier(Snd::kPropertyGain), 0.25f) << "0.5 by each mapping; NaN and infinity count as 1";
    // "Trigger" is read and multiplied, and changes no value.
    set(0x0D0D, 0.2f, false);
    EXPECT_FLOAT_EQ(c.Multiplier(Snd::kPropertyTrigger), 0.5f);
    EXPECT_FLOAT_EQ(c.ValuesOf(*d).gain, 0.8f * 0.25f);
    // A parameter without a mapping changes nothing.
    set(0x0E0E, 0.0f, true);
    EXPECT_FLOAT_EQ(c.ValuesOf(*d).gain, 0.8f * 0.25f);
}

// A curve read from a configuration answers as a walk of its sorted points
// does, for inputs before, on, between and after them, at a repeated x, past
// the first four points and for infinities and NaN.
TEST_F(LayerControlTest, ACurveReadsBetweenItsPointsAndHoldsItsEndsForEveryInput) {
    SoundFixtureWriter w;
    w.Begin("snd_");
    w.Record(kCurve).PropU(kName, {0xC5});
    for (const auto& [x, y] : {std::pair{0.5f, 2.0f}, {-1.0f, 4.0f}, {0.0f, 0.0f}, {0.5f, 3.0f}, {2.0f, 1.0f}, {3.0f, 5.0f}})
        w.Prop(kPoint, {x, y});
    w.End();
    w.End();
    ChunkFixture f(w);
    ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    const Snd::SoundCurve* c = Snd::FindCurve(0xC5);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->PointCount(), 6);
    EXPECT_EQ(c->tableCount, 6) << "read through its table";
    Snd::SoundCurve walked = *c;
    walked.tableCount = 0;   // the list walk
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y;
    } cases[] = {{-inf, 4.0f}, {-5.0f, 4.0f}, {-1.0f, 4.0f}, {-0.5f, 2.0f}, {0.0f, 0.0f}, {0.25f, 1.0f},
                 {0.5f, 3.0f},  {1.25f, 2.0f}, {2.0f, 1.0f},  {2.5f, 3.0f},  {3.0f, 5.0f}, {7.0f, 5.0f},
                 {inf, 5.0f},   {nan, 5.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.x);
        EXPECT_NEAR(c->Evaluate(k.x), k.y, 1e-5f);
        EXPECT_NEAR(walked.Evaluate(k.x), k.y, 1e-5f);
    }
}

// Points a table cannot blend finitely (a value beyond 1e30, a width whose
// reciprocal overflows) leave the curve to its list walk, which gives the
// same answers as before.
TEST_F(LayerControlTest, ACurveItsTableCannotHoldIsWalked) {
    const struct {
        uint32_t name;
        float x0, y0, x1, y1;
        float at, want;
    } cases[] = {{0xD1, 0.0f, 3e38f, 1.0f, 1.0f, 0.5f, 1.5e38f},
                 {0xD2, 0.0f, 2.0f, 1e-40f, 4.0f, 1.0f, 4.0f},
                 {0xD4, 0.0f, 2.0f, 1.0f, 4.0f, 0.5f, 3.0f}};   // a table
    SoundFixtureWriter w;
    w.Begin("snd_");
    for (const auto& k : cases) {
        w.Record(kCurve).PropU(kName, {k.name});
        w.Prop(kPoint, {k.x0, k.y0}).Prop(kPoint, {k.x1, k.y1});
        w.End();
    }
    w.End();
    ChunkFixture f(w);
    ASSERT_TRUE(Snd::EngineBase::LoadConfiguration(f.root, "fixture", true, nullptr, 0));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Snd::SoundCurve* c = Snd::FindCurve(k.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->tableCount, k.name == 0xD4 ? 2 : 0);
        EXPECT_FLOAT_EQ(c->Evaluate(k.at), k.want);
    }
}

TEST_F(LayerControlTest, MuteIsNeverBelowMinNorMaxBelowMute) {
    Snd::SoundDefinition d;
    d.properties3d.minDistance = 10.0f;
    d.properties3d.muteDistance = 40.0f;
    d.properties3d.maxDistance = 50.0f;
    struct Case {
        float min, mute, max;             // multipliers
        float wantMin, wantMute, wantMax;
    };
    const Case cases[] = {
        {1, 1, 1, 10, 40, 50},
        {8, 1, 1, 80, 80, 80},       // min above both: mute and max follow it
        {1, 0.1f, 1, 10, 10, 50},    // mute below min
        {1, 1, 0.2f, 10, 40, 40},    // max below mute
        {1, 0, 0, 10, 10, 10},
    };
    const Snd::ParameterMapping min{nullptr, 1, kMin, nullptr}, mute{nullptr, 1, kMute, nullptr},
        max{nullptr, 1, kMax, nullptr};
    for (const Case& k : cases) {
        Snd::LayerControl c;
        c.ApplyMapping(min, k.min, true);
        c.ApplyMapping(mute, k.mute, true);
        c.ApplyMapping(max, k.max, true);
        const Snd::LayerValues v = c.ValuesOf(d);
        EXPECT_FLOAT_EQ(v.minDistance, k.wantMin) << k.min << " " << k.mute << " " << k.max;
        EXPECT_FLOAT_EQ(v.muteDistance, k.wantMute) << k.min << " " << k.mute << " " << k.max;
        EXPECT_FLOAT_EQ(v.maxDistance, k.wantMax) << k.min << " " << k.mute << " " << k.max;
    }
}

}  // namespace
