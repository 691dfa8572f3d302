// The executable runs the sample mission headless: the script's timer bursts
// barrel1 two seconds in, its blast the barrel beside it, and the barrels'
// pieces (three chunk kinds each) bounce and come to rest on the ground by
// them, as the "debris at rest" lines of the log show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

struct Rest {
    int cluster, slot;
    float x, y, z;
};

std::vector<Rest> RestLines(const std::string& log) {
    std::vector<Rest> out;
    const std::string key = "debris at rest: ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        Rest r{};
        if (std::sscanf(log.c_str() + at + key.size(), "cluster %d slot %d at (%f, %f, %f)", &r.cluster, &r.slot, &r.x,
                        &r.y, &r.z) == 5)
            out.push_back(r);
    }
    return out;
}

TEST(DebrisRun, TheBurstBarrelsPiecesComeToRestOnTheGroundBesideThem) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("debris_run.log", 200, &status, [](const std::string& text) {
        return RestLines(text).size() >= 3;
    }, "1", "tst1", "ScriptPostLoad", 120);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    const std::vector<Rest> rests = RestLines(log);
    ASSERT_GE(rests.size(), 3u) << log;
    for (const Rest& r : rests) {
        // barrel1 stands at (3, 0, 18) on the valley floor.
        EXPECT_LT(std::hypot(r.x - 3.0f, r.z - 18.0f), 12.0f) << r.x << " " << r.z;
        // The centre of the piece's body, the valley floor at 0 (the pieces are under 0.5 m across).
        EXPECT_GT(r.y, -0.1f) << "not through the ground";
        EXPECT_LT(r.y, 0.6f) << "not in the air";
        EXPECT_GE(r.cluster, 0);
        EXPECT_LT(r.cluster, 8);
        EXPECT_LT(r.slot, 10);
    }
}

}  // namespace
