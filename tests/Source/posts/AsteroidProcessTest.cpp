// The real executable on the space test "tstspace", headless: the world's
// rock rock1 flies along x at its class's 3 to 6 m/s, and the script's fills
// of the belt region and the lane path leave the mission running.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

struct Sample {
    float x, y, z;
};

// The script's "tstspace rock1 at" lines, printed every half second.
std::vector<Sample> RockPositions(const std::string& log) {
    std::vector<Sample> out;
    for (size_t at = log.find("tstspace rock1 at"); at != std::string::npos; at = log.find("tstspace rock1 at", at + 1)) {
        Sample s{};
        if (std::sscanf(log.c_str() + at + 17, "%f %f %f", &s.x, &s.y, &s.z) == 3) out.push_back(s);
    }
    return out;
}

TEST(AsteroidProcess, TheWorldsRockDriftsAlongItsAxisAtItsClassSpeed) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission(
        "asteroid_process_run.log", 0, &status, [](const std::string& text) { return RockPositions(text).size() >= 8; },
        "1", "tstspace", "tstspace spawned");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<Sample> at = RockPositions(log);
    ASSERT_GE(at.size(), 8u) << log;
    // Six half-second steps between the second and the eighth print: 3 s.
    const float moved = at[7].x - at[1].x;
    EXPECT_GE(moved, 3.0f * 3.0f - 0.5f) << log;
    EXPECT_LE(moved, 6.0f * 3.0f + 0.5f) << log;
    EXPECT_NEAR(at[7].y, 3.0f, 1e-3f) << "it flies level";
    EXPECT_NEAR(at[7].z, 14.0f, 1e-3f);
    EXPECT_EQ(log.find("FATAL"), std::string::npos);
}

}  // namespace
