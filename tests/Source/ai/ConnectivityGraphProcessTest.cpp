// The sample mission "tst1" sends its bots over the level's connectivity
// graph: the load reports the graph, and at the verbose log level every leg
// a bot is given names its hub and waypoint, which lies inside that hub of
// data/graphs/tst1.graph; bots of both teams travel it, and as they meet they
// see enemies within their vision range.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Runs the game as a child process and judges it purely by its stderr text, compared with hub
// circles parsed from the graph file. The test waits for a first leg, then keeps re-reading the
// growing log until two teams have both a leg and a sighting, or 120 s have passed. Running out of
// time does not fail by itself; the expectations after the loop do that, on the last log text
// read.
struct Hub {
    float x, z, radius;
};

// The hubs of the sample's graph file, in order.
std::vector<Hub> SampleHubs() {
    std::ifstream in(std::string(SK_SOURCE_DIR) + "/data/graphs/tst1.graph");
    std::vector<Hub> hubs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name;
        float x = 0, y = 0, z = 0, r = 0;
        // A hub's position in the vector is the number the log uses for it, so file order must be
        // kept. The height y is read just to reach z and the radius: "hub a 10 2 30 5" becomes
        // {10, 30, 5}.
        if (words >> kind >> name >> x >> y >> z >> r && kind == "hub") hubs.push_back({x, z, r});
    }
    return hubs;
}

TEST(ConnectivityGraphProcess, BotsOfBothTeamsTravelTheSampleGraphHubByHub) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    const std::vector<Hub> hubs = SampleHubs();
    // Fatal, because the leg check below indexes this vector with numbers up to 23.
    ASSERT_EQ(hubs.size(), 24u);
    char dir[] = "/tmp/sk-graph-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        // The inner block destroys the process object before its directory is removed.
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=0"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("graph leg for character ", 120s)) << game.Stderr();
        std::string log;
        std::map<int, int> teamOf;
        std::set<int> teams;
        std::set<int> seeingTeams;
        std::string badSighting;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while ((teams.size() < 2 || seeingTeams.size() < 2) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(500ms);
            log = game.Stderr();
            // Teams are gathered before legs and sightings are parsed, since both look up teamOf.
            // The search text also matches inside other lines, where sscanf converts fewer than
            // three values and the match is skipped.
            for (size_t at = 0; (at = log.find("character ", at)) != std::string::npos; ++at) {
                int index = 0, team = 0, player = 0;
                if (std::sscanf(log.c_str() + at, "character %d created: team %d, player %d", &index, &team,
                                &player) == 3)
                    teamOf[index] = team;
            }
            for (size_t at = 0; (at = log.find("graph leg for character ", at)) != std::string::npos; ++at) {
                int index = 0;
                // The count test keeps teamOf[index] from inserting an unknown character as team
                // 0.
                if (std::sscanf(log.c_str() + at, "graph leg for character %d", &index) == 1 && teamOf.count(index))
                    teams.insert(teamOf[index]);
            }
            // "character 12 sees character 40 at 35.2 m": a bot sees an enemy (a bot, or a placed soldier of
            // no character: -1) within a soldier's range of soldiers.
            seeingTeams.clear();
            for (size_t at = 0; (at = log.find(" sees character ", at)) != std::string::npos; ++at) {
                // The match starts after the viewer's number, so searching backwards finds the
                // viewer's "character " and not the seen one's.
                const size_t start = log.rfind("character ", at);
                int viewer = -1, seen = -1;
                float metres = 0.0f;
                if (start == std::string::npos ||
                    std::sscanf(log.c_str() + start, "character %d sees character %d at %f m", &viewer, &seen,
                                &metres) != 3 ||
                    !teamOf.count(viewer))
                    continue;
                // A seen character with no known team counts as no enemy, so it is reported as a
                // bad sighting.
                const bool enemy = seen < 0 || (teamOf.count(seen) && teamOf[seen] != teamOf[viewer]);
                if (!enemy || !(metres > 0.0f && metres < 80.0f))
                    badSighting = log.substr(start, log.find('\n', start) - start);
                else
                    seeingTeams.insert(teamOf[viewer]);
            }
        }
        // The loop settles for two different team numbers; here they must be 1 and 2.
        EXPECT_TRUE(seeingTeams.count(1) && seeingTeams.count(2)) << "bots of both teams see enemies\n" << log;
        EXPECT_EQ(badSighting, "") << "a friend, or out of range";
        EXPECT_NE(log.find("planning graph: 24 hubs, 38 arcs, size mask 0x1"), std::string::npos) << log;
        EXPECT_TRUE(teams.count(1) && teams.count(2)) << "legs of both teams\n" << log;
        int legs = 0;
        for (size_t at = 0; (at = log.find("graph leg for character ", at)) != std::string::npos; ++at) {
            int index = 0, hub = -1;
            float x = 0.0f, z = 0.0f;
            if (std::sscanf(log.c_str() + at, "graph leg for character %d: hub %d (%f %f)", &index, &hub, &x, &z) != 4)
                continue;
            ++legs;
            ASSERT_GE(hub, 0);
            ASSERT_LT(hub, 24);
            const Hub& h = hubs[static_cast<size_t>(hub)];
            // Flat distance with a little slack: a hub of radius 5 accepts waypoints up to 5.08
            // from its centre.
            EXPECT_LE(std::hypot(x - h.x, z - h.z), h.radius + 0.08f)
                << "the waypoint of character " << index << " lies inside hub " << hub;
        }
        // Without this, a log with no parsable legs would pass the loop above unchecked.
        EXPECT_GT(legs, 4);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
