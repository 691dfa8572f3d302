// The executable runs the sample mission headless from the build tree's data
// folder: the three mission scripts run in order, the script's level files
// place the sample's game objects, then frames, exit code 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/NameHash.h"
#include "support/SampleMissionRun.h"

namespace {

TEST(SampleMissionRun, HeadlessRunLogsTheMissionScriptsInOrderAndExitsCleanly) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    // Until the timer's victim has spawned again after its death.
    const std::string log = RunSampleMission("sample_mission_run.log", 200, &status, [](const std::string& text) {
        const size_t death = text.find("CharacterDeath");
        return death != std::string::npos && text.find("CharacterSpawn", death) != std::string::npos;
    });
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const size_t pre = log.find("ScriptPreInit");
    const size_t init = log.find("ScriptInit", pre == std::string::npos ? 0 : pre + 1);
    const size_t post = log.find("ScriptPostLoad");
    ASSERT_NE(pre, std::string::npos) << log;
    ASSERT_NE(init, std::string::npos) << log;
    ASSERT_NE(post, std::string::npos) << log;
    EXPECT_LT(pre, init);
    EXPECT_LT(init, post);
    EXPECT_EQ(log.find("FATAL"), std::string::npos) << log;

    // ScriptInit read the world and the targets: the post-load step finds
    // every placed game object by its name.
    EXPECT_EQ(log.find("ReadDataFile: could not read"), std::string::npos) << log;
    // The sound configuration and its bank load without a skipped item.
    EXPECT_NE(log.find("sound bank"), std::string::npos) << log;
    EXPECT_EQ(log.find("Snd::"), std::string::npos) << log;
    for (const char* name : {"bunker1", "generator1", "barrel1", "barrel2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(HasLine(log, {"object", name, "game object"})) << log;
        EXPECT_FALSE(HasLine(log, {"object", name, "missing"}));
    }
    // The characters were created and spawned for both teams; the timer's kill
    // raised "ObjectKill" and "CharacterDeath" without a killer, cost the
    // victim its code-3 points, and the victim spawned again.
    EXPECT_TRUE(HasLine(log, {"character 1 created: team 1"})) << log;
    EXPECT_TRUE(HasLine(log, {"character 6 created: team 2"})) << log;
    EXPECT_TRUE(HasLine(log, {"CharacterSpawn", "1"})) << log;
    EXPECT_TRUE(HasLine(log, {"CharacterSpawn", "2"})) << log;
    EXPECT_TRUE(HasLine(log, {"TimerElapse"})) << log;
    EXPECT_TRUE(HasLine(log, {"ObjectKill"})) << log;
    const size_t death = log.find("CharacterDeath");
    ASSERT_NE(death, std::string::npos) << log;
    const std::string deathLine = log.substr(death, log.find('\n', death) - death);
    EXPECT_NE(deathLine.find("nil"), std::string::npos) << deathLine;
    std::string victim = deathLine.substr(std::strlen("CharacterDeath"));
    victim = victim.substr(victim.find_first_not_of(" \t"));
    victim = victim.substr(0, victim.find_first_of(" \t"));
    EXPECT_TRUE(HasLine(log, {"character ", victim.c_str(), ": code 3 gains -1"})) << log;
    // The victim (a trooper of team 2) died standing and left its class's medkit.
    EXPECT_TRUE(HasLine(log, {"soldier tst_ulm_trooper of character ", (victim + " ").c_str(),
                              "dies: Dead, drops tst_medkit"}))
        << log;
    EXPECT_TRUE(HasLine(log.substr(death), {"CharacterSpawn", victim.c_str()})) << log;
    // The core level's four fonts are read, each named with its hash.
    for (const char* font : {"Font [gamefont_tiny]\tHash 0x46f060d5", "Font [gamefont_small]\tHash 0x8f4b7122",
                             "Font [gamefont_medium]\tHash 0xaa8876fc", "Font [gamefont_large]\tHash 0xb3e564de"})
        EXPECT_TRUE(HasLine(log, {font})) << font;
    EXPECT_FALSE(HasLine(log, {"font chunk", "not read"}));
    // The level's lights: the sun, the fill light and cp3's lamp; sun and fill become the default lights.
    char lights[128];
    std::snprintf(lights, sizeof lights, "default lights %08x %08x, weights 1.00 1.00", HashName("sun"), HashName("fill"));
    EXPECT_TRUE(HasLine(log, {"lght: 2 directional, 1 omni, 0 spot;", lights})) << log;
    // The in-game HUD's layout is taken for the one view (headless too).
    EXPECT_TRUE(HasLine(log, {"HUD layout \"tst1\" accepted"})) << log;
    EXPECT_FALSE(HasLine(log, {"HUD:", "skipped"})) << log;
    // The terrain's render patches and the sky: the dome's layer and its stars.
    EXPECT_TRUE(HasLine(log, {"terrain patches: 256 of 256,"})) << log;
    EXPECT_TRUE(HasLine(log, {"sky: 1 dome layers, 400 stars, 0 sky object classes"})) << log;
    // The effect classes are read: the common ones ("tst_arc_bolt", "tst_arc_hit", "tst_missile_trail",
    // "tst_muzzle", "tst_plume", "tst_splash", the shield "tst_shield", the decal class "tst_scorch") and the
    // mission's ("tst_smoke", "tst_burst", the lamp's lens flare "tst_cp3_lamp_flare", the light beams
    // "tst_searchlight" and "tst_cp_holo_beam"; its sun is the sun manager's, not a class).
    EXPECT_TRUE(HasLine(log, {"effects: 13 classes entered, 0 refused"})) << log;
    EXPECT_EQ(log.find("has no texture"), std::string::npos);
    // Every group of game events took a handler.
    for (const char* group : {"post", "flag", "character", "region", "team", "timer"}) {
        SCOPED_TRACE(group);
        EXPECT_TRUE(HasLine(log, {"event handler", group, "registered"})) << log;
    }
}

// A bot of team 1 wounded to 40 by the script walks over the medkit dropped at
// its feet: the script prints its health, raised by the medkit's 50.
TEST(SampleMissionRun, AWoundedBotIsHealedByTheMedkitDroppedAtItsFeet) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("sample_medkit_run.log", 200, &status, [](const std::string& text) {
        return text.find("medkit patient health") != std::string::npos;
    });
    EXPECT_TRUE(HasLine(log, {"medkit patient wounded", "40"})) << log;
    EXPECT_TRUE(HasLine(log, {"medkit patient health", "90"})) << log;
}

// The null device paces the headless run: about 30 presented frames a
// second at +fixedrate 30, with the draws the device made; every device
// object is released at exit.
TEST(SampleMissionRun, HeadlessRunPresentsPacedFramesAndReleasesTheDevice) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log = RunSampleMission("sample_mission_frames.log", 2000, &status);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const size_t at = log.find("render device: ");
    ASSERT_NE(at, std::string::npos) << log;
    unsigned frames = 0;
    double seconds = 0.0;
    unsigned long long draws = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "render device: %u frames presented in %lf s, %llu draws", &frames, &seconds,
                          &draws),
              3);
    EXPECT_EQ(draws, 0u) << "a headless run draws nothing";
    ASSERT_GT(seconds, 1.0) << log;
    const double rate = frames / seconds;
    EXPECT_GT(rate, 15.0) << frames << " frames in " << seconds << " s";
    EXPECT_LT(rate, 34.0) << frames << " frames in " << seconds << " s";
    EXPECT_TRUE(HasLine(log, {"render device released: 0 device objects left"})) << log;
}

}  // namespace

TEST(SampleMissionRun, HeadlessFrontEndEntersItsStartScreenWithEveryFunctionItCalls) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    int status = 0;
    const std::string log =
        RunSampleMission("sample_front_end_run.log", 500, &status, nullptr, "1", nullptr, "ifs_start: Enter");
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(log.find("ifs_start: Enter"), std::string::npos) << log;
    EXPECT_EQ(log.find("not available"), std::string::npos) << log;
    EXPECT_EQ(log.find("names no screen"), std::string::npos) << log;
    EXPECT_EQ(log.find("ScriptPreInit"), std::string::npos) << "no mission starts by itself";
    EXPECT_EQ(log.find("FATAL"), std::string::npos) << log;
}
