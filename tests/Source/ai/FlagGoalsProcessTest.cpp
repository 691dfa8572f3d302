// The sample mission "tstctf" gives each side a flag offence goal: headless,
// a bot of team 1 walks to team 2's flag and takes it before the mission
// clock's 90th second.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Runs the game binary as a child process and judges it by its log alone. The test waits for the
// mission's 90 s line, cuts the log there, gathers the characters created with a negative player
// number, and looks for a pickup of team 2's flag by one of them before the cut. The game must
// also exit with 0 after SIGTERM.
TEST(FlagGoalsProcess, ATeam1BotTakesTeam2sFlagWithin90s) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tstctf.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/sk-flaggoals-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstctf"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("tstctf: 90 s", 600s)) << game.Stderr();
        const std::string log = game.Stderr();
        const std::string upTo90 = log.substr(0, log.find("tstctf: 90 s"));
        EXPECT_NE(upTo90.find("agent UnitCTFOffenseAgent"), std::string::npos) << log;
        std::set<int> bots;
        for (size_t at = 0; (at = log.find("character ", at)) != std::string::npos; ++at) {
            int index = 0, team = 0, player = 0;
            if (std::sscanf(log.c_str() + at, "character %d created: team %d, player %d", &index, &team, &player) == 3 &&
                player < 0)
                bots.insert(index);
        }
        bool taken = false;
        // The fields are the flag's team, the carrier's index and a second team: 2, 5, 1 counts if
        // character 5 is in bots, while 2, 5, 2 does not.
        for (size_t at = 0; (at = upTo90.find("FlagPickUp", at)) != std::string::npos; ++at) {
            int flagTeam = 0, carrier = -1, team = 0;
            if (std::sscanf(upTo90.c_str() + at, "FlagPickUp\tteam\t%d\tcarrier\t%d\tteam\t%d", &flagTeam, &carrier,
                            &team) == 3 &&
                flagTeam == 2 && team == 1 && bots.count(carrier) != 0)
                taken = true;
        }
        EXPECT_TRUE(taken) << log;
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
