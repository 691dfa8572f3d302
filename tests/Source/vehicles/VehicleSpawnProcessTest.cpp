// The real executable on the skirmish mission "tstskirmish": the vehicle
// spawns its level places beside cp1 and cp2, bound to the posts by their
// host names, make a tst_hover each for the posts' owners, named after the
// spawn with the first free number; the script prints both 5 s in (empty, so
// neutral, or already taken by a bot of the post's side). The walker spawns on
// the other side of the posts make a tst_walker each.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

// The words of the script's "SpawnedVehicle" line for the vehicle; empty before it.
std::vector<std::string> LineOf(const std::string& log, const std::string& vehicle) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() >= 2 && words[0] == "SpawnedVehicle" && words[1] == vehicle) return words;
    }
    return {};
}

bool BothPrinted(const std::string& log) {
    for (const char* name : {"spawn11", "spawn21", "spawn31", "spawn41"})
        if (LineOf(log, name).empty()) return false;
    return true;
}

TEST(VehicleSpawnProcess, EachPostsSpawnMakesItsOwnersHoverUnderTheSpawnsName) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("vehicle_spawn_run.log", 0, &status, BothPrinted, "1", "tstskirmish",
                                             "ScriptPostLoad", 120);
    ASSERT_TRUE(BothPrinted(log)) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    for (const auto& [name, side] : {std::pair<const char*, const char*>{"spawn11", "1"}, {"spawn21", "2"},
                                     {"spawn31", "1"}, {"spawn41", "2"}}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> words = LineOf(log, name);
        ASSERT_GE(words.size(), 6u) << "made";
        EXPECT_EQ(words[2], "team");
        EXPECT_TRUE(words[3] == "0" || words[3] == side) << "neutral while empty, else its driver's side: " << words[3];
        EXPECT_GT(std::stof(words[5]), 0.0f) << "alive";
    }
}

}  // namespace
