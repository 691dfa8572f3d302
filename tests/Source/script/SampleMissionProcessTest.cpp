// The sample mission "tst1" through the game executable: its script sets up
// both sides (team 1's sapper kept for its player), a timer kills a bot of team 2 every two seconds and every death
// costs its side a reinforcement, until team 2 has none left and loses (its garrison bonus refills it once); the
// garrison mission "tstbonus".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/Source/core/GameProcess.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

namespace {

using namespace std::chrono_literals;

// The stand-in network's log line of a voice-over to one team.
std::string VoiceOverLine(const char* name, uint32_t mask) {
    char line[96];
    std::snprintf(line, sizeof(line), "voice-over %08x to teams 0x%08x", HashName(name), mask);
    return line;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(SampleMissionProcess, TimerKillsRunTeamTwoOutOfReinforcementsAndItLosesWithinAMinute) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tst1-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("team    2    is out of reinforcements", 180s)) << game.Stderr();
        const std::string log = game.Stderr();
        // Each side's trooper class is the first on its team; team 1 offers the scout and the sapper, whose one
        // place no bot takes: it is kept for the side's player.
        EXPECT_NE(log.find("unit class    0    0"), std::string::npos) << log;
        EXPECT_NE(log.find("unit class    1\n"), std::string::npos) << log;
        EXPECT_NE(log.find("unit class    2\n"), std::string::npos) << log;
        EXPECT_GT(Count(log, "spawned: team 1, class "), 0u) << log;
        EXPECT_EQ(Count(log, "spawned: team 1, class 2"), 0u) << log;
        EXPECT_NE(log.find("team    2    reinforcements    11"), std::string::npos) << log;
        // The garrison: at 2 of 12 left team 2 gets 2 more, once (the deaths print 3 and 2 twice each).
        EXPECT_EQ(Count(log, "team    2    reinforcements    3\n"), 2u) << log;
        EXPECT_EQ(Count(log, "team    2    reinforcements    2\n"), 2u) << log;
        EXPECT_EQ(Count(log, VoiceOverLine("team_bonus_garrison_us_ulm", 0x4u)), 1u) << log;
        EXPECT_EQ(Count(log, VoiceOverLine("team_bonus_garrison_them_oru", 0x2u)), 1u) << log;
        EXPECT_EQ(Count(log, VoiceOverLine("team_bonus_garrison_used_by_us_ulm", 0x4u)), 1u) << log;
        // The timer elapses every 2 s of mission time: fewer than 30 times is within a minute.
        EXPECT_GT(Count(log, "TimerElapse"), 0u) << log;
        EXPECT_LT(Count(log, "TimerElapse"), 30u) << log;
        // Team 1's two objectives, the first active; the welcome to team 1; the clock; the script's crate.
        EXPECT_EQ(Count(log, "added for team 1"), 2u) << log;
        EXPECT_NE(log.find("state 2"), std::string::npos) << log;
        EXPECT_NE(log.find("to teams 0x00000002"), std::string::npos) << log;
        EXPECT_NE(log.find("mission clock    tst1_clock    600"), std::string::npos) << log;
        EXPECT_NE(log.find("crate    tst1_crate    tst_crate_supply    true"), std::string::npos) << log;
        EXPECT_NE(log.find("crate at    5    0    7"), std::string::npos) << log;
        EXPECT_NE(log.find("for teams 0x00000002"), std::string::npos) << log;   // the marker on cp3
        EXPECT_NE(log.find("crate deleted    nil"), std::string::npos) << log;
        // "MissionDefeat"(2): every side but 2 wins; the list has no next mission.
        ASSERT_TRUE(game.WaitFor("mission over: winner mask 0xFFFFFFFB", 60s)) << game.Stderr();
        ASSERT_TRUE(game.WaitFor("no next mission: back to the shell", 60s)) << game.Stderr();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Team 2's two robot units, made by the script through CreateEntity, hover at rest over the valley floor at the
// height their spring holds them (1.2 m, a little over it with gravity): the same height 1.5 and 2.5 s in.
TEST(SampleMissionProcess, TeamTwosRobotUnitsRestAtTheirHoverHeight) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tst1-robots-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("robot    tst1_automek2    tst_automek    2", 120s)) << game.Stderr();
        ASSERT_TRUE(game.WaitFor("robot still at", 120s)) << game.Stderr();
        // Both lines whole: three numbers after each.
        float y[2] = {}, x = 0.0f, z = 0.0f;
        std::string log;
        for (int tries = 0; tries < 100; ++tries) {
            log = game.Stderr();
            const size_t first = log.find("robot at"), second = log.find("robot still at");
            if (first != std::string::npos && std::sscanf(log.c_str() + first, "robot at %f %f %f", &x, &y[0], &z) == 3 &&
                std::sscanf(log.c_str() + second, "robot still at %f %f %f", &x, &y[1], &z) == 3 &&
                log.find('\n', second) != std::string::npos)
                break;
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_NEAR(y[0], 1.3f, 0.15f) << log;
        EXPECT_NEAR(y[1], y[0], 0.02f) << "at rest";
        EXPECT_NEAR(z, 76.0f, 0.5f);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Team 2's two rolling robots, made by the script through CreateEntity from their class, stand on the valley floor
// where they were placed 1 m over it: 2.5 s in, they have landed on their feet and not fallen through.
TEST(SampleMissionProcess, TeamTwosRollingRobotsStandOnTheValleyFloor) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tst1-rollers-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("rolling robot    tst1_rollgard2    tst_rollgard    2", 120s)) << game.Stderr();
        ASSERT_TRUE(game.WaitFor("rolling robot at", 120s)) << game.Stderr();
        float x = 0.0f, y = 100.0f, z = 0.0f;
        std::string log;
        for (int tries = 0; tries < 100; ++tries) {
            log = game.Stderr();
            const size_t at = log.find("rolling robot at");
            if (at != std::string::npos && std::sscanf(log.c_str() + at, "rolling robot at %f %f %f", &x, &y, &z) == 3 &&
                log.find('\n', at) != std::string::npos)
                break;
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_NEAR(y, 0.0f, 0.3f) << log;
        EXPECT_NEAR(x, -2.0f, 0.5f);
        EXPECT_NEAR(z, 74.0f, 0.5f);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// The pilotless path flyer pathflyer1 loops round the valley on tst1_flight from the mission's start: sampled each
// second (the script's lines), it flies at least 50 m between 5 s and 25 s and keeps above 30 m.
TEST(SampleMissionProcess, ThePathFlyerLoopsRoundTheValleyHighUp) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tst1-flight-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        std::vector<Vector3> at;
        std::string log;
        for (int tries = 0; tries < 1800 && at.size() < 26; ++tries) {
            log = game.Stderr();
            at.clear();
            for (size_t p = log.find("pathflyer1 at"); p != std::string::npos; p = log.find("pathflyer1 at", p + 1)) {
                Vector3 v;
                if (log.find('\n', p) != std::string::npos &&
                    std::sscanf(log.c_str() + p, "pathflyer1 at %f %f %f", &v.x, &v.y, &v.z) == 3)
                    at.push_back(v);
            }
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_GE(at.size(), 26u) << log;
        float covered = 0.0f, lowest = 1e9f;
        for (size_t i = 4; i < 25; ++i) {
            lowest = std::min(lowest, at[i].y);
            const Vector3 step = at[i] - at[i - 1];
            if (i > 4) covered += D3DXVec3Length(&step);
        }
        const Vector3 apart = at[24] - at[4];
        EXPECT_GE(covered, 50.0f) << log;
        EXPECT_GE(D3DXVec3Length(&apart), 50.0f) << "not back where it was";
        EXPECT_GT(lowest, 30.0f);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// "tstbonus": team 1 holds the garrison; both sides fall from 100 to 20: team 1 rises to 40 once, a later drop to 10
// stays 10; team 2 stays at 20.
TEST(SampleMissionProcess, TheGarrisonRaisesTeamOneOnceAndTeamTwoNever) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tstbonus-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstbonus"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("tstbonus: stage 4", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        for (const char* line : {"tstbonus: stage 1 team 1 100 team 2 100", "tstbonus: dropped team 1 20 team 2 20",
                                 "tstbonus: stage 2 team 1 40 team 2 20", "tstbonus: stage 3 team 1 10 team 2 20",
                                 "tstbonus: stage 4 team 1 10 team 2 20"})
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_EQ(Count(log, VoiceOverLine("team_bonus_garrison_used_by_us_oru", 0x2u)), 1u) << log;
        EXPECT_EQ(Count(log, VoiceOverLine("team_bonus_garrison_used_by_them_ulm", 0x4u)), 1u) << log;
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// The general script functions as the executable answers them, in the line the sample mission "tstcell" prints.
TEST(SampleMissionProcess, TheGeneralScriptFunctionsAnswerInTheCellMissionsLine) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tstcell.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tstcell-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstcell"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        const char* line = "general functions: 01:02:05, 00:59, @, A, 9, false 'ifs.gsprofile.badchars', "
                           "false 'gamespy.errors.nick_nonumber', false 'ifs.gsprofile.bademail', true '', "
                           "ABC1, abcd, 0, 1, false, true, false, false, true";
        EXPECT_TRUE(game.WaitFor(line, 120s))
            << game.Stderr();
    }
    std::filesystem::remove_all(dir);
}

// The sound functions as the executable answers them on the software output, in the line "tstsound" prints:
// no shell music, no result for channel 0 or for a missing or refused stream file, six volumes with 10 fifth,
// output type 1, speaker mode 1 after mode 9, effects version 0.
TEST(SampleMissionProcess, TheSoundFunctionsAnswerInTheSoundMissionsLine) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-tstsound-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+fixedrate", "30", "tstsound"}, dir,
                         {"SK_LOG_LEVEL=1", "SDL_AUDIODRIVER=disk", std::string("SDL_DISKAUDIOFILE=") + dir + "/audio.raw"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("sound functions: ", 120s)) << game.Stderr();
        std::this_thread::sleep_for(500ms);   // the rest of the line
        const std::string log = game.Stderr();
        const size_t at = log.find("sound functions: ");
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_EQ(line.rfind("sound functions: 0, , , , ", 0), 0u) << line;
        EXPECT_NE(line.find(" 10 "), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 9), ", 1, 1, 0") << line;
        // The volumes: six numbers, the fifth 10.
        const size_t from = std::string("sound functions: 0, , , , ").size();
        const std::string volumes = line.substr(from, line.find(',', from) - from);
        std::vector<std::string> words;
        for (size_t i = 0, j; i <= volumes.size(); i = j + 1) {
            j = volumes.find(' ', i);
            if (j == std::string::npos) j = volumes.size();
            words.push_back(volumes.substr(i, j - i));
        }
        ASSERT_EQ(words.size(), 6u) << line;
        EXPECT_EQ(words[4], "10") << line;
        EXPECT_EQ(log.find("not available"), std::string::npos) << log;
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(30s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
