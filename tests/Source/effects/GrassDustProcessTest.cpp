// The real executable in a window of an X server of its own, on the GL device
// (CTest: grass_dust_process_under_xvfb): the skirmish without bots, 3 s after
// the spawn at cp3. Its classes make one blade set for the six grass patches
// along the road, the particles of bunker1's motes and, once the cloud banks
// are drawn, those of their puffs; the grass's bright blades stand in the
// lower half of the view and the bank over the valley's middle spreads its
// white puffs over the sky left of the sun. Skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/NameHash.h"

#include "support/MissionScreenshots.h"

namespace {

// The blades' light green (the terrain's grass is darker and greyer).
bool IsBladeGreen(const uint8_t* p) { return p[1] > 110 && p[1] > p[0] + 45 && p[1] > 2 * p[2]; }
// The puffs' white over the sky (the sky's light blue has 45 or more of blue over red).
bool IsCloudWhite(const uint8_t* p) { return p[0] > 195 && p[2] >= p[0] && p[2] - p[0] < 35; }

TEST(GrassDustProcess, TheSkirmishShowsItsGrassAndMakesItsMotesAndCloudPuffs) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Three shots a second and a half apart, the first 3 s after the spawn (a loaded machine may still show the
    // spawn's camera move in it).
    const MissionShots s =
        TakeMissionScreenshots("grass_dust", 3, 1500, nullptr, "tstskirmish", nullptr, MissionBots::kNone);
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    EXPECT_NE(s.log.find("grass patch class 0x"), std::string::npos) << s.log;
    EXPECT_NE(s.log.find(": 600 blades"), std::string::npos);
    char motes[64];
    std::snprintf(motes, sizeof motes, "dust class 0x%08X: 60 particles", HashName("tst_motes"));
    EXPECT_NE(s.log.find(motes), std::string::npos) << "the motes of bunker1";
    // The cloud bank's sphere reaches into the view: its members become ready when it is first drawn.
    char puffs[64];
    std::snprintf(puffs, sizeof puffs, "dust class 0x%08X: 14 particles", HashName("tst_cloud_puff"));
    EXPECT_NE(s.log.find(puffs), std::string::npos) << "the cloud bank over the plateau";
    // Grass: the lower half. Clouds: the top 30 % of the view, left of the sun's glare in its right 30 %.
    int bestGreen = 0, bestClouds = 0;
    bool both = false;
    for (const std::vector<uint8_t>& rgb : s.rgb) {
        int green = 0, clouds = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * s.width + x)];
                if (y >= s.height / 2) green += IsBladeGreen(p);
                else if (10 * y < 3 * s.height && 10 * x < 7 * s.width) clouds += IsCloudWhite(p);
            }
        bestGreen = std::max(bestGreen, green);
        bestClouds = std::max(bestClouds, clouds);
        both = both || (green >= 500 && clouds >= 2000);
    }
    EXPECT_TRUE(both) << "one view shows the grass along the road (" << bestGreen << " of 500 pixels at best) and "
                      << "the cloud bank (" << bestClouds << " of 2000 at best)";
}

}  // namespace
