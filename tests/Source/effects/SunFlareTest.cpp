// The suns on the recording device: read from a level's "SunFlare" records,
// placed for the camera, drawn into the sky pass and over the scene, and the
// level-by-level state (the water's sun, the glare radius) reset between
// missions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/SunDrawing.h"
#include "Source/effects/SunFlare.h"
#include "Source/effects/SunFlareEffect.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Record {
    uint32_t key;
    std::vector<float> values;
};
using Sun = std::vector<Record>;

// A camera at the origin looking along `forward` (unit), near 1, far `far`, 90 degrees wide.
Matrix4 LookAlong(const Vector3& forward) {
    // A forward of (1, 0, 0) gives right (0, 0, 1) and up (0, 1, 0), and row 2 holds (-1, 0, 0)
    // because the camera looks along its negative z axis. A forward straight up or down makes this
    // cross product zero and leaves no usable right vector, so callers must stay off the vertical.
    const Vector3 right = Normalized(Cross(forward, Vector3(0, 1, 0)));
    const Vector3 up = Cross(right, forward);
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = right;
    m.Row(1) = up;
    m.Row(2) = -forward;
    return m;
}

// What one call drew: the draw calls' primitive counts and the copies.
struct Drawn {
    std::vector<uint32_t> primitives;
    int copies = 0;
};

class SunFlares : public RenderDeviceFixture {
protected:
    void Begin(const RecordingProfile& profile = RecordingProfile::FixedFunction()) {
        Start(profile);
        ResetLevelSceneSettings(0);
        // A range of 0 to 0 is empty, which means no far scene. A test that wants one has to set
        // it after Begin, as the calls here would undo it.
        SetLevelFarSceneRange(0.0f, 0.0f);
        CreateAllEffects();
        ASSERT_NE(SunFlareEffect::Get(), nullptr);
        camera_.SetProjection(1.0f, 1000.0f, 1.5707964f, 0.75f);
        Look(Vector3(1, 0, 0));
    }
    void TearDown() override {
        SetCurrentCamera(nullptr);
        // Two tests never call Begin, so there may be no effects to destroy here.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        RenderDeviceFixture::TearDown();
    }
    void Look(const Vector3& forward) {
        camera_.SetMatrix(LookAlong(Normalized(forward)));
        SetCurrentCamera(&camera_);
    }
    bool ReadSuns(const std::vector<Sun>& suns) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_sun"));
        for (const Sun& sun : suns) {
            w.Property("SunFlare", {});
            w.Begin("SCOP");
            for (const Record& r : sun) {
                std::vector<V> values;
                for (float f : r.values) values.emplace_back(f);
                w.Property(r.key, values.data(), values.size());
            }
            w.End();
        }
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    std::vector<SunFlare*> Suns() const {
        std::vector<SunFlare*> out;
        for (SunFlare* s = SunFlareEffect::Get()->GetFirst(); s != nullptr; s = s->next_) out.push_back(s);
        return out;
    }
    template <class F>
    Drawn Draw(F f) {
        BeginScene();
        const size_t from = Device()->CallLines().size();
        f();
        Drawn d;
        for (const std::string& line : LinesSince(from)) {
            unsigned type = 0, start = 0, count = 0;
            // The third number of the logged call is its primitive count. The bracket is part of
            // the match, so calls whose names differ, such as DrawIndexedPrimitive, are not
            // counted.
            if (std::sscanf(line.c_str(), "DrawPrimitive(%u, %u, %u", &type, &start, &count) == 3)
                d.primitives.push_back(count);
            if (line.rfind("StretchRect(", 0) == 0) ++d.copies;
        }
        EndScene();
        return d;
    }
    Drawn Sky(uint32_t flags = 0) {
        return Draw([&] { SunFlareEffect::Get()->DrawSky(flags); });
    }
    Drawn Over(uint32_t flags = 0) {
        return Draw([&] { SunFlareEffect::Get()->Render(flags); });
    }

    RedCamera camera_;
    std::vector<uint8_t> bytes_;
};

// Angle 110 puts the sun 20 degrees above the horizon towards +x.
const Sun kLowSun = {{SunFlare::kAngleKey, {110.0f}}, {SunFlare::kGlowLayersKey, {10.0f}},
                     {SunFlare::kGlowSizeKey, {6.0f}}, {SunFlare::kStarScaleKey, {1.0f}}};
// The first angle is measured from straight down: 0 is (0, -1, 0), 90 the horizon and 180 straight
// up. For 110 that gives x = sin 110 = 0.9397 and y = -cos 110 = 0.3420; the second angle, left
// out in the record, counts as 0 and keeps the sun in the x-y plane.
const Vector3 kLowSunDirection(0.9396926f, 0.3420201f, 0.0f);

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 2e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(SunFlares, RecordsMakeSunsInRecordOrderWithTheirKeysAndNoClasses) {
    Begin();
    SunFlareEffect* manager = SunFlareEffect::Get();
    EXPECT_EQ(manager->GetLayer(), 6u);
    EXPECT_TRUE(manager->IsActive());
    const uint32_t classes = OvEffectClass::GetCount();
    ASSERT_TRUE(ReadSuns({{{SunFlare::kAngleKey, {0.0f}},
                           {SunFlare::kColorKey, {300.0f, -5.0f, 128.9f}},
                           {SunFlare::kRingKeys[1], {7.0f, 10.0f, 20.0f, 30.0f, 40.0f}},
                           {SunFlare::kFlareColorKey, {1.0f, 2.0f, 3.0f, 4.0f}},
                           {SunFlare::kDrawDiscKey, {0.0f}},
                           {SunFlare::kGlowLayersKey, {1e9f}}},
                          {{SunFlare::kAngleKey, {90.0f, 90.0f}}, {SunFlare::kSizeKey, {2.5f}}},
                          {{SunFlare::kAngleKey, {kNaN, 3.0f}}, {SunFlare::kSizeKey, {kNaN}},
                           {SunFlare::kRingKeys[0], {-1.0f, kNaN, 1e9f, 0.0f}}}}));
    EXPECT_EQ(OvEffectClass::GetCount(), classes) << "suns are the manager's, not the class table's";
    const std::vector<SunFlare*> suns = Suns();
    ASSERT_EQ(suns.size(), 3u);
    EXPECT_EQ(manager->GetCount(), 3);

    const SunFlare& a = *suns[0];
    ExpectNear(a.GetDirection(), Vector3(0, -1, 0));
    // Channels are clamped to 0..255 and their fractions dropped: 300 becomes FF, -5 becomes 00
    // and 128.9 becomes 80, under an alpha of FF.
    EXPECT_EQ(a.GetColor(), 0xFFFF0080u) << std::hex << a.GetColor();
    EXPECT_EQ(a.GetRingRadius(1), 7.0f);
    // A ring record holds radius, red, green, blue, alpha. Alpha comes last there but is the top
    // byte here: 40, 10, 20, 30 pack to 28 0A 14 1E.
    EXPECT_EQ(a.GetRingColor(1), 0x280A141Eu) << std::hex << a.GetRingColor(1);
    EXPECT_EQ(a.GetRingColor(0), 0xFFFFFF00u) << "defaults: yellow at alpha 255, 128, 0";
    EXPECT_EQ(a.GetRingColor(2), 0x00FFFF00u);
    EXPECT_EQ(a.GetFlareColor(), 0x04010203u);
    EXPECT_FALSE(a.DrawsDisc());
    EXPECT_EQ(a.GetGlowLayers(), SunFlare::kMaxGlowLayers);
    EXPECT_EQ(a.GetGlowAlpha(), 70);

    ExpectNear(suns[1]->GetDirection(), Vector3(0, 0, 1));
    EXPECT_EQ(suns[1]->GetSize(), 2.5f);
    EXPECT_TRUE(suns[1]->DrawsDisc());

    const SunFlare& c = *suns[2];
    ExpectNear(c.GetDirection(), Vector3(0, -1, 0));
    // The direction alone cannot tell this sun from the first one, whose valid angle of 0 also
    // points straight down; the flag does.
    EXPECT_FALSE(c.HasDirection()) << "angles that are not finite keep the sun below";
    EXPECT_EQ(c.GetSize(), 1.0f);
    EXPECT_EQ(c.GetRingRadius(0), -1.0f);
    // The record stops after blue. NaN red becomes 0 and not the default 255, 1e9 green is clamped
    // to 255, blue is 0, and the missing alpha keeps ring 0's default of 255.
    EXPECT_EQ(c.GetRingColor(0), 0xFF00FF00u) << std::hex << c.GetRingColor(0);

    // A copy takes size, colour, glow and the disc flag, and joins the list.
    OvEffectObject* copy = suns[1]->CreateInstance();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(manager->GetCount(), 4);
    EXPECT_EQ(Suns().back()->GetSize(), 2.5f);
    // Deactivating takes the copy off the manager's list but does not free it, so the same pointer
    // can be activated again below.
    copy->Deactivate();
    EXPECT_EQ(manager->GetCount(), 3);
    copy->Activate();
    EXPECT_EQ(manager->GetCount(), 4);
}

TEST_F(SunFlares, TheSunSitsAtNineTenthsOfTheFarDistanceAndAtMost2000) {
    Begin();
    ASSERT_FALSE(GetFarSceneStart() < GetFarSceneEnd());
    struct Case {
        float far, distance;
    };
    // Nine tenths of 5000 would be 4500, so the first case meets the cap of 2000; the other two
    // stay under it.
    for (const Case& c : {Case{5000.0f, 2000.0f}, Case{1000.0f, 900.0f}, Case{100.0f, 90.0f}}) {
        camera_.SetNearFar(1.0f, c.far);
        EXPECT_FLOAT_EQ(SunDistance(&camera_), c.distance) << c.far;
    }
    EXPECT_EQ(SunDistance(nullptr), 0.0f);
    SetLevelSceneRanges(1.0f, 300.0f, 300.0f, 400.0f, 400.0f);
    SetLevelFarSceneRange(1500.0f, 1500.0f);
    ASSERT_TRUE(GetFarSceneStart() < GetFarSceneEnd());
    EXPECT_FLOAT_EQ(SunDistance(&camera_), 1350.0f) << "the far scene's end, not the camera's far";

    ASSERT_TRUE(ReadSuns({kLowSun}));
    SunFlare* sun = Suns().at(0);
    camera_.SetNearFar(1.0f, 1000.0f);
    sun->PlaceAtSunPoint();
    // Row 3 is the translation. The camera stands at the origin, so the sun's point is simply its
    // direction times the distance, and the camera's own far of 1000, which would give 900, plays
    // no part.
    ExpectNear(sun->GetWorldMatrix().Row(3), kLowSunDirection * 1350.0f, 0.5f);
    EXPECT_NEAR(sun->GetApparentRadius(), 1350.0f * 0.00833f, 1e-3f);
}

TEST_F(SunFlares, GlowLayersFadeByTheCubeAndTheGlareFollowsTheViewAngle) {
    // Each value is 70 times the cube of the share of layers left, cut to a whole number. Layer 1
    // of 10 gives 70 * 0.729 = 51.03, so 51; layer 5 gives 70 * 0.125 = 8.75, so 8 and not 9.
    const int expected[] = {70, 51, 35, 24, 15, 8, 4, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GlowLayerAlpha(70, i, 10), expected[i]) << i;
    EXPECT_EQ(GlowLayerAlpha(70, 0, 0), 0);

    RedCamera camera;
    camera.SetProjection(1.0f, 1000.0f, 1.5707964f, 0.75f);
    camera.SetMatrix(LookAlong(Vector3(1, 0, 0)));
    EXPECT_NEAR(GlareStrength(Vector3(1, 0, 0), camera), 1.0f, 1e-3f);
    const float half = camera.GetFieldOfView() * 0.5f;
    // Turned by half the field of view the sun sits at the edge of the view, where the strength
    // has just fallen to 0. Further round it is held at exactly 0 and does not go negative.
    EXPECT_NEAR(GlareStrength(Vector3(std::cos(half), 0, std::sin(half)), camera), 0.0f, 2e-3f);
    EXPECT_EQ(GlareStrength(Vector3(0, 0, 1), camera), 0.0f);
    EXPECT_EQ(GlareStrength(Vector3(-1, 0, 0), camera), 0.0f);
    EXPECT_TRUE(IsSunBehind(Vector3(-1, 0, 0), camera));
    EXPECT_FALSE(IsSunBehind(Vector3(0, 1, 0), camera));
}

TEST_F(SunFlares, ACaptureIsClippedToTheViewportAndTheTexture) {
    const float view[4] = {0.0f, 0.0f, 640.0f, 480.0f};
    struct Case {
        const char* what;
        float x0, x1, y1, y0, sx;
        bool captured;
        SunCapturePlan plan;
    };
    // The rectangles run left, top, right, bottom. Past the left and top edges the copy starts at
    // 10, 20 in the texture, which keeps the sun where the unclipped square has it. A 512 wide
    // square is shrunk to fit the 256 texture, but 200 fits before its scale of 2 is applied, so
    // it is cut instead: 128 pixels fill the texture and the coordinates run on to 400 / 256.
    const Case cases[] = {
        {"inside", 100, 140, 50, 90, 1, true, {{100, 50, 140, 90}, {0, 0, 40, 40}, {0, 0, 40.0f / 256, 40.0f / 256}}},
        {"past the left and top edges", -10, 30, -20, 20, 1, true,
         {{0, 0, 30, 20}, {10, 20, 40, 40}, {0, 0, 40.0f / 256, 40.0f / 256}}},
        {"past the right and bottom edges", 620, 660, 470, 510, 1, true,
         {{620, 470, 640, 480}, {0, 0, 20, 10}, {0, 0, 40.0f / 256, 40.0f / 256}}},
        {"larger than the texture", 0, 512, 0, 256, 1, true, {{0, 0, 512, 256}, {0, 0, 256, 128}, {0, 0, 1, 0.5f}}},
        {"scaled past the texture by a small target", 0, 200, 0, 100, 2, true,
         {{0, 0, 128, 100}, {0, 0, 256, 200}, {0, 0, 400.0f / 256, 200.0f / 256}}},
        {"wholly left", -50, 0, 10, 50, 1, false, {}},
        {"wholly below", 10, 50, 480, 520, 1, false, {}},
        {"under a pixel", 10.2f, 10.7f, 10.2f, 10.7f, 1, false, {}},
    };
    for (const Case& c : cases) {
        SunCapturePlan plan;
        ASSERT_EQ(PlanSunCapture(c.x0, c.x1, c.y1, c.y0, view, 256, 256, c.sx, c.sx, &plan), c.captured) << c.what;
        if (!c.captured) continue;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(plan.source[i], c.plan.source[i]) << c.what << " source " << i;
            EXPECT_EQ(plan.dest[i], c.plan.dest[i]) << c.what << " dest " << i;
            EXPECT_FLOAT_EQ(plan.texture[i], c.plan.texture[i]) << c.what << " texture " << i;
        }
    }
}

TEST_F(SunFlares, TheSkyGetsRingsAndDiscAndTheSceneGlowAndElementsMeasuredOnTheCard) {
    Begin();
    EXPECT_EQ(SunVertexLayout(), kSunFloatLayout);
    Sun noDisc = kLowSun;
    noDisc.push_back({SunFlare::kDrawDiscKey, {0.0f}});
    ASSERT_TRUE(ReadSuns({kLowSun, noDisc}));
    ASSERT_EQ(Suns().size(), 2u);
    Look(kLowSunDirection);
    const uint32_t ringStrip = RingDiscVertexCount(30) - 2;
    // A strip of n vertices makes n - 2 triangles. Rings and disc go out in one draw as a single
    // strip, so the 2 is taken off once and not for each part.
    const uint32_t bothStrip = 2 * RingDiscVertexCount(30) - 2;
    EXPECT_EQ(SunFlareElementVertexCount(), 597);

    // Sky: the first sun rings and disc, the second only its rings; without a far scene nothing is captured.
    Drawn sky = Sky();
    EXPECT_EQ(sky.copies, 0);
    ASSERT_EQ(sky.primitives.size(), 2u);
    EXPECT_EQ(sky.primitives[0], bothStrip);
    EXPECT_EQ(sky.primitives[1], ringStrip);
    Drawn reflected = Sky(kReflectionPassFlag);
    EXPECT_EQ(reflected.copies, 0);
    EXPECT_EQ(reflected.primitives, sky.primitives) << "the reflection pass still shows the sky's sun";

    // Over the scene only the disc-drawing sun: mask quad and disc, the sample grid's 256 points, ten glow
    // layers less the three too faint, and one strip of elements.
    Drawn over = Over();
    EXPECT_EQ(over.copies, 2) << "into its capture texture and the occlusion target";
    // The order matters as well as the counts: the mask comes first, then the points that sample
    // it, then what is seen. Seven glow quads are left of ten because the cube fade takes layers 7
    // to 9 down to alpha 1, 0 and 0, while layer 6 still has 4.
    const std::vector<uint32_t> expected = {2, 40, 256, 7 * 2, uint32_t(SunFlareElementVertexCount() - 2)};
    EXPECT_EQ(over.primitives, expected);
    EXPECT_TRUE(Over(kReflectionPassFlag).primitives.empty());
    EXPECT_GT(SunFlareEffect::Get()->GetGlareRadius(), 0.0f);

    // Behind the viewer: neither pass.
    Look(-kLowSunDirection);
    EXPECT_TRUE(Sky().primitives.empty());
    EXPECT_TRUE(Over().primitives.empty());
    // Off screen, 65 degrees to the side: nothing is captured.
    Look(Vector3(0.5f, 0, 1));
    // Half the view is 45 degrees wide, so at 65 the sun is out of the picture though still in
    // front of the camera. Just the copies are checked, not the draws.
    EXPECT_EQ(Over().copies, 0);
}

// The shader profile writes the quantised layouts (its "flare" and "sample" programs come with a level's
// shader data, so nothing reaches the device here) and still measures the sun.
TEST_F(SunFlares, TheShaderPathWritesQuantisedVerticesAndStillCaptures) {
    Begin(RecordingProfile::PixelShader20());
    EXPECT_EQ(SunVertexLayout(), kSunPackedLayout);
    SunFlareEffect* manager = SunFlareEffect::Get();
    ASSERT_NE(manager->GetSampleGrid(), nullptr);
    // A grid of 16 by 16 points, with coordinates from 0 to 15.
    EXPECT_EQ(manager->GetSampleGrid()->vertexCount_, 256u);
    EXPECT_EQ(manager->GetSampleGrid()->boundsMax_[0], 15.0f);
    for (pcRedShader* s : {manager->GetGlowShader(), manager->GetElementShader(), manager->GetDiscShader(),
                           manager->GetSampleShader(), manager->GetClearShader()})
        EXPECT_NE(s, nullptr);
    ASSERT_TRUE(ReadSuns({kLowSun}));
    Look(kLowSunDirection);
    EXPECT_EQ(Over().copies, 2);
}

TEST_F(SunFlares, WithAFarSceneTheSkyCapturesAndTheSceneMultipliesTheSkyCaptureIn) {
    Begin();
    SetLevelSceneRanges(1.0f, 300.0f, 300.0f, 400.0f, 400.0f);
    SetLevelFarSceneRange(1500.0f, 1500.0f);
    ASSERT_TRUE(ReadSuns({kLowSun}));
    Look(kLowSunDirection);
    camera_.SetNearFar(1.0f, 1500.0f);
    Drawn sky = Sky();
    EXPECT_EQ(sky.copies, 1) << "the far scene around the sun into its capture texture";
    EXPECT_EQ(sky.primitives.size(), 3u) << "mask quad, mask disc, then the rings and disc";
    // The scene's camera ends at 400: the sun is drawn inside it.
    camera_.SetNearFar(1.0f, 400.0f);
    EXPECT_FLOAT_EQ(SunDrawDistance(camera_), 360.0f);
    Drawn over = Over();
    EXPECT_EQ(over.copies, 2);
    ASSERT_GE(over.primitives.size(), 3u);
    // This quad takes the place that the 256 sample points have when there is no far scene,
    // because it has to change the mask before the mask is copied and sampled.
    EXPECT_EQ(over.primitives[2], 2u) << "the sky capture's alpha multiplied into the mask";
}

TEST_F(SunFlares, TheWaterTakesTheLevelsFirstSunAndLosesItAtUnload) {
    Begin();
    // The first sun's angle is not finite, so it has no direction and is passed over. The water
    // takes the second, and the third, though valid, does not replace it.
    ASSERT_TRUE(ReadSuns({{{SunFlare::kAngleKey, {kNaN}}}, kLowSun, {{SunFlare::kAngleKey, {0.0f}}}}));
    ExpectNear(pcWaterShader::S().sun, -kLowSunDirection);
    Look(kLowSunDirection);
    Over();
    const float glare = SunFlareEffect::Get()->GetGlareRadius();
    EXPECT_GT(glare, 0.0f);

    DestroyAllEffects();
    ExpectNear(pcWaterShader::S().sun, Vector3(1, 0, 0));
    CreateAllEffects();
    EXPECT_EQ(SunFlareEffect::Get()->GetGlareRadius(), 0.0f) << "the next level measures its own";
    ASSERT_TRUE(ReadSuns({{{SunFlare::kAngleKey, {180.0f}}}}));
    ExpectNear(pcWaterShader::S().sun, Vector3(0, -1, 0));   // a second level lights the water with its own sun
    camera_.SetNearFar(1.0f, 500.0f);
    // Tilted slightly off the vertical, because LookAlong cannot build a right vector for a
    // forward of exactly (0, 1, 0).
    Look(Vector3(0, 1, 0.01f));
    Over();
    // 450 is nine tenths of the camera's far of 500, which counts here as no far scene is set. The
    // product is about 58.3.
    EXPECT_NEAR(SunFlareEffect::Get()->GetGlareRadius(), 35.0f * 0.0037f * 450.0f, 1e-3f);
}
