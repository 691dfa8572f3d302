// The real executable in a window of an X server of its own, on the GL device
// (CTest: light_beam_process_under_xvfb): the sample mission and the skirmish
// without bots, 3 s after the spawn. The level reads the searchlight's beam
// class, and the command posts' holograms draw their beams in the view; the
// skirmish's sun shows its disc and glow over the valley. Skipped elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "support/MissionScreenshots.h"

namespace {

// Whether the pixel of shot `i` is brighter in every channel by `by` than both pixels `gap` to its sides (an
// additive shaft narrower than 2 x gap).
bool InShaft(const MissionShots& s, size_t i, int x, int y, int gap, int by) {
    if (x < gap || x + gap >= s.width) return false;
    const uint8_t* row = &s.rgb[i][3 * static_cast<size_t>(y) * s.width];
    for (int c = 0; c < 3; ++c)
        if (row[3 * x + c] < row[3 * (x - gap) + c] + by || row[3 * x + c] < row[3 * (x + gap) + c] + by) return false;
    return true;
}

// The longest upright run of shaft pixels in the upper half of the view in any of the shots (a hologram
// flickers, and its beam with it).
int LongestShaft(const MissionShots& s) {
    int longest = 0;
    for (size_t i = 0; i < s.rgb.size(); ++i)
        for (int x = 0; x < s.width; ++x) {
            int run = 0;
            for (int y = 0; y < s.height / 2; ++y) {
                run = InShaft(s, i, x, y, 12, 25) ? run + 1 : 0;
                if (run > longest) longest = run;
            }
        }
    return longest;
}

TEST(LightBeamProcess, TheSampleMissionReadsItsBeamClassAndShowsThePostsBeams) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("light_beam", 5, 500, nullptr, "tst1", nullptr, MissionBots::kNone);
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    EXPECT_NE(s.log.find("light beam class: length 12.00, end radius 1.50"), std::string::npos) << s.log;
    // A hologram's beam: a bright upright shaft, 20 rows or more, in the upper half of the view.
    EXPECT_GE(LongestShaft(s), 20) << "a post's beam";
}

TEST(LightBeamProcess, TheSkirmishShowsTheSunsDiscAndGlowOverTheValleyAndThePostsBeams) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const MissionShots s = TakeMissionScreenshots("sun_beams", 5, 500, nullptr, "tstskirmish", nullptr, MissionBots::kNone);
    ASSERT_TRUE(s.taken) << "no screenshot\n" << s.log;
    const uint8_t* rgb = s.rgb[0].data();
    const auto at = [&](int x, int y) { return rgb + 3 * (static_cast<size_t>(y) * s.width + x); };
    const auto grey = [&](int x, int y) { return (at(x, y)[0] + at(x, y)[1] + at(x, y)[2]) / 3.0; };
    // The disc: the white pixels of the upper half, their centre and the radius of a disc of that area.
    double cx = 0, cy = 0;
    int white = 0;
    for (int y = 0; y < s.height / 2; ++y)
        for (int x = 0; x < s.width; ++x)
            if (at(x, y)[0] >= 245 && at(x, y)[1] >= 245 && at(x, y)[2] >= 245) {
                cx += x;
                cy += y;
                ++white;
            }
    ASSERT_GE(white, 500) << "the sun's disc";
    cx /= white;
    cy /= white;
    const double r = std::sqrt(white / 3.14159);
    EXPECT_GT(cx, s.width / 2) << "low over the valley's far end, to the right of the view";
    // The glow: the sky just outside the disc, above its centre, is brighter than the sky at the far left.
    double ring = 0, far = 0;
    int ringCount = 0, farCount = 0;
    for (int y = 0; y < static_cast<int>(cy); ++y)
        for (int x = 0; x < s.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d >= r && d < 1.5 * r) {
                ring += grey(x, y);
                ++ringCount;
            } else if (x < s.width / 5) {
                far += grey(x, y);
                ++farCount;
            }
        }
    ASSERT_GT(ringCount, 0);
    ASSERT_GT(farCount, 0);
    EXPECT_GT(ring / ringCount, far / farCount + 20.0) << "the glow round the disc";
    EXPECT_GE(LongestShaft(s), 20) << "a post's beam";
}

}  // namespace
