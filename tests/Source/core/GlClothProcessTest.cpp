// The real executable in a window of an X server of its own, on the GL device
// (CTest: cloth_process_under_xvfb): mission "tst1" after 10 s, with and without
// cloth ("cloth.Enable 0"): the caped trooper outside team 1's cell, its back
// to the chase camera, shows its red and gold cape. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/MissionScreenshots.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The cape's red cloth and its gold hem.
bool IsCapeColour(const uint8_t* p) {
    const bool red = p[0] > 70 && p[0] > 3 * p[1] && p[0] > 2 * p[2];
    const bool gold = p[0] > 120 && p[1] > 80 && p[2] < p[1] / 2;
    return red || gold;
}

int CapePixels(const std::vector<uint8_t>& rgb) {
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += IsCapeColour(&rgb[i]) ? 1 : 0;
    return count;
}

TEST(GlClothProcess, TheCapedTrooperShowsItsCape) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots cape = TakeMissionScreenshots("gl_cloth_on", 2, 7000, nullptr);
    ASSERT_TRUE(cape.taken) << "no screenshot\n" << cape.log;
    const MissionShots bare = TakeMissionScreenshots("gl_cloth_off", 2, 7000, "cloth.Enable 0");
    ASSERT_TRUE(bare.taken) << "no screenshot\n" << bare.log;
    ASSERT_EQ(cape.rgb[1].size(), bare.rgb[1].size());
    int differing = 0;
    for (size_t i = 0; i + 2 < cape.rgb[1].size(); i += 3)
        differing += std::abs(cape.rgb[1][i] - bare.rgb[1][i]) + std::abs(cape.rgb[1][i + 1] - bare.rgb[1][i + 1]) +
                             std::abs(cape.rgb[1][i + 2] - bare.rgb[1][i + 2]) > 48
                         ? 1
                         : 0;
    EXPECT_GE(differing, 500) << "the cape 11 m ahead";
    EXPECT_GE(CapePixels(cape.rgb[1]) - CapePixels(bare.rgb[1]), 400);
}

}  // namespace
