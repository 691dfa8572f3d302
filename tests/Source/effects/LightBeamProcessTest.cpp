// The real executable in a window of an X server of its own, on the GL device
// (CTest: light_beam_process_under_xvfb): the sample mission without bots, 3 s
// after the spawn. The level reads the searchlight's beam class, and the
// command posts' holograms draw their beams in the view. Skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/MissionScreenshots.h"

namespace {

// Whether the pixel is brighter in every channel by `by` than both pixels `gap` to its sides (an additive
// shaft narrower than 2 x gap).
bool InShaft(const MissionShots& s, int x, int y, int gap, int by) {
    if (x < gap || x + gap >= s.width) return false;
    const uint8_t* row = &s.rgb[0][3 * static_cast<size_t>(y) * s.width];
    for (int c = 0; c < 3; ++c)
        if (row[3 * x + c] < row[3 * (x - gap) + c] + by || row[3 * x + c] < row[3 * (x + gap) + c] + by) return false;
    return true;
}

TEST(LightBeamProcess, TheSampleMissionReadsItsBeamClassAndShowsThePostsBeams) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("light_beam", 1, 0, nullptr, "tst1", nullptr, MissionBots::kNone);
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    EXPECT_NE(s.log.find("light beam class: length 12.00, end radius 1.50"), std::string::npos) << s.log;
    // A hologram's beam: a bright upright shaft, 20 rows or more, in the upper half of the view.
    int longest = 0;
    for (int x = 0; x < s.width; ++x) {
        int run = 0;
        for (int y = 0; y < s.height / 2; ++y) {
            run = InShaft(s, x, y, 12, 25) ? run + 1 : 0;
            if (run > longest) longest = run;
        }
    }
    EXPECT_GE(longest, 20) << "a post's beam";
}

}  // namespace
