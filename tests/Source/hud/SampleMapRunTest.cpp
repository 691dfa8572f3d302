// The real executable, headless, on the sample mission: its layout's map and
// target kinds load (no unknown-kind line for them) and the map sets up the
// mission's level map over a finite extent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/SampleMissionRun.h"

namespace {

TEST(SampleMapRun, TheLayoutsMapAndTargetsLoadAndTheMapLogsItsLevelMap) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("sample_map_run.log", 300, &status, [](const std::string& text) {
        return text.find("HUD map \"") != std::string::npos;
    });
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    const size_t at = log.find("HUD map \"tst1_map\": level map \"tst1_map\", extent ");
    ASSERT_NE(at, std::string::npos) << log;
    float e[4] = {NAN, NAN, NAN, NAN};
    const std::string line = log.substr(at, log.find('\n', at) - at);
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("extent ") + 7, "%f %f %f %f", &e[0], &e[1], &e[2], &e[3]), 4) << line;
    for (float v : e) EXPECT_TRUE(std::isfinite(v)) << line;
    EXPECT_LT(e[0], e[2]) << line;
    EXPECT_LT(e[1], e[3]) << line;
    for (const char* name : {"\"tst1_map\" of unknown kind", "\"tst1_targets\" of unknown kind", "\"HintOnScreen\" of unknown kind"})
        EXPECT_EQ(log.find(name), std::string::npos) << name;
}

}  // namespace
