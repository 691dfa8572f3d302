// The game executable headless on the skirmish mission "tstskirmish" (CTest:
// skirmish_process): 32 bots a side on the sample battlefield for 180 s of
// mission time, as fast as it runs (+nowait; the fixed frame rate keeps the
// run the same). Both teams attack and kill each other's bots, killed bots
// spawn again, team 1 takes the neutral post in front of its spawn, both teams
// push on to further posts, team 1's bots man its gun tower and leave it once
// nothing is left to shoot at, team 1's bots walk out of their cell through
// its door, and SIGTERM ends the run with 0. Skipped
// elsewhere (it is long).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/SampleMissionRun.h"

namespace {

bool ClockDone(const std::string& log) { return log.find("tstskirmish: 180 s") != std::string::npos; }

// The lines of the log that start with `head`, split on blanks and tabs.
std::vector<std::vector<std::string>> Lines(const std::string& log, const std::string& head) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(head);
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        out.push_back(w);
    }
    return out;
}

TEST(SkirmishProcess, BotsOfBothTeamsFightKillRespawnAndTakeAPost) {
    if (std::getenv("SK_SKIRMISH_TEST") == nullptr) GTEST_SKIP() << "runs as its own CTest case (skirmish_process)";
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("skirmish_run.log", 0, &status, ClockDone, "1", "tstskirmish", "CharacterSpawn",
                                             520, {"+nowait", "+bots", "32"});
    ASSERT_TRUE(ClockDone(log)) << "180 s of mission time\n" << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Each character's team, from its spawn lines; a killed bot that spawns again.
    std::map<std::string, std::string> team;
    std::set<std::string> killed;
    bool respawned = false;
    std::set<std::string> killerTeams;
    {
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (w.size() >= 3 && w[0] == "CharacterSpawn") {
                respawned = respawned || killed.count(w[1]) == 1;
                team[w[1]] = w[2];
            } else if (w.size() >= 8 && w[0] == "CharacterDeath") {   // victim, killer, "team", t, "killer team", t
                killed.insert(w[1]);
                if (w[2] != "nil") killerTeams.insert(w[7]);
            }
        }
    }
    EXPECT_TRUE(respawned) << "a killed bot's second spawn";
    EXPECT_TRUE(killerTeams.count("1") == 1 && killerTeams.count("2") == 1) << "killers of both teams";

    // "ai attack: character C -> character D, ..." by bots of each team.
    std::set<std::string> attackers;
    for (const auto& w : Lines(log, "ai attack: character "))
        if (w.size() > 3 && team.count(w[3]) == 1) attackers.insert(team[w[3]]);
    EXPECT_TRUE(attackers.count("1") == 1 && attackers.count("2") == 1) << "attack lines of both teams";

    // Bots go for the posts ("character C at post P", a trooper patrolling at P): team 1 takes the neutral
    // cp3 in front of its spawn, and within the 180 s each team gets beyond it: team 1 to team 2's cp2 or
    // the valley's cp4, team 2 to team 1's cp1 or cp3 (which the battle's course decides).
    std::set<std::pair<std::string, std::string>> reached;   // (team, post), before the clock's 180 s line
    for (const auto& w : Lines(log.substr(0, log.find("tstskirmish: 180 s")), "character "))
        if (w.size() >= 5 && w[2] == "at" && w[3] == "post" && team.count(w[1]) == 1) reached.insert({team[w[1]], w[4]});
    EXPECT_EQ(reached.count({"1", "cp3"}), 1u) << "a bot of team 1 at cp3";
    EXPECT_TRUE(reached.count({"1", "cp2"}) == 1 || reached.count({"1", "cp4"}) == 1)
        << "a bot of team 1 at team 2's cp2 or at cp4";
    EXPECT_TRUE(reached.count({"2", "cp1"}) == 1 || reached.count({"2", "cp3"}) == 1)
        << "a bot of team 2 at team 1's cp1 or at cp3";

    // Team 1's gun tower: "CharacterEnterVehicle C tower1" of a team-1 bot, and a gunner that leaves it
    // ("CharacterLeaveVehicle C tower1 after S") once it has had no target for 10 s.
    bool manned = false, leftAfterWait = false;
    for (const auto& w : Lines(log, "CharacterEnterVehicle"))
        manned = manned || (w.size() >= 3 && w[2] == "tower1" && team.count(w[1]) == 1 && team[w[1]] == "1");
    for (const auto& w : Lines(log, "CharacterLeaveVehicle"))
        leftAfterWait = leftAfterWait || (w.size() >= 5 && w[2] == "tower1" && std::atoi(w[4].c_str()) >= 10);
    EXPECT_TRUE(manned) << "a bot of team 1 in tower1";
    EXPECT_TRUE(leftAfterWait) << "a gunner leaving tower1 10 s or more after it got in";

    // Team 1's bots walk out of their cell through its door ("DoorPassed C door1").
    bool throughDoor = false;
    for (const auto& w : Lines(log, "DoorPassed"))
        throughDoor = throughDoor || (w.size() >= 3 && w[2] == "door1" && team.count(w[1]) == 1 && team[w[1]] == "1");
    EXPECT_TRUE(throughDoor) << "a bot of team 1 through door1";
    EXPECT_NE(log.find("door door1: open"), std::string::npos) << "the units near it opened the door";
}

}  // namespace
