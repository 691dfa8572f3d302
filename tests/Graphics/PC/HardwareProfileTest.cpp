// The video presets and the recommended settings of a card and processor:
// the grading by shader versions, the scaling for slow processors, and the
// detection a windowed device runs at creation.
#include <gtest/gtest.h>

#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/RenderDeviceFixture.h"

namespace {

// Builds card capabilities by hand and grades them, so the presets and the recommendation can be
// checked without a real card or processor. One test fills each preset and compares it with a
// table; the next runs detection for made-up pairs of card and clock speed; the last lets a
// windowed device run its own detection on a recording device. Detection replaces one shared
// profile, which the getters then read.
D3DCAPS9 Caps(DWORD vsMajor, DWORD psMajor, DWORD constants) {
    D3DCAPS9 c{};
    // Major version 1 becomes 1.1 and the others get minor 0, so a major version of 0 gives 0.0, a
    // card without shaders.
    c.VertexShaderVersion = D3DVS_VERSION(vsMajor, vsMajor == 1 ? 1 : 0);
    c.PixelShaderVersion = D3DPS_VERSION(psMajor, psMajor == 1 ? 1 : 0);
    c.MaxVertexShaderConst = constants;
    return c;
}

// The presets: level 0 ends with specular 0 (the lighting level's rule wins
// over the preset's 1), level 1 keeps per-pixel lighting off, level 2 has it.
TEST(HardwareProfile, PresetsFollowTheirLightingLevel) {
    struct Case {
        int level;
        uint32_t lighting, specular, terrain, perPixel, details, hdr;
        float distance;
    };
    // The column for details serves both shadow and texture detail, which are equal within each
    // preset.
    const Case cases[] = {{0, 0, 0, 0, 0, 0, 0, 0.2f}, {1, 1, 2, 1, 0, 1, 0, 0.5f}, {2, 2, 2, 2, 1, 2, 1, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        VideoSettings v = DefaultVideoSettings();
        FillVideoPreset(v, c.level);
        EXPECT_EQ(v.preset, static_cast<uint32_t>(c.level));
        EXPECT_EQ(v.lightingLevel, c.lighting);
        EXPECT_EQ(v.specularLevel, c.specular);
        EXPECT_EQ(v.terrainDetail, c.terrain);
        EXPECT_EQ(v.perPixelLighting, c.perPixel);
        EXPECT_EQ(v.shadowDetail, c.details);
        EXPECT_EQ(v.textureDetail, c.details);
        EXPECT_EQ(v.hdr, c.hdr);
        EXPECT_FLOAT_EQ(v.viewDistance, c.distance);
        EXPECT_EQ(v.textureFormat, 2u);
    }
    VideoSettings low = DefaultVideoSettings();
    FillVideoPreset(low, 0);
    EXPECT_EQ(low.width, 800u);
    VideoSettings high = DefaultVideoSettings();
    FillVideoPreset(high, 2);
    EXPECT_EQ(high.width, 1280u) << "every mode counts as working without the mode cache";
}

// Card classes and processor clocks: the recommended record.
TEST(HardwareProfile, CardAndProcessorGiveTheRecommendation) {
    struct Case {
        const char* what;
        D3DCAPS9 caps;
        uint32_t mhz;
        bool athlon;
        uint32_t gpuClass, lighting, perPixel, shadow, water, particle, hdr;
        float view, farView;
    };
    // With 95 constants a 2.0 card falls to class 1, the grade of a fixed-function card, while 96
    // are enough for the 1.1 card to reach class 2. The Athlon row is judged by 1,200 * 1.3 =
    // 1,560 MHz, which gives a far distance of 0.45 * 0.06 + 0.25 = 0.277. Slower processors lose
    // detail and distance, but the lighting level still follows the card.
    const Case cases[] = {
        {"fixed function, fast", Caps(0, 0, 0), 2600, false, 1, 1, 0, 2, 2, 2, 0, 0.7f, 0.7f},
        {"shader 3.0, fast", Caps(3, 3, 256), 2600, false, 4, 2, 1, 2, 2, 2, 1, 0.7f, 0.7f},
        {"shader 2.0 with 95 constants", Caps(2, 2, 95), 2600, false, 1, 1, 0, 2, 2, 2, 0, 0.7f, 0.7f},
        {"shader 2.0, 1,000 MHz", Caps(2, 2, 256), 1000, false, 3, 2, 1, 1, 1, 1, 1, 0.2f / 0.7f * 0.25f + 0.25f,
         0.2f / 0.7f * 0.25f},
        {"shader 2.0, 1,200 MHz Athlon (1,560)", Caps(2, 2, 256), 1200, true, 3, 2, 1, 1, 1, 1, 1, 0.5f,
         0.45f * 0.06f + 0.25f},
        {"shader 1.1 (the low preset), 2,000 MHz", Caps(1, 1, 96), 2000, false, 2, 2, 1, 0, 0, 0, 1, 0.2f, 0.2f},
        {"fixed function, 2,000 MHz", Caps(0, 0, 0), 2000, false, 1, 1, 0, 1, 1, 2, 0, 0.25f * 0.5f + 0.25f,
         0.45f * 0.5f + 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DetectHardwareProfileFrom(c.caps, c.mhz, c.athlon);
        const HardwareProfile& p = *GetHardwareProfile();
        const VideoSettings& r = p.recommended;
        EXPECT_EQ(p.gpuClass, c.gpuClass);
        // The recommendation carries 3 in every row, a number apart from the presets 0 to 2, even
        // where it was built from the low one.
        EXPECT_EQ(r.preset, 3u);
        EXPECT_EQ(r.lightingLevel, c.lighting);
        EXPECT_EQ(r.perPixelLighting, c.perPixel);
        EXPECT_EQ(r.shadowDetail, c.shadow);
        EXPECT_EQ(r.waterDetail, c.water);
        EXPECT_EQ(r.particleDetail, c.particle);
        EXPECT_EQ(r.hdr, c.hdr);
        EXPECT_NEAR(r.viewDistance, c.view, 1e-4f);
        EXPECT_NEAR(r.farViewDistance, c.farView, 1e-4f);
        EXPECT_EQ(GetCpuMhz(), c.mhz);
        // Repeats the float multiplication and the cut to a whole number, so rounding cannot make
        // the two sides differ.
        EXPECT_EQ(GetCpuSpeed(), c.athlon ? static_cast<uint32_t>(c.mhz * 1.3f) : c.mhz);
        // Scaling for the processor works on the recommended record only; the stored middle preset
        // has to keep its own lighting level.
        EXPECT_EQ(GetVideoPreset(1).lightingLevel, 1u);
    }
}

class HardwareDetectionTest : public RenderDeviceFixture {};

// A windowed device grades its card at creation: the fixed-function device
// recommends lighting level 1 (dynamic lights), whatever the processor.
TEST_F(HardwareDetectionTest, AFixedFunctionDeviceRecommendsDynamicLights) {
    Start(RecordingProfile::FixedFunction());
    const HardwareProfile* p = GetHardwareProfile();
    // Stops the test here if there is no profile, since the lines below dereference it.
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->detected);
    EXPECT_EQ(p->gpuClass, 1u);
    EXPECT_EQ(p->recommended.lightingLevel, 1u);
    EXPECT_EQ(p->recommended.perPixelLighting, 0u);
    // The clock is that of the machine running the test, so nothing more exact than a non-zero
    // value can be expected.
    EXPECT_GE(GetCpuMhz(), 1u);
    EXPECT_EQ(GetVideoSettings().lightingLevel, 0u) << "the live record keeps its defaults until a profile applies";
}

}  // namespace
