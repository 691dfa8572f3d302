// The real executable on the sample mission in a window of an X server of its
// own, on the GL device (CTest: gl_process_under_xvfb): the blue troopers
// stand in the sample's visibility cell round their post, and the camera sees
// the cell from a side without a door (no wall model between, the door out of
// view), so no pixel shows their uniform; with "vis.Enable 0" (SK_CONSOLE)
// they are drawn. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/MissionScreenshots.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

int UniformPixels(const MissionShots& s) {
    int count = 0;
    for (size_t i = 0; i + 2 < s.rgb[0].size(); i += 3) count += IsUniformBlue(&s.rgb[0][i]) ? 1 : 0;
    return count;
}

TEST(GlWindowedProcess, TroopersInsideTheSampleCellAreHiddenUntilVisibilityIsSwitchedOff) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots on = TakeMissionScreenshots("gl_visibility_on", 1, 0, nullptr);
    ASSERT_TRUE(on.taken) << "no screenshot\n" << on.log;
    const MissionShots off = TakeMissionScreenshots("gl_visibility_off", 1, 0, "vis.Enable 0");
    ASSERT_TRUE(off.taken) << "no screenshot\n" << off.log;
    EXPECT_GE(UniformPixels(off), 100) << "the three troopers of the blue team at their post";
    EXPECT_LE(UniformPixels(on), 5) << "inside the cell, seen from a side without a door, they leave no pixels";
}

}  // namespace
