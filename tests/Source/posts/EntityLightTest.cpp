// Entity lights and their beams: the animation kinds run by the light's task,
// the colour texts of classes and light-effect records, texture frames, the
// light class table, the beam's scene bounds, and a bullet's light.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Graphics/scene/RedLight.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/EntityDesc.h"
#include "Source/posts/EntityLight.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/EntityLightFXParser.h"
#include "Source/effects/ManagedLightBeam.h"
#include "Source/posts/PostLevelServices.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/ThreadScheduler.h"

namespace {

using C = EntityLightClass;

// Lights find their class by name in a global table, so each test starts and ends with that table
// empty. The lights vector is declared last, which makes C++ destroy the lights first, before the
// classes they came from and the root those were derived from.
class EntityLightTest : public ::testing::Test {
protected:
    void SetUp() override { ClearLightAndHologramTables(); }
    // Lights are deleted before their classes. The live count is checked after that, so a light
    // that outlives its test fails here, and the pool is released only when no block of it is
    // still in use.
    void TearDown() override {
        lights.clear();
        classes.clear();
        ClearLightAndHologramTables();
        SetMissionTimeForTests(-1.0f);
        EXPECT_EQ(EntityLight::GetLiveCount(), 0);
        if (EntityLight::GetPool().GetInUse() == 0) EntityLight::GetPool().Release();
    }
    // The properties are applied in list order after the class exists. The fixture owns the class,
    // and the returned pointer holds until TearDown. A second class of the same name is created as
    // well, but the table keeps the first.
    EntityLightClass* Class(const char* name, std::vector<std::pair<uint32_t, const char*>> props) {
        auto* c = static_cast<EntityLightClass*>(root.CreateDerivedClass(HashName(name)));
        classes.emplace_back(c);
        for (auto& [key, value] : props) c->SetProperty(key, value);
        return c;
    }
    // The class is looked up by name in the table, not taken from the classes vector, so an
    // unknown name or a cleared table gives null. The fixture owns a light that was made.
    EntityLight* Light(const char* className) {
        EntityLight* light = CreateLightFromClass(HashName(className));
        if (light != nullptr) lights.emplace_back(light);
        return light;
    }
    // One frame of the secondary pass, where the lights' tasks run.
    static void Frame(float dt) { RunThreadSchedules(true, false, dt); }

    EntityLightClass root{HashName("light")};
    std::vector<std::unique_ptr<EntityLightClass>> classes;
    std::vector<std::unique_ptr<EntityLight>> lights;
};

TEST_F(EntityLightTest, AStrobeGoesDarkAtTheFirstUpdateComesOnASecondLaterAndStaysOnForTwo) {
    Class("tst_strobe", {{C::kPropAnimation, "strobe"}, {C::kPropTimes, "2 1"}, {C::kPropColor, "255 0 0"}});
    EntityLight* light = Light("tst_strobe");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->GetRenderLight(), nullptr);
    EXPECT_TRUE(light->IsActive());
    EXPECT_TRUE(light->GetRenderLight()->IsActive());   // on from construction
    EXPECT_TRUE(light->GetBeam().IsActive());
    std::vector<int> lit;
    // Sixteen steps reach 4.0 s, one step short of the second lighting at 4.25 s. A quarter is
    // exact in binary, so adding the steps up brings no rounding near the switch times.
    for (int step = 1; step <= 16; ++step) {   // quarter seconds
        Frame(0.25f);
        lit.push_back(light->GetRenderLight()->IsActive() ? 1 : 0);
        EXPECT_EQ(light->GetBeam().IsActive(), light->GetRenderLight()->IsActive());
    }
    // Dark from 0.25 s, on at 1.25 s for 2 s, dark at 3.25 s for 1 s, on again at 4.25 s.
    const std::vector<int> expected = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(lit, expected);
    // The last step left the light dark, yet its colour still reads full red: the blinking
    // switches the light and does not touch the colour.
    EXPECT_EQ(light->GetColor(), 0xFFFF0000u);
}

TEST_F(EntityLightTest, TimedFadesAndPulsesFollowTheirTimesAndAZeroPeriodStaysFull) {
    struct Case {
        const char* name;
        const char* kind;
        const char* times;
        std::vector<float> levels;   // after each half second
    };
    // In the first case one round is 4 + 2 = 6 s. The thirteenth entry, at 6.5 s, is therefore
    // half a second into the second round and equals the first entry, 0.5.
    const Case cases[] = {
        // Kind 3, 4 s on and 2 s off with a 1 s fade: t, 1, 4 - t, 0, then again.
        {"tst_fade", "3", "4 2", {0.5f, 1, 1, 1, 1, 1, 0.5f, 0, 0, 0, 0, 0, 0.5f, 1}},
        // Kind 4 of 2 s: up over a second, down over the next.
        {"tst_pulse", "pulse", "2 0", {0.5f, 1, 0.5f, 0, 0.5f, 1}},
        {"tst_fade0", "3", "0 0", {1, 1, 1}},
        {"tst_pulse0", "4", "0 0", {1, 1, 1}},
        {"tst_unknown", "sparkle", "1 1", {1, 1, 1}},   // an unknown word shines steadily
        {"tst_six", "6", "1 1", {1, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Class(k.name, {{C::kPropAnimation, k.kind}, {C::kPropTimes, k.times}, {C::kPropFadeTime, "1"}});
        EntityLight* light = Light(k.name);
        ASSERT_NE(light, nullptr);
        for (size_t i = 0; i < k.levels.size(); ++i) {
            Frame(0.25f);
            Frame(0.25f);
            EXPECT_NEAR(light->GetLevel(), k.levels[i], 1e-4f) << "at " << 0.5f * (i + 1) << " s";
            // A level of zero must also switch the render light off, not merely colour it black.
            // In the fade case that holds from 4 s to 6 s.
            EXPECT_EQ(light->GetRenderLight()->IsActive(), k.levels[i] > 0.0f);
        }
        // The light goes before the next case, so one light at a time is animated. Its class stays
        // in the table until TearDown, which is why each case needs a name of its own.
        lights.clear();
    }
}

TEST_F(EntityLightTest, HalfLevelBlendsFromOpaqueBlackAndTurningOnOrOffTwiceChangesNothing) {
    Class("tst_white", {{C::kPropAnimation, "pulse"}, {C::kPropTimes, "2 0"}});
    EntityLight* light = Light("tst_white");
    ASSERT_NE(light, nullptr);
    Frame(0.5f);   // level 0.5
    // Half of 255 is 127.5, which becomes 128, or 0x80 in the beam's packed colour below. The
    // fourth component stays 1 because the blend starts from opaque black; a blend from
    // transparent black would halve it too.
    const Vector4& c = light->GetRenderLight()->Color();
    EXPECT_FLOAT_EQ(c.x, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.w, 1.0f);
    EXPECT_EQ(light->GetBeam().LightBeam::GetColor(), 0xFF808080u);
    light->TurnOn();
    EXPECT_TRUE(light->GetRenderLight()->IsActive());
    light->TurnOff();
    light->TurnOff();
    EXPECT_FALSE(light->GetRenderLight()->IsActive());
    EXPECT_FALSE(light->GetBeam().IsActive());
    // The pulse stands at 0.5 and is rising. Another half second of animation would take it to 1,
    // so an unchanged level shows that the time was not counted.
    const float level = light->GetLevel();
    Frame(0.5f);   // an off light does not animate
    EXPECT_EQ(light->GetLevel(), level);
}

// Builds a property record in memory. Numbers are stored as raw float bits, one per word; a text
// takes the first word, which holds its byte offset, and its characters follow the last value. For
// {2} with "fxtex" there are 2 values: word 0 is 8, word 1 holds 2.0f, the text begins at word 2
// and textLength is 6.
PropertyRecord Record(uint32_t key, std::vector<float> values, const char* text = nullptr) {
    PropertyRecord r;
    r.nameHash = key;
    r.valueCount = static_cast<uint32_t>(values.size()) + (text != nullptr ? 1 : 0);
    // The 16 spare words leave 64 bytes for the text with its end mark, so it may have at most 63
    // characters. They are zeroed, which ends the string, since the copy below leaves the
    // terminator out.
    r.words.assign(r.valueCount + 16, 0);
    uint32_t n = 0;
    if (text != nullptr) {
        r.words[n++] = 4 * r.valueCount;
        std::memcpy(r.words.data() + r.valueCount, text, std::strlen(text));
        r.textLength = static_cast<uint32_t>(std::strlen(text)) + 1;
    }
    for (float f : values) std::memcpy(&r.words[n++], &f, sizeof f);
    return r;
}

TEST_F(EntityLightTest, ColourTextsOfClassesAndOfLightEffectRecords) {
    struct Case {
        const char* text;
        uint32_t color;
    };
    const Case texts[] = {
        {"255 0 0 128", 0xFF800000u},   // scaled by alpha
        {"255 0 0", 0xFFFF0000u},
        {"10 20", 0xFFFFFFFFu},         // too few: unchanged
        {"300 -5 0 255", 0xFFFF0000u},  // each number held to 0..255
    };
    for (const Case& k : texts) {
        // A new class for each text, so the case with too few numbers shows the starting white and
        // not the colour of the case before it.
        EntityLightClass c(HashName("tst_colour"));
        c.SetProperty(C::kPropColor, k.text);
        EXPECT_EQ(c.color, k.color) << k.text;
    }
    EntityLightClass fx(HashName("tst_fx"));
    // The same four numbers give different results by route. A class text multiplies red by alpha,
    // 255 * 128 / 255 = 128, and stays opaque; a record keeps red at 255 and stores 128 as the
    // alpha.
    EntityLightFXParser::ApplyRecord(&fx, Record(C::kPropColor, {255, 0, 0, 128}));
    EXPECT_EQ(fx.color, 0x80FF0000u);   // red 255, alpha 128
    EntityLightFXParser::ApplyRecord(&fx, Record(C::kPropColor, {0, 0, 255}));
    EXPECT_EQ(fx.color, 0xFF0000FFu);
    // A single number sets both times. In the same way, the three-number colour above gets full
    // alpha.
    EntityLightFXParser::ApplyRecord(&fx, Record(C::kPropTimes, {3}));
    EXPECT_EQ(fx.time1, 3.0f);
    EXPECT_EQ(fx.time2, 3.0f);
    EntityLightFXParser::ApplyRecord(&fx, Record(C::kPropAnimation, {}, "strobe"));
    EXPECT_EQ(fx.animation, C::kBlink);
    EntityLightFXParser::ApplyRecord(&fx, Record(C::kPropFrames, {2}, "fxtex"));
    ASSERT_EQ(fx.frameCount, 2u);
    EXPECT_EQ(fx.frames[1], HashName("fxtex1"));
    EntityLightFXParser::ApplyRecord(&fx, Record(C::kPropStatic, {1}));
    EXPECT_NE(fx.lightFlags & C::kFlagStatic, 0u);
}

TEST_F(EntityLightTest, FramesCycleAtTheFrameRateAndTheirCountIsHeld) {
    EntityLightClass* c = Class("tst_frames", {{C::kPropFrames, "B 3"}, {C::kPropFrameRate, "2"}});
    ASSERT_EQ(c->frameCount, 3u);
    EXPECT_EQ(c->frames[0], HashName("B0"));
    EXPECT_EQ(c->frames[2], HashName("B2"));
    EntityLight* light = Light("tst_frames");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetRenderLight()->texture_, HashName("B0"));
    // The expected names agree with the whole part of time * 2, modulo 3: 0.6 s gives 1, 1.1 s
    // gives 2, 1.6 s gives 3 and so 0, and 2.2 s gives 4 and so 1. The mission time drives this,
    // not the 0.1 s handed to Frame.
    const float times[] = {0.6f, 1.1f, 1.6f, 2.2f};
    const char* names[] = {"B1", "B2", "B0", "B1"};
    for (int i = 0; i < 4; ++i) {
        SetMissionTimeForTests(times[i]);
        Frame(0.1f);
        EXPECT_EQ(light->GetRenderLight()->texture_, HashName(names[i])) << times[i];
    }
    struct Count {
        const char* text;
        uint32_t frames;
    };
    for (const Count& k : {Count{"tex", 1}, Count{"tex 0", 0}, Count{"tex -4", 0}, Count{"tex 1000", 64}}) {
        EntityLightClass one(HashName("tst_count"));
        one.SetProperty(C::kPropFrames, k.text);
        EXPECT_EQ(one.frameCount, k.frames) << k.text;
    }
    EntityLightClass one(HashName("tst_one"));
    // Without a count the name is hashed as written, with no digit added. With a count the digits
    // start at 0, as in B0 to B2 above.
    one.SetProperty(C::kPropFrames, "tex");
    EXPECT_EQ(one.frames[0], HashName("tex"));
}

TEST_F(EntityLightTest, TheFirstClassOfANameKeepsItsPlaceInTheTable) {
    EntityLightClass* first = Class("tst_lamp", {{C::kPropRange, "4"}});
    EXPECT_EQ(GetLightClassCount(), 1);
    Class("tst_lamp", {{C::kPropRange, "9"}});
    EXPECT_EQ(GetLightClassCount(), 1);
    EXPECT_EQ(FindLightClass(HashName("tst_lamp")), first);
    EntityLight* light = Light("tst_lamp");
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->GetRange(), 4.0f);
    EXPECT_EQ(Light("tst_nothing"), nullptr);
    // This empties the table only. The fixture still owns both classes and the light, and TearDown
    // clears the table once more, so clearing an empty table has to work.
    ClearLightAndHologramTables();   // level unload
    EXPECT_EQ(GetLightClassCount(), 0);
    EXPECT_EQ(Light("tst_lamp"), nullptr);
}

TEST_F(EntityLightTest, ASpotLightFacesAlongTheThirdRowAndEndRadiiFollowTheirRules) {
    // A second radius of 0 brings the first down to 0 as well. A lone number sets both, and its
    // sign is dropped, so -3 gives 3 and 3.
    EntityLightClass* c = Class("tst_spot", {{C::kPropType, "spot"}, {C::kPropEndRadii, "2 0"}});
    EXPECT_EQ(c->endRadius1, 0.0f);
    EXPECT_EQ(c->endRadius2, 0.0f);
    c->SetProperty(C::kPropEndRadii, "-3");
    EXPECT_EQ(c->endRadius1, 3.0f);
    EXPECT_EQ(c->endRadius2, 3.0f);
    EntityLight* light = Light("tst_spot");
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(light->IsSpotLight());
    Matrix4 m = Matrix4::Identity();
    // Rows 0 and 2 together make a quarter turn about the y axis. Without the turn the third row
    // would be (0, 0, 1) and the direction's x would be 0, so the check can tell the rows apart.
    m.Row(0) = Vector3(0, 0, -1);
    m.Row(2) = Vector3(1, 0, 0);
    m.Row(3) = Vector3(4, 5, 6);
    light->SetMatrix(m);
    EXPECT_FLOAT_EQ(light->GetRenderLight()->direction_.x, 1.0f);
    EXPECT_FLOAT_EQ(light->GetRenderLight()->position_.y, 5.0f);
}

TEST_F(EntityLightTest, ABeamOutOfTheSceneKeepsItsBoundsUntilItIsShown) {
    ManagedLightBeam beam;
    // The arguments act as widths: 2 and 6 are stored as radii 1 and 3. The flare's size is their
    // mean, 4, and the single width of 4 set below gives the same size.
    beam.SetSourceRadii(2.0f, 6.0f);
    EXPECT_FLOAT_EQ(beam.GetSourceRadius(0), 1.0f);
    EXPECT_FLOAT_EQ(beam.GetSourceRadius(1), 3.0f);
    EXPECT_FLOAT_EQ(beam.GetFlare().GetSize(), 4.0f);
    beam.SetSourceRadius(4.0f);
    EXPECT_FLOAT_EQ(beam.GetFlare().GetSize(), 4.0f);
    EXPECT_FLOAT_EQ(beam.GetSourceRadius(0), 2.0f);
    beam.SetTail(0.0f);
    beam.SetEndRadius(0.0f);
    const float radiusBefore = beam.RedSceneObject::GetRadius();
    beam.SetLength(10.0f);   // not active: out of the scene
    EXPECT_FALSE(beam.IsInScene());
    EXPECT_EQ(beam.RedSceneObject::GetRadius(), radiusBefore);
    beam.Activate();         // active with a length: shown, bounds computed
    EXPECT_TRUE(beam.IsInScene());
    // The source rim has radius 2 at y = 0 and the far end is a point at y = 10. A centre at
    // height c is equally far from both when c * c + 4 = (10 - c) * (10 - c), so c = 4.8 and the
    // radius is 5.2.
    EXPECT_FLOAT_EQ(beam.GetCenter().y, 4.8f);   // the sphere through the source rim and the far end
    EXPECT_FLOAT_EQ(beam.RedSceneObject::GetRadius(), 5.2f);
    beam.OnBecameLong();     // already there
    EXPECT_TRUE(beam.IsInScene());
    beam.SetLength(0.0f);    // nothing to draw
    EXPECT_FALSE(beam.IsInScene());
    // The hidden word has 32 bits and the view number wraps: 33 becomes bit 1, value 2. Views 1
    // and 33 therefore share a bit, and the beam hands the setting on to its flare.
    beam.SetHiddenInView(33, true);
    EXPECT_EQ(beam.GetHiddenWord(), 2u);
    EXPECT_TRUE(beam.GetFlare().IsHiddenInView(1));
    EXPECT_TRUE(beam.IsHiddenInView(1));
}

}  // namespace
