// The real executable on the skirmish mission "tstskirmish": the vehicle
// spawns its level places beside cp1 and cp2, bound to the posts by their
// host names, make a tst_hover each for the posts' owners, named after the
// spawn with the first free number; the script prints both 5 s in (empty, so
// neutral, or already taken by a bot of the post's side). The walker spawns on
// the other side of the posts make a tst_walker each. The same run prints the
// placed guns: the portable one set down over the ground has settled on it,
// the defense-grid one stands, and the console linked to the gun tower shows
// the tower's health.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

// The words of the script's first line opening with `tag` and `name`; empty before it.
std::vector<std::string> LineOf(const std::string& log, const std::string& tag, const std::string& name) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() >= 2 && words[0] == tag && words[1] == name) return words;
    }
    return {};
}

// The "SpawnedVehicle" line of the vehicle.
std::vector<std::string> LineOf(const std::string& log, const std::string& vehicle) {
    return LineOf(log, "SpawnedVehicle", vehicle);
}

bool BothPrinted(const std::string& log) {
    for (const char* name : {"spawn11", "spawn21", "spawn31", "spawn41"})
        if (LineOf(log, name).empty()) return false;
    return !LineOf(log, "PlacedGun", "console1").empty();
}

// One run of the skirmish for the tests below.
const std::string& SkirmishLog() {
    static const std::string log = [] {
        int status = 0;
        return RunSampleMission("vehicle_spawn_run.log", 0, &status, BothPrinted, "1", "tstskirmish", "ScriptPostLoad",
                                120);
    }();
    return log;
}

TEST(VehicleSpawnProcess, EachPostsSpawnMakesItsOwnersHoverUnderTheSpawnsName) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    const std::string& log = SkirmishLog();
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

// Words: PlacedGun name at x y z health h max.
TEST(VehicleSpawnProcess, ThePlacedGunsStandAndTheConsoleShowsTheTowersHealth) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    const std::string& log = SkirmishLog();
    ASSERT_TRUE(BothPrinted(log)) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    std::vector<std::vector<std::string>> guns;
    for (const char* name : {"portable1", "grid1", "tower1", "console1"}) {
        guns.push_back(LineOf(log, "PlacedGun", name));
        ASSERT_EQ(guns.back().size(), 9u) << name << " is made";
    }
    const std::vector<std::string>& portable = guns[0];
    EXPECT_LT(std::stof(portable[4]), 1.0f) << "set down 2 m over the ground, it has fallen onto it";
    EXPECT_NEAR(std::stof(portable[3]), -13.0f, 0.5f) << "it fell straight down";
    EXPECT_FLOAT_EQ(std::stof(portable[8]), 400.0f) << "its class's maximum";
    EXPECT_FLOAT_EQ(std::stof(guns[1][8]), 800.0f) << "the defense-grid gun stands with its class's maximum";
    const std::vector<std::string>& tower = guns[2];
    const std::vector<std::string>& console = guns[3];
    EXPECT_EQ(console[7], tower[7]) << "the console shows the tower's health";
    EXPECT_EQ(console[8], tower[8]) << "and its maximum";
    EXPECT_FLOAT_EQ(std::stof(console[8]), 1200.0f);
}

}  // namespace
