// The sample mission "tst1" plans its bots' ways: at the verbose log level
// every path handed to a unit is written, and the paths of both teams keep
// clear of the world's barriers (the pond and the plateau's drop).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Starts the game as a child process and judges its path planning purely from what it writes to
// stderr. A first loop polls the log until both teams have been handed a path or the time runs
// out. A second pass over the last log snapshot parses the point lists and tests each leg against
// kBarriers with Crosses. The wording of the two log lines, "character N created" and "path for
// character N", is therefore a contract between game and test.
struct Box {
    float x, z, hx, hz;
};
// The barriers of data/worlds/tst1.wld.
constexpr Box kBarriers[] = {{-45.0f, 55.0f, 11.0f, 11.0f}, {55.0f, -45.0f, 16.0f, 16.0f}};

// Whether the segment passes through the box's inside (x/z, slab test).
bool Crosses(float ax, float az, float bx, float bz, const Box& b) {
    // The part of the segment still inside the slabs looked at so far, as fractions of its length.
    // From (-45, 80) to (-45, 30) against the first barrier, the z slab 44..66 narrows it to
    // 0.28..0.72, so the leg crosses.
    float t0 = 0.0f, t1 = 1.0f;
    const float d[2] = {bx - ax, bz - az}, a[2] = {ax, az}, lo[2] = {b.x - b.hx, b.z - b.hz},
                hi[2] = {b.x + b.hx, b.z + b.hz};
    for (int i = 0; i < 2; ++i) {
        // A leg parallel to this slab would divide by zero. It is either outside for its whole
        // length, with the face itself counted as outside, or this axis sets no limit.
        if (d[i] == 0.0f) {
            if (a[i] <= lo[i] || a[i] >= hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
    }
    // Strict, so a leg that merely touches a corner is clear.
    return t0 < t1;
}

TEST(PathPlannerProcess, BotsOfBothTeamsGetPathsThatKeepClearOfTheBarriers) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char dir[] = "/tmp/sk-paths-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=0"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("path for character ", 120s)) << game.Stderr();
        // Team 2's bots die to the sample's timer every 2 s; some live to plan.
        std::string log;
        std::map<int, int> teamOf;
        std::set<int> teams;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        // Every pass rescans the whole log; refilling the map and the set with the same entries
        // does no harm.
        while (teams.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(500ms);
            log = game.Stderr();
            // This also hits the "character " inside the path lines, but there sscanf stops before
            // "created" and returns less than 3.
            for (size_t at = 0; (at = log.find("character ", at)) != std::string::npos; ++at) {
                int index = 0, team = 0, player = 0;
                if (std::sscanf(log.c_str() + at, "character %d created: team %d, player %d", &index, &team,
                                &player) == 3)
                    teamOf[index] = team;
            }
            for (size_t at = 0; (at = log.find("path for character ", at)) != std::string::npos; ++at) {
                int index = 0;
                if (std::sscanf(log.c_str() + at, "path for character %d", &index) == 1 && teamOf.count(index))
                    teams.insert(teamOf[index]);
            }
        }
        // Counted afresh, so that the final check rests on the lines whose points were really
        // parsed.
        teams.clear();
        int paths = 0;
        for (size_t at = 0; (at = log.find("path for character ", at)) != std::string::npos; ++at) {
            const size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
            int index = 0, count = 0, used = 0;
            // %n is not part of sscanf's return value, hence 2. A line ending in "none" has no
            // count and is skipped here.
            if (std::sscanf(line.c_str(), "path for character %d: %d points:%n", &index, &count, &used) != 2) continue;
            ++paths;
            if (teamOf.count(index)) teams.insert(teamOf[index]);
            std::vector<float> xz;
            const char* p = line.c_str() + used;
            float x = 0.0f, z = 0.0f;
            int n = 0;
            while (std::sscanf(p, " %f %f%n", &x, &z, &n) == 2) {
                xz.push_back(x);
                xz.push_back(z);
                p += n;
                if (*p == ';') ++p;
            }
            // Compares the numbers read with the count the line announces, so a list that stops
            // parsing halfway fails instead of passing with fewer legs.
            ASSERT_EQ(xz.size(), static_cast<size_t>(2 * count)) << line;
            // Three points give six floats and the legs at i = 0 and 2; a single point gives none.
            for (size_t i = 0; i + 3 < xz.size(); i += 2)
                for (const Box& b : kBarriers) EXPECT_FALSE(Crosses(xz[i], xz[i + 1], xz[i + 2], xz[i + 3], b)) << line;
        }
        EXPECT_GT(paths, 0) << log;
        EXPECT_TRUE(teams.count(1) && teams.count(2)) << "paths of both teams\n" << log;
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    // The inner block has already ended the game object's life. The error_code overload keeps a
    // failed removal from failing the test.
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
