// The real executable, headless, on the test mission "tstflyer": the script
// makes a tst_flyer on flat ground (it stands landed), seats the local
// player in it through EnterVehicle, and takes it off with
// "EntityFlyerTakeOff": it climbs above its take-off height and, once in
// the air with the throttle left alone, covers ground at its cruise speed
// (30 m/s: 15 m between the script's half-second prints).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

struct Point {
    float x, y, z;
};

// The script's "tstflyer at" lines after `from`, in order.
std::vector<Point> FlyerPositions(const std::string& log, size_t from = 0) {
    std::vector<Point> out;
    for (size_t at = log.find("tstflyer at", from); at != std::string::npos; at = log.find("tstflyer at", at + 1)) {
        Point p{};
        if (std::sscanf(log.c_str() + at + 11, "%f %f %f", &p.x, &p.y, &p.z) == 3) out.push_back(p);
    }
    return out;
}

TEST(FlyerProcess, TheScriptsFlyerStandsTakesThePlayerTakesOffAndFliesAtCruiseSpeed) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission(
        "flyer_process_run.log", 0, &status,
        [](const std::string& text) {
            const size_t lift = text.find("tstflyer take-off");
            return lift != std::string::npos && FlyerPositions(text, lift).size() >= 30;
        },
        "1", "tstflyer", "tstflyer spawned", 90);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(HasLine(log, {"tstflyer made", "true"})) << log;
    EXPECT_TRUE(HasLine(log, {"tstflyer entered", "true"})) << "EnterVehicle seats the player\n" << log;
    const size_t lift = log.find("tstflyer take-off");
    ASSERT_NE(lift, std::string::npos) << log;
    const std::vector<Point> before = FlyerPositions(log.substr(0, lift));
    ASSERT_GE(before.size(), 3u) << log;
    for (const Point& p : before) {
        EXPECT_NEAR(p.y, before.front().y, 1e-3f) << "landed: it stays where it stands";
        EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    }
    const std::vector<Point> after = FlyerPositions(log, lift);
    ASSERT_GE(after.size(), 30u) << log;
    float top = -1e9f;
    for (const Point& p : after) top = std::fmax(top, p.y);
    EXPECT_GT(top - before.back().y, 5.0f) << "above its take-off height of 5\n" << log;
    // The last prints: in the air, sped up (8 m/s²) to its cruise speed.
    for (size_t i = after.size() - 4; i + 1 < after.size(); ++i) {
        const float dx = after[i + 1].x - after[i].x, dz = after[i + 1].z - after[i].z;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 15.0f, 2.0f) << i << "\n" << log;
    }
    EXPECT_EQ(log.find("FATAL"), std::string::npos);
}

}  // namespace
