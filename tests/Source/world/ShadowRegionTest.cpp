// Ambient ("shadow") regions: the factory the light manager makes, the
// settings their type text gives, the visible list per view and the blend of
// the regions that reach an object, as light selection sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/ShadowRegions.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RedShadowRegionFactory.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

// Runs each test between a start and a shutdown of the lights, because the shadow factory exists
// only while they are up.
class ShadowRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        LightsStartup();
        camera_.SetMatrix([] {
            Matrix4 m = Matrix4::Identity();
            // Row 3 holds the position. The camera stands at z = 40 and looks towards negative z,
            // so a region at the origin is in view and one at z = 200 is not.
            m.Row(3) = Vector3(0, 0, 40);   // the origin lies 40 ahead
            return m;
        }());
    }
    // This also deletes the shadow factory and its regions, so pointers returned by Region() are
    // not valid afterwards.
    void TearDown() override { LightsShutdown(); }

    // A sphere region of that radius at `centre`, made as the level loader makes it.
    RedShadowRegion* Region(const char* text, const Vector3& centre = Vector3(), float radius = 10.0f) {
        // The factory is looked up by the text itself, so the prefix rule applies and "shadowed"
        // works as well as "shadow". The cast at the end rests on that lookup finding the shadow
        // factory.
        RegionRecord record;
        record.matrix.Row(3) = centre;
        record.radius = radius;
        record.typeHash = HashName("sphere");
        RedRegionFactory* factory = FindRegionFactory(text);
        EXPECT_EQ(factory, GetShadowRegionFactory()) << text;
        return static_cast<RedShadowRegion*>(factory->CreateRegion(record, text));
    }
    // Blending reads the visible list, so the list is rebuilt first; a region made since the last
    // update would otherwise be missed. Expects at least one region to reach the sphere at c.
    AmbientBlend Blend(const Vector3& c, float r = 0.5f) {
        UpdateVisibleShadowRegions(&camera_);
        AmbientBlend b;
        EXPECT_TRUE(BlendAmbientRegions(c, r, &b));
        return b;
    }

    RedCamera camera_;
};

TEST_F(ShadowRegionTest, TheFactoryLivesWithTheLightManagerAndReadsItsParameters) {
    ASSERT_NE(GetShadowRegionFactory(), nullptr);
    // Expected settings per text. Weights default to 1, colours to all zeros and the texture to 0.
    // A colour that is given is scaled from 0..255 to 0..1 with a fourth component of 1, and each
    // channel keeps its low eight bits: 258 becomes 2, hence 2 / 255.
    struct Case {
        const char* text;
        float weight1, weight2;
        Vector4 top, bottom;
        uint32_t texture;
    } const cases[] = {
        {"shadow", 1, 1, {}, {}, 0},
        {"shadow directional=0.25 word", 0.25f, 1, {}, {}, 0},
        {"shadowed directional=0.5 0xEC06BB02=0.75", 0.5f, 0.75f, {}, {}, 0},   // a key written as its hash
        {"shadow colortop=255,0,258 0xBB6DD0DA=dusk", 1, 1, {1, 0, 2 / 255.0f, 1}, {}, HashName("dusk")},
        {"shadow directional=x colortop=1,2 colorbottom=0,0,255", 1, 1, {}, {0, 0, 1, 1}, 0},   // half-read values are ignored
        {"shadow directional=nan", 1, 1, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ShadowRegionSettings& s = Region(c.text)->shadow.settings;
        EXPECT_FLOAT_EQ(s.weight1, c.weight1);
        EXPECT_FLOAT_EQ(s.weight2, c.weight2);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(s.bottom, c.bottom);
        EXPECT_EQ(s.texture, c.texture);
    }
    // The regions of all six cases are still alive, since nothing in the loop deletes them.
    EXPECT_EQ(CountShadowRegions(), 6u);
    // A texture word the reader has no room for is refused.
    CapturedLog log;
    // The longest texture word accepted has 255 characters. At 256 the region is still made, but
    // its texture stays 0.
    const std::string longWord = "shadow 0xBB6DD0DA=" + std::string(256, 'a');
    EXPECT_EQ(Region(longWord.c_str())->shadow.settings.texture, 0u);
    EXPECT_TRUE(log.Contains("texture word of 256 characters refused")) << log.All();
    const std::string fits = "shadow 0xBB6DD0DA=" + std::string(255, 'a');
    EXPECT_EQ(Region(fits.c_str())->shadow.settings.texture, HashName(std::string(255, 'a').c_str()));
    // Shutdown deletes the factory and its regions, which leave the region list.
    const uint32_t regions = GetRegionCount();
    LightsShutdown();
    EXPECT_EQ(GetShadowRegionFactory(), nullptr);
    EXPECT_EQ(CountShadowRegions(), 0u);
    // Eight regions go: the six from the table and the two made for the long texture words.
    EXPECT_EQ(GetRegionCount(), regions - 8);
    // The getter returns null at this point, so this checks that the lookup still yields some
    // factory.
    EXPECT_NE(FindRegionFactory("shadow"), GetShadowRegionFactory());
    // Started again so that the fixture's TearDown has running lights to shut down.
    LightsStartup();
    EXPECT_NE(GetShadowRegionFactory(), nullptr);
}

TEST_F(ShadowRegionTest, OnlyRegionsInViewAreBlended) {
    Region("shadow directional=0.5", Vector3(0, 0, 0));
    Region("shadow directional=0.5", Vector3(0, 0, 200));   // behind the camera
    UpdateVisibleShadowRegions(&camera_);
    EXPECT_EQ(CountVisibleShadowRegions(), 1u);
    // A null camera empties the list.
    UpdateVisibleShadowRegions(nullptr);
    EXPECT_EQ(CountVisibleShadowRegions(), 0u);
    AmbientBlend untouched;
    // A marker value: when no region applies, the blend returns false and must leave the caller's
    // struct as it was.
    untouched.weight1 = 7.0f;
    EXPECT_FALSE(BlendAmbientRegions(Vector3(), 1.0f, &untouched));
    EXPECT_EQ(untouched.weight1, 7.0f);
}

TEST_F(ShadowRegionTest, BlendingCases) {
    SetAmbientColors(Vector4(1, 1, 1, 1), Vector4(0.5f, 0.5f, 0.5f, 1));
    SetAmbientTexture(HashName("level_ambient"));
    {
        SCOPED_TRACE("one region, fully inside: the region's colours, or 0 where it gives none");
        // No bottom colour is given, so the expected bottom is zero rather than the level's grey:
        // at full weight the level has no share.
        Region("shadow directional=0.3 colortop=0,0,255 0xBB6DD0DA=cave");
        const AmbientBlend b = Blend(Vector3());
        EXPECT_FLOAT_EQ(b.weight1, 0.3f);
        EXPECT_FLOAT_EQ(b.weight2, 1.0f);
        EXPECT_EQ(b.top, Vector4(0, 0, 1, 1));
        EXPECT_EQ(b.bottom, Vector4(0, 0, 0, 0));
        EXPECT_EQ(b.texture, HashName("cave"));
        EXPECT_FLOAT_EQ(b.textureWeight, 1.0f);
    }
    // Shutting down and starting again by hand removes this block's regions, which would otherwise
    // take part in the next blend.
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("one region at edge weight 0.5 over the level's white top");
        Region("shadow colortop=0,0,255");
        // The distance of 10 equals the radius, which gives weight 0.5. Half of blue (0, 0, 1, 1)
        // plus half of white (1, 1, 1, 1) is the expected (0.5, 0.5, 1, 1).
        const AmbientBlend b = Blend(Vector3(10, 0, 0));   // on the surface
        EXPECT_EQ(b.top, Vector4(0.5f, 0.5f, 1.0f, 1.0f));
        EXPECT_FLOAT_EQ(b.weight1, 1.0f);
        EXPECT_EQ(b.texture, 0u) << "the level's ambient texture";
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("two regions of weight 1: the level's colours do not contribute");
        Region("shadow colortop=255,0,0 directional=0");
        Region("shadow colortop=0,0,255 directional=1");
        const AmbientBlend b = Blend(Vector3());
        // Red and blue average to (0.5, 0, 0.5, 1), yet the fourth component comes out as 2. The
        // bottom likewise has 1 there although neither region gives a bottom colour, so that
        // component is not a plain average.
        EXPECT_EQ(b.top, Vector4(0.5f, 0, 0.5f, 2.0f));
        EXPECT_EQ(b.bottom, Vector4(0, 0, 0, 1));
        EXPECT_FLOAT_EQ(b.weight1, 0.5f);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("a fifth region is ignored even when it weighs more");
        for (int i = 0; i < 4; ++i) {
            // Quarter turns put the four centres at distance 10 around the origin, so each region
            // weighs 0.5 there.
            const float a = i * 1.5707964f;
            Region("shadow", Vector3(10 * std::cos(a), 10 * std::sin(a), 0));   // the origin on each surface
        }
        // Made last and centred on the origin, so it outweighs the other four. Its directional
        // value of 100 would show clearly in weight1 if it were blended.
        Region("shadow directional=100 0xBB6DD0DA=deep");
        const AmbientBlend b = Blend(Vector3());
        // The tolerance allows for rounding in the sine and cosine of the centres.
        EXPECT_NEAR(b.weight1, 1.0f, 1e-4f) << "f = 0.5, plus four times 0.5 / 4";
        EXPECT_NE(b.texture, HashName("deep"));
    }
}

// Light selection takes the blend: the default lights scaled by the region's
// weights, the blended colours, the region's texture weight.
TEST_F(ShadowRegionTest, AnObjectInsideARegionGetsItsAmbientPart) {
    Region("shadow directional=0.25 colorbottom=0,255,0");
    // Gives the second default light a weight of its own, so the test can tell multiplying from
    // replacing: the first light ends at 1 * 0.25 and the second at 0.5 * 1.
    SetDefaultLightWeight(1, 0.5f);
    // Has to come before the selection: it also refreshes the visible regions for this camera,
    // which the test does not do itself.
    UpdateLightsForView(&camera_, 0);
    const LightSet* s = SelectLightsForObject(Vector4(0, 0, 0, 0.5f), 4, false, false, false);
    ASSERT_EQ(s->directionalCount, 2);
    EXPECT_FLOAT_EQ(s->directionalWeights[0], 0.25f);
    EXPECT_FLOAT_EQ(s->directionalWeights[1], 0.5f);
    EXPECT_EQ(s->ambient.bottomColour, Vector4(0, 1, 0, 1));
    EXPECT_EQ(s->ambient.colour, Vector4(1, 1, 1, 1));
    // Regions skipped: the level's part.
    s = SelectLightsForObject(Vector4(0, 0, 0, 0.5f), 4, true, false, false);
    // With the third argument true the region no longer scales the light, so the weight is back at
    // 1 from 0.25.
    EXPECT_FLOAT_EQ(s->directionalWeights[0], 1.0f);
    EXPECT_EQ(s->ambient.bottomColour, Vector4(1, 1, 1, 1));
    // Puts back the weight changed at the start of the test.
    SetDefaultLightWeight(1, 1.0f);
}

}  // namespace
