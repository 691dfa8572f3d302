// The wind and the rain's particle field through the level's "fx__" records
// and the effect thread: gusts, generation, motion, splashes in front of each
// view and the rain-shadow regions that keep them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Source/control/CameraManager.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/PrecipitationEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WindEffect.h"
#include "Source/world/RedRegionFactory.h"
#include "base/RandomGenerator.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "tests/Source/effects/WeatherFixture.h"

namespace {

using namespace weather_test;
using P = PrecipitationEffect;
// Feeds wind and precipitation records to the effect managers through levels built in memory,
// steps the effect thread by hand and checks the wind, the particles and the splashes. Weather
// makes the managers and seeds the weather's own random generator; Splashes adds a class that
// notes each instance it makes, so tests can count and locate them. The usual order is cameras,
// record, then frames, because splashes need views to fall in front of. Values outlast a record,
// so tests that need the defaults back destroy and create the managers first.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Weather : public ::testing::Test, protected EffectsLevel {
protected:
    void SetUp() override {
        // Seeded before the managers are made, so anything drawn while they are created or while
        // records are read is the same from run to run.
        weather_detail::WeatherRandom().SetState(0x1234567u);
        Create();
        ASSERT_NE(WindEffect::Get(), nullptr);
        ASSERT_NE(PrecipitationEffect::Get(), nullptr);
    }
    void TearDown() override {
        Destroy();
        // Only tests that call Views have a camera manager.
        if (GetCameraManager() != nullptr) DestroyCameraManager();
    }
    // Looked up at each call because several tests replace the manager halfway; a stored pointer
    // would go stale.
    static PrecipitationEffect* Rain() { return PrecipitationEffect::Get(); }
    // Views looking down -z from (x, 50, z) and level: splashes land at height 0 without a collision world.
    static void Views(int n, const Vector3& eye = Vector3(0, 50, 0)) {
        CameraManager* cameras = CreateCameraManager(n);
        ASSERT_NE(cameras, nullptr);
        for (int v = 0; v < n; ++v) {
            Matrix4 m = Matrix4::Identity();
            m.Row(3) = eye;
            cameras->GetViewCamera(v)->renderCamera.SetMatrix(m);
        }
    }
    // Goes through the factory lookup by region name, as a level would. The factory found is the
    // precipitation manager itself, so the managers must exist, and the region it returns can be
    // cast to the manager's own type.
    static P::ShadowRegion* Shelter(const char* type, const Vector3& centre, const Vector3& size) {
        RegionRecord record;
        record.typeHash = HashName(type);
        record.matrix.Row(3) = centre;
        record.size = size;
        record.radius = size.x;
        RedRegionFactory* factory = FindRegionFactory("rainshadow_roof");
        EXPECT_EQ(factory, static_cast<RedRegionFactory*>(Rain()));
        return static_cast<P::ShadowRegion*>(factory->CreateRegion(record, "rainshadow_roof"));
    }
};

TEST_F(Weather, WindWithoutARecordIsStillAndItsRecordSetsTheBase) {
    EXPECT_FALSE(WindEffect::Get()->IsEnabled());
    Step(20, 0.1f);
    EXPECT_EQ(WindEffect::GetCurrentWind(), Vector3(0, 0, 0));

    // Enable 0 and 0.5 both leave it off with the base wind and no gusts.
    for (float enable : {0.0f, 0.5f}) {
        // Variation and blend rate are both above zero, so the enable value alone keeps the gusts
        // out. 0.5 shows that not every nonzero value switches the wind on.
        ASSERT_TRUE(ReadEffect("Wind", {{WindEffect::kVelocityKey, {V(3), V(0), V(4)}},
                                        {WindEffect::kVariationKey, {V(2)}},
                                        {WindEffect::kBlendRateKey, {V(1)}},
                                        {kEnableKey, {V(enable)}}}));
        EXPECT_FALSE(WindEffect::Get()->IsEnabled()) << enable;
        Step(30, 0.1f);
        EXPECT_EQ(WindEffect::GetCurrentWind(), Vector3(3, 0, 4)) << enable;
    }
}

TEST_F(Weather, GustsWanderAroundTheBaseOnlyAsFarAsTheVariation) {
    struct Case {
        Vector3 base;
        float variation;
    };
    // The records follow each other on one manager, so each also has to replace the values of the
    // one before it.
    for (const Case& c : {Case{Vector3(3, 1, 4), 0.0f}, Case{Vector3(0, 0, 0), 5.0f}, Case{Vector3(6, 0, 8), 2.0f}}) {
        ASSERT_TRUE(ReadEffect("Wind", {{WindEffect::kVelocityKey, {V(c.base.x), V(c.base.y), V(c.base.z)}},
                                        {WindEffect::kVariationKey, {V(c.variation)}},
                                        {WindEffect::kBlendRateKey, {V(2)}},
                                        {kEnableKey, {V(1)}}}));
        ASSERT_TRUE(WindEffect::Get()->IsEnabled());
        float most = 0.0f;
        for (int i = 0; i < 400; ++i) {
            Step(1, 0.05f);
            const Vector3 d = WindEffect::GetCurrentWind() - c.base;
            EXPECT_EQ(d.y, 0.0f) << "gusts never blow vertically";
            // With no base wind the gusts can be checked axis by axis. With one, only the length
            // is checked, as the gusts are then laid out along and across the base.
            if (c.base == Vector3(0, 0, 0)) {
                EXPECT_LE(std::fabs(d.x), c.variation);
                EXPECT_LE(std::fabs(d.z), c.variation);
            }
            // Along the base by up to the variation, across by less.
            EXPECT_LE(std::sqrt(Dot(d, d)), c.variation * 1.4143f + 1e-4f);
            most = std::max(most, std::sqrt(Dot(d, d)));
        }
        if (c.variation == 0.0f) {
            EXPECT_EQ(most, 0.0f) << "no variation: the base, constant";
        } else {
            // Without a lower bound a constant wind would pass the checks above. For a variation
            // of 5 the wind must get more than 1.5 away from the base at least once.
            EXPECT_GT(most, c.variation * 0.3f) << "the wind moved";
        }
    }
}

TEST_F(Weather, BadWindValuesKeepTheDefaultsAndAStillBlendKeepsTheWind) {
    // One bad component discards the whole vector: (1, NaN, 1) leaves the base at (0, 0, 0), not
    // at (1, 0, 1).
    ASSERT_TRUE(ReadEffect("Wind", {{WindEffect::kVelocityKey, {V(1), V(kNaN), V(1)}},
                                    {WindEffect::kVariationKey, {V(kNaN)}},
                                    {WindEffect::kBlendRateKey, {V(std::numeric_limits<float>::infinity())}},
                                    {kEnableKey, {V(1)}}}));
    const WindEffect* wind = WindEffect::Get();
    EXPECT_EQ(wind->GetBase(), Vector3(0, 0, 0));
    EXPECT_EQ(wind->GetVariation(), 0.0f);
    EXPECT_EQ(wind->GetBlendRate(), 0.0f);
    // A blend rate of zero or below gives no gusts even with a variation of 9, so the wind equals
    // the base exactly after 50 frames.
    for (float rate : {0.0f, -3.0f}) {
        ASSERT_TRUE(ReadEffect("Wind", {{WindEffect::kVelocityKey, {V(2), V(0), V(0)}},
                                        {WindEffect::kVariationKey, {V(9)}},
                                        {WindEffect::kBlendRateKey, {V(rate)}}}));
        Step(50, 0.1f);
        EXPECT_EQ(WindEffect::GetCurrentWind(), Vector3(2, 0, 0)) << rate;
    }
}

TEST_F(Weather, RecordCountsFollowCountAndVariationWithinTheirBounds) {
    struct Case {
        float count, variation;
        uint32_t records;
        float low, high;   // the drawn count over ten seconds
    };
    // Records are made for count plus variation, so 30 and 10 give 40, and 29.2 and 1 give 30, the
    // fraction of 30.2 being dropped. Only the record count is held between 0 and kMaxRecords; the
    // drawn count keeps its raw value, such as 1e9 or -1. A NaN count leaves the default of 30.
    const Case cases[] = {
        {30, 0, 30, 30, 30},   {30, 10, 40, 20, 40},      {1e9f, 0, P::kMaxRecords, 1e9f, 1e9f},
        {-1, 0, 0, -1, -1},    {kNaN, 0, 30, 30, 30},     {29.2f, 1, 30, 28.2f, 30.2f},
    };
    for (const Case& c : cases) {
        // New managers for each case: the NaN case expects the default, which the -1 read before
        // it would otherwise have replaced.
        Destroy();
        Create();
        ASSERT_TRUE(ReadEffect("Precipitation", {{P::kCountKey, {V(c.count)}},
                                                 {P::kCountVariationKey, {V(c.variation)}},
                                                 {kEnableKey, {V(1)}}}));
        EXPECT_EQ(Rain()->GetRecordCount(), c.records) << c.count;
        float low = Rain()->GetDrawnCount(), high = low;
        for (int i = 0; i < 100; ++i) {
            Step(1, 0.1f);
            low = std::min(low, Rain()->GetDrawnCount());
            high = std::max(high, Rain()->GetDrawnCount());
        }
        EXPECT_GE(low, c.low - 1e-3f) << c.count << " " << c.variation;
        EXPECT_LE(high, c.high + 1e-3f) << c.count << " " << c.variation;
        if (c.variation > 0) {
            // The drawn count must cover a quarter of its full range at least: for a variation of
            // 10, more than 5 of the 20 between 20 and 40.
            EXPECT_GT(high - low, c.variation * 0.5f) << "the drawn count drifts";
        }
    }
}

TEST_F(Weather, TheTypeWordPicksStreaksOrSpinningSprites) {
    ASSERT_TRUE(ReadEffect("Precipitation", {{kEnableKey, {V(1)}}}));
    EXPECT_TRUE(Rain()->IsStreaks()) << "no type: streaks";
    for (uint32_t i = 0; i < Rain()->GetRecordCount(); ++i) EXPECT_EQ(Rain()->GetRecords()[i].spinRate, 0.0f);
    Destroy();
    Create();
    ASSERT_TRUE(ReadEffect("Precipitation", {{HashName("type"), {V("snow")}}, {kEnableKey, {V(1)}}}));
    EXPECT_FALSE(Rain()->IsStreaks());
    int turning = 0;
    // Adds one for each record with a nonzero spin. Some may draw a rate of zero or close to it,
    // so the check below asks for more than 20 and not for all.
    for (uint32_t i = 0; i < Rain()->GetRecordCount(); ++i) turning += Rain()->GetRecords()[i].spinRate != 0.0f;
    EXPECT_GT(turning, 20);
}

TEST_F(Weather, WithoutWindDropsFallStraightAndAnySpeedWrapsIntoTheCube) {
    ASSERT_TRUE(ReadEffect("Precipitation", {{P::kVelocityVariationKey, {V(0)}},
                                             {HashName("velocity"), {V(10)}},
                                             {kEnableKey, {V(1)}}}));
    const uint32_t n = Rain()->GetRecordCount();
    // A copy, because Step moves the records in place.
    std::vector<P::Particle> before(Rain()->GetRecords(), Rain()->GetRecords() + n);
    Step(1, 0.1f);   // 10 units a second: a fifth of the cube in a tenth of a second
    for (uint32_t i = 0; i < n; ++i) {
        const P::Particle& p = Rain()->GetRecords()[i];
        EXPECT_EQ(p.position.x, before[i].position.x);
        EXPECT_EQ(p.position.z, before[i].position.z);
        const float fell = before[i].position.y - p.position.y;
        // Positions are fractions of the cube, so a drop that leaves through the bottom comes back
        // at the top. From 0.1 to 0.9 the difference is -0.8, and adding 1 gives the 0.2 it really
        // fell.
        EXPECT_NEAR(fell < 0 ? fell + 1 : fell, 0.2f, 1e-4f) << i;
    }
    // Covers a step of many cubes, a backward one and NaN. A NaN position would fail both
    // comparisons. The upper bound is strict because a tiny negative value plus 1 can round to
    // exactly 1 in a float.
    for (float dt : {7.3f, 1e6f, -1e7f, kNaN}) {
        Step(1, dt);
        for (uint32_t i = 0; i < n; ++i) {
            const Vector3& q = Rain()->GetRecords()[i].position;
            for (float c : {q.x, q.y, q.z}) {
                EXPECT_GE(c, 0.0f) << dt;
                EXPECT_LT(c, 1.0f) << dt;
            }
        }
    }
}

// A splash class that keeps what it made (or refuses).
class RaindropClass : public OvEffectClass {
public:
    RaindropClass() : OvEffectClass(HashName("tst_raindrop")) {}
    // Notes the instances the base class really made. A refusal returns before the base is called,
    // so nothing is created or noted.
    OvEffectObject* CreateInstance() override {
        if (refuse) return nullptr;
        OvEffectObject* e = OvEffectClass::CreateInstance();
        if (e != nullptr) made.push_back(e);
        return e;
    }
    // Compares squared distances and counts what lies strictly inside the reach. It reads through
    // every noted pointer, so the instances must still be alive.
    int Near(const Vector3& point, float reach) const {
        int n = 0;
        for (const OvEffectObject* e : made) {
            const Vector3 d = e->GetWorldMatrix().Row(3) - point;
            n += Dot(d, d) < reach * reach;
        }
        return n;
    }
    // Plain pointers without ownership; tests clear the list to count from a chosen moment on.
    std::vector<OvEffectObject*> made;
    bool refuse = false;
};

// Splashes in front of the views: the rain-shadow regions, the views' overlap and the limits.
class Splashes : public Weather {
protected:
    // Managers go first, then the instances, then the class that made them.
    void TearDown() override {
        Weather::TearDown();
        OvEffectObject::DestroyAll();
        drops_.reset();
    }
    // A new level: the managers made again and the splash class with them.
    void Restart() {
        Destroy();
        Create();
        drops_ = std::make_unique<RaindropClass>();
    }
    void ReadRain(float rate, float radius, const char* splash = "tst_raindrop") {
        ASSERT_TRUE(ReadEffect("Precipitation", {{P::kSplashClassKey, {V(splash)}},
                                                 {P::kSplashRateKey, {V(rate)}},
                                                 {P::kSplashRadiusKey, {V(radius)}},
                                                 {kEnableKey, {V(1)}}}));
    }
    // Made with the fixture, before SetUp, so the class is there before any record names it.
    std::unique_ptr<RaindropClass> drops_ = std::make_unique<RaindropClass>();
};

TEST_F(Splashes, ASheltersSphereOverTheViewsBoxKeepsEverySplashOut) {
    Views(1);
    ReadRain(200, 20);
    const Vector3 roof(2, 0, -12);   // in front of the view, on the ground the splashes reach
    for (bool sheltered : {false, true}) {
        // The same seed in both rounds, so the region is the intended difference between them.
        weather_detail::WeatherRandom().SetState(0xBEEF);
        drops_->made.clear();
        // A sphere of radius 2. The checks below look within 3 of its centre, which adds a margin
        // of one unit around it.
        if (sheltered) Shelter("sphere", roof, Vector3(2, 0, 0));
        Step(150, 1.0f / 30.0f);
        ASSERT_GT(drops_->made.size(), 200u);
        for (OvEffectObject* e : drops_->made) EXPECT_EQ(e->GetWorldMatrix().Row(3).y, 0.0f) << "nothing hit: 50 down";
        if (sheltered) {
            EXPECT_EQ(drops_->Near(roof, 3.0f), 0) << "no splash within a unit of the region";
        } else {
            EXPECT_GT(drops_->Near(roof, 3.0f), 0) << "the same rain splashes there without the region";
        }
    }
    EXPECT_EQ(Rain()->GetShadowRegionCount(), 1u);
    EXPECT_TRUE(Rain()->GetShadowRegions().FirstObject()->visible);
    // The same region far from the view's box shelters nothing and is not seen.
    Shelter("sphere", Vector3(500, 0, 500), Vector3(2, 0, 0));
    Step(2, 1.0f / 30.0f);
    // The far region was added last, so it is the last in the list.
    EXPECT_FALSE(Rain()->GetShadowRegions().Last()->object->visible);
}

TEST_F(Splashes, RainWindAndSplashesLeaveTheGamesRandomSequenceAlone) {
    Views(1);
    ReadRain(200, 20);
    // Gusts need both a variation and a blend rate above zero; without them the wind would have
    // nothing to draw and the check would say less.
    ASSERT_TRUE(ReadEffect("Wind", {{WindEffect::kVariationKey, {V(3)}}, {WindEffect::kBlendRateKey, {V(2)}},
                                    {kEnableKey, {V(1)}}}));
    // Taken after both records are read, so the comparison covers the frames alone.
    const uint32_t game = g_GameRandom.GetState();
    Step(60, 1.0f / 30.0f);
    EXPECT_GT(drops_->made.size(), 0u);
    EXPECT_EQ(g_GameRandom.GetState(), game) << "what differs from view to view draws from its own generator";
}

// Runs one view and then two with the same eye. The first round sets the number that the second is
// measured against, so the order of the rounds matters.
TEST_F(Splashes, TwoViewsOverTheSameGroundSplashOnce) {
    int alone = 0;
    for (int views : {1, 2}) {
        Restart();
        // Restart keeps the cameras, and this round needs a different number of them.
        if (GetCameraManager() != nullptr) DestroyCameraManager();
        Views(views);
        ReadRain(100, 20);   // per second over the views: each view gets its share
        // Seeded after the record is read, so that both rounds start their frames from the same
        // state.
        weather_detail::WeatherRandom().SetState(0xFEED);
        drops_->made.clear();
        const uint32_t rays = Rain()->GetSplashRayCount();
        Step(150, 1.0f / 30.0f);
        // Points that the second view gives up cost no ray. The equality also relies on the class
        // refusing nothing, since a refused splash still counts a ray.
        EXPECT_EQ(Rain()->GetSplashRayCount() - rays, drops_->made.size()) << "a ray for every splash made";
        if (views == 1) {
            alone = static_cast<int>(drops_->made.size());
            EXPECT_GT(alone, 300);
        } else {
            // Each view gets half the rate and the second one's half falls on ground the first
            // already covers, so about half the splashes remain, give or take a tenth of the
            // single view's number.
            EXPECT_NEAR(static_cast<float>(drops_->made.size()), alone * 0.5f, alone * 0.1f)
                << "the second view leaves its points to the first";
        }
    }
}

TEST_F(Splashes, NoClassNoBoxOrNoRateMakesNoneAndAFrameMakesAtMost32AView) {
    Views(2);
    struct Case {
        float rate, radius;
        const char* cls;
    };
    // An unknown class, a zero radius, a zero rate and a negative rate each switch splashes off.
    // So does a rate of 1e9, which is not cut down to the limit per frame. No rays are cast in any
    // of these cases.
    for (const Case& c : {Case{100, 20, "tst_nothing"}, Case{100, 0, "tst_raindrop"}, Case{0, 20, "tst_raindrop"},
                          Case{-5, 20, "tst_raindrop"},
                          Case{1e9f, 20, "tst_raindrop"}}) {
        Restart();
        ReadRain(c.rate, c.radius, c.cls);
        drops_->made.clear();
        Step(30, 0.1f);
        EXPECT_EQ(Rain()->GetSplashRayCount(), 0u) << c.cls << " " << c.rate << " " << c.radius;
        EXPECT_TRUE(drops_->made.empty());
    }
    // A splash every few milliseconds stops at 32 a view a frame (the views stand apart).
    Restart();
    DestroyCameraManager();
    Views(2);
    // Moves the second view 500 units along x, so that its ground no longer overlaps the first
    // view's and both can reach their limit.
    GetCameraManager()->GetViewCamera(1)->renderCamera.SetMatrix(
        Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 500, 50, 0, 1));
    ReadRain(300, 20);
    drops_->made.clear();
    Step(1, 0.1f);
    // Two views at 32 each. The next frame adds another 64 and no more.
    EXPECT_EQ(drops_->made.size(), 64u);
    Step(1, 0.1f);
    EXPECT_EQ(drops_->made.size(), 128u) << "the accumulator keeps its phase, not its backlog";
    // A class that cannot make one stops the view's frame.
    drops_->refuse = true;
    const uint32_t rays = Rain()->GetSplashRayCount();
    Step(1, 0.1f);
    // The ray comes before the instance is asked for, so each view casts one, is refused and gives
    // up the rest of its frame: 2 rays instead of 64.
    EXPECT_EQ(Rain()->GetSplashRayCount() - rays, 2u) << "one refused splash a view";
}

}  // namespace
