// The real executable in a window of an X server of its own, on the GL device
// (CTest: grass_dust_process_under_xvfb): the skirmish without bots, 3 s after
// the spawn at cp3. Its classes make one blade set for the six grass patches
// along the road, the particles of bunker1's motes and, once the cloud bank
// over the plateau is drawn, those of its puffs; the grass's bright blades
// stand in the lower half of the view. Skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/NameHash.h"

#include "support/MissionScreenshots.h"

namespace {

// The blades' light green (the terrain's grass is darker and greyer).
bool IsBladeGreen(const uint8_t* p) { return p[1] > 110 && p[1] > p[0] + 45 && p[1] > 2 * p[2]; }

TEST(GrassDustProcess, TheSkirmishShowsItsGrassAndMakesItsMotesAndCloudPuffs) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s =
        TakeMissionScreenshots("grass_dust", 1, 0, nullptr, "tstskirmish", nullptr, MissionBots::kNone);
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
    int green = 0;
    const std::vector<uint8_t>& rgb = s.rgb[0];
    for (int y = s.height / 2; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) green += IsBladeGreen(&rgb[3 * (static_cast<size_t>(y) * s.width + x)]);
    EXPECT_GE(green, 500) << "the grass along the road";
}

}  // namespace
