// The executable runs the sample mission headless: the crate lift beside
// bunker2 is played from the start by its group and rises 10 m straight up
// and sinks again, as the mission script's "lift at" lines show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

struct Point {
    float x, y, z;
};

std::vector<Point> LiftPositions(const std::string& log) {
    std::vector<Point> out;
    for (size_t at = log.find("lift at"); at != std::string::npos; at = log.find("lift at", at + 1)) {
        Point p{};
        if (std::sscanf(log.c_str() + at + 7, "%f %f %f", &p.x, &p.y, &p.z) == 3) out.push_back(p);
    }
    return out;
}

TEST(LevelAnimationRun, TheSampleLiftRisesTenMetresAndComesDownAgain) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    // Nine seconds of lines: a whole 8 s loop of the lift.
    const std::string log = RunSampleMission("level_animation_run.log", 200, &status, [](const std::string& text) {
        return LiftPositions(text).size() >= 10;
    }, "1", "tst1", "ScriptPostLoad", 120);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    const std::vector<Point> at = LiftPositions(log);
    ASSERT_GE(at.size(), 10u) << log;
    float low = at[0].y, high = at[0].y;
    for (const Point& p : at) {
        EXPECT_NEAR(p.x, -26.0f, 1e-3f);
        EXPECT_NEAR(p.z, -40.0f, 1e-3f);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(high - low, 10.0f, 0.05f) << "the top of its track, held 2 s, is seen";
    EXPECT_NEAR(low, at[0].y, 1e-3f) << "where it was placed is its lowest";
    // It came down after the top.
    const auto top = std::find_if(at.begin(), at.end(), [&](const Point& p) { return p.y > high - 0.05f; });
    EXPECT_TRUE(std::any_of(top, at.end(), [&](const Point& p) { return p.y < high - 1.0f; })) << log;
}

}  // namespace
