// The sample mission "tst1" gives each team a conquest goal: the headless
// log names each goal's members and, for the bots that live long enough to
// think, their command and agent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <set>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// The sample's bots per team (team 1 also has the local player).
constexpr int kBotsPerTeam = 3;

TEST(AIGoalsProcess, EachTeamsConquestGoalTakesItsBotsAndEveryBotGoesForAPost) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-aigoals-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("ai goal 0 (ConquestGoal, team 1): ", 120s)) << game.Stderr();
        ASSERT_TRUE(game.WaitFor("ai goal 1 (ConquestGoal, team 2): ", 60s)) << game.Stderr();
        ASSERT_TRUE(game.WaitFor(": command 8, agent UnitTrooperAgent", 60s)) << game.Stderr();
        // A few more mission seconds: the spawned bots think.
        ASSERT_TRUE(game.WaitFor("TimerElapse", 60s)) << game.Stderr();
        const std::string log = game.Stderr();
        // Each line starting at a key, read with its format (the last line of each goal counts).
        int members[2] = {};
        std::set<int> bots, spawnedBots;
        for (size_t at = 0; (at = log.find("ai goal ", at)) != std::string::npos; ++at) {
            int slot = 0, team = 0, n = 0;
            if (std::sscanf(log.c_str() + at, "ai goal %d (ConquestGoal, team %d): %d members", &slot, &team, &n) == 3 &&
                slot >= 0 && slot < 2)
                members[slot] = n;
        }
        for (size_t at = 0; (at = log.find("character ", at)) != std::string::npos; ++at) {
            int index = 0, team = 0, player = 0;
            if (std::sscanf(log.c_str() + at, "character %d created: team %d, player %d", &index, &team, &player) == 3 &&
                player < 0)
                bots.insert(index);
        }
        // The sample's timer kills a bot of team 2 every 2 s, often before its first think after the order:
        // team 1's bots live, each of them must take its order.
        for (size_t at = 0; (at = log.find("character ", at)) != std::string::npos; ++at) {
            int index = 0, team = 0;
            if (std::sscanf(log.c_str() + at, "character %d spawned: team %d", &index, &team) == 2 && team == 1 &&
                bots.count(index))
                spawnedBots.insert(index);
        }
        EXPECT_EQ(members[0], kBotsPerTeam) << log;
        EXPECT_EQ(members[1], kBotsPerTeam) << log;
        EXPECT_EQ(bots.size(), static_cast<size_t>(2 * kBotsPerTeam)) << log;
        EXPECT_EQ(spawnedBots.size(), static_cast<size_t>(kBotsPerTeam)) << log;
        for (int b : spawnedBots)
            EXPECT_TRUE(game.WaitFor(("character " + std::to_string(b) + ": command 8, agent UnitTrooperAgent").c_str(), 30s))
                << game.Stderr();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
