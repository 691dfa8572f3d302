// The real executable in a window of an X server of its own, on the GL device
// (CTest: gl_process_under_xvfb). Mission "tstcell": the blue trooper stands
// in a visibility cell that the camera sees from a side without a door (no
// wall model between, the door out of view), so no pixel shows its uniform;
// with "vis.Enable 0" (SK_CONSOLE) it is drawn. Mission "tst1": the blue
// troopers stand in the cell round their post, whose door faces the camera:
// drawn. Skipped elsewhere.
#include <gtest/gtest.h>

#include "support/MissionScreenshots.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Above the lower two fifths of the window: the chase camera hangs behind the
// local player, whose own blue soldier fills the lower middle.
int UniformPixels(const MissionShots& s) {
    int count = 0;
    const size_t end = std::min(s.rgb[0].size(), size_t(s.width) * size_t(s.height * 3 / 5) * 3);
    for (size_t i = 0; i + 2 < end; i += 3) count += IsUniformBlue(&s.rgb[0][i]) ? 1 : 0;
    return count;
}

TEST(GlWindowedProcess, ACellSeenFromASideWithoutADoorHidesTheTrooperInsideUntilVisibilityIsSwitchedOff) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots on = TakeMissionScreenshots("gl_visibility_on", 1, 0, nullptr, "tstcell");
    ASSERT_TRUE(on.taken) << "no screenshot\n" << on.log;
    const MissionShots off = TakeMissionScreenshots("gl_visibility_off", 1, 0, "vis.Enable 0", "tstcell");
    ASSERT_TRUE(off.taken) << "no screenshot\n" << off.log;
    EXPECT_GE(UniformPixels(off), 300) << "the trooper 15 m ahead";
    EXPECT_LE(UniformPixels(on), 5) << "inside the cell, seen from a side without a door, it leaves no pixels";
}

TEST(GlWindowedProcess, TheSampleTroopersAreSeenThroughTheirCellsDoor) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("gl_visibility_door", 1, 0, nullptr);
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    EXPECT_GE(UniformPixels(s), 100) << "the blue team's troopers at their post";
}

}  // namespace
