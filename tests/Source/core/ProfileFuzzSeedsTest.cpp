// Seed inputs of the "profile" fuzz target (a stored profile record repaired
// as a loaded one, see tests/fuzz/profile.cpp) for the video group: a sound
// record with extreme display modes and levels, one with colour curves and
// distances that are not finite, and one whose guard and must-be-zero area
// are set (the group is reset).
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/profile/seed-video-*.bin; otherwise it checks that
// the committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "Source/core/PlayerProfile.h"
#include "support/FuzzSeedFiles.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

PlayerProfile Named() {
    PlayerProfile p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.Reset(u"tst_trooper");
    p.ResetPcOptions();
    return p;
}

std::vector<uint8_t> Bytes(PlayerProfile p) {
    p.UpdateChecksum();
    std::vector<uint8_t> bytes(sizeof p);
    std::memcpy(bytes.data(), static_cast<const void*>(&p), sizeof p);
    return bytes;
}

std::vector<FuzzSeed> MakeSeeds() {
    std::vector<FuzzSeed> seeds;
    PlayerProfile modes = Named();
    modes.screenWidth = 65535;
    modes.screenHeight = 1;
    modes.windowed = 7;
    modes.vsync = 200;
    modes.multisampleType = 0xFFFFFFFFu;
    modes.multisampleQuality = 1u << 31;
    modes.video.width = 0;
    modes.video.height = 0xFFFFFFFFu;
    modes.video.preset = 200;
    modes.video.lightingLevel = 9;
    modes.video.textureFormat = modes.video.textureDetail = modes.video.waterDetail = 0xFFFFFFFFu;
    modes.video.particleDetail = modes.video.shadowDetail = modes.video.specularLevel = modes.video.terrainDetail = 3;
    modes.video.hdr = modes.video.postEffects = modes.video.sceneCopy = modes.video.perPixelLighting = 255;
    seeds.push_back({"profile", "seed-video-modes.bin", Bytes(modes)});

    PlayerProfile curves = Named();
    curves.video.colorCurve1 = std::numeric_limits<float>::quiet_NaN();
    curves.video.colorCurve0 = -std::numeric_limits<float>::infinity();
    curves.video.viewDistance = std::numeric_limits<float>::infinity();
    curves.video.farViewDistance = -0.5f;
    curves.reticuleAlpha = std::numeric_limits<float>::quiet_NaN();
    seeds.push_back({"profile", "seed-video-curves.bin", Bytes(curves)});

    PlayerProfile damaged = Named();
    damaged.video.preset = 2;
    damaged.guard100C = 0x100C;
    damaged.pcZero[0] = 1;
    damaged.pcZero[sizeof damaged.pcZero - 1] = 0x80;
    seeds.push_back({"profile", "seed-video-damaged.bin", Bytes(damaged)});
    return seeds;
}

TEST(ProfileFuzzSeeds, TheVideoGroupSeedsMatchTheirWriter) { CheckFuzzSeedFiles(MakeSeeds()); }

// What the target checks holds for the seeds: the group comes back in range.
TEST(ProfileFuzzSeeds, ALoadedVideoGroupIsRepaired) {
    for (const FuzzSeed& s : MakeSeeds()) {
        SCOPED_TRACE(s.file);
        PlayerProfile p;
        std::memcpy(static_cast<void*>(&p), s.bytes.data(), sizeof p);
        p.Validate();
        EXPECT_EQ(p.guard100C, 0u);
        for (uint8_t b : p.pcZero) EXPECT_EQ(b, 0);
        for (float f : {p.video.colorCurve0, p.video.colorCurve1}) EXPECT_TRUE(f >= 0.2f && f <= 0.8f) << f;
        for (float f : {p.video.viewDistance, p.video.farViewDistance, p.reticuleAlpha})
            EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
        EXPECT_TRUE(p.IsChecksumIntact());
    }
}

}  // namespace
