/*
 * Checks the settings and flags that decide how a network game starts, runs and ends: the autonet
 * command line and its mission table, join errors, the quit tick and the session names. Each test
 * sets state through free functions and reads it back through getters, so the modules under test
 * share their state across the whole process. The fixture therefore resets that state both before
 * and after a test. Steps within a test build on one another, so the order of the calls matters,
 * most of all in the quit test, where ticks and flags carry over from line to line.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/CapturedLog.h"
#include "Source/core/CommandLine.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSettings.h"

namespace {

class NetSessionFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetCloseShell(1);
        NetSetAmHost(false);
        ResetNetSessionFlow();
        ResetNetSettings();
        ClearJoinError();
        g_startupOptions = StartupOptions{};
    }
    void TearDown() override {
        ResetNetSessionFlow();
        ResetNetSettings();
        ClearJoinError();
        g_startupOptions = StartupOptions{};
        MissionList::Clear();
        SetMissionName(nullptr);
        SetLocalNetTick(0);
        SetNetHostTick(0);
        NetCloseShell(1);
        NetSetAmHost(false);
    }
};

// The command line is split first, because SetupAutoNetSession(false) works from what the split
// stored. The same function called with true undoes the setup: autonet is off and the script is
// empty again.
TEST_F(NetSessionFlowTest, TheDedicatedCommandLineFillsTheAutonetSettings) {
    CapturedLog log;
    CommandLineSplit("+norender /autonet dedicated /lan /gamename tstlan /playercount 2 tst1");
    SetupAutoNetSession(false);
    EXPECT_TRUE(IsAutoNetEnabled());
    EXPECT_EQ(GetAutoNetModeWord(), kAutoNetDedicated);
    EXPECT_TRUE(GetAutoNetIsLan());
    EXPECT_STREQ(GetAutoNetGameName(), "tstlan");
    EXPECT_EQ(GetAutoNetPlayerCount(), 2);
    ASSERT_EQ(GetAutoNetMissionCount(), 1);
    EXPECT_TRUE(log.Contains("autonet: mode 2, game \"tstlan\", 2 players, missions: tst1"));
    SetupAutoNetSession(true);
    EXPECT_FALSE(IsAutoNetEnabled()) << "clear turns autonet off";
    EXPECT_STREQ(GetAutoNetScript(), "");
}

TEST_F(NetSessionFlowTest, TheModeWordComparesTheModeTextExactly) {
    struct Case {
        const char* text;
        int word;
    };
    // The match is on the whole text and is case-sensitive: "Host" and "dedicated_mode" fall to
    // word 3, the same as an empty text. Three is thus the word for anything that is not one of
    // the three exact modes.
    for (const Case c : {Case{"host", 0}, Case{"client", 1}, Case{"dedicated", 2}, Case{"Host", 3}, Case{"", 3},
                         Case{"dedicated_mode", 3}}) {
        SetAutoNetModeText(c.text);
        SetupAutoNetSession(false);
        EXPECT_EQ(GetAutoNetModeWord(), c.word) << '"' << c.text << '"';
    }
}

TEST_F(NetSessionFlowTest, TheMissionTableHoldsTwoHundredFiftySixNamesOfTwelveCharacters) {
    // The loop offers one mission more than the table holds. The names are longer than twelve
    // characters, so entry 255, "m255_long_name_x", is stored as "m255_long_na". The values i and
    // -i differ in sign, which would show the two numbers being swapped.
    for (int i = 0; i < 257; ++i) AddAutoNetMission(("m" + std::to_string(i) + "_long_name_x").c_str(), i, -i);
    ASSERT_EQ(GetAutoNetMissionCount(), 256) << "the 257th is ignored";
    const char* name = nullptr;
    int32_t a = 0, b = 0;
    ASSERT_TRUE(GetAutoNetMission(255, &name, &a, &b));
    EXPECT_STREQ(name, "m255_long_na");
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, -255);
    EXPECT_FALSE(GetAutoNetMission(256, &name, &a, &b));
}

TEST_F(NetSessionFlowTest, MissionsTakeTheirSidesFromTheFifthCharacter) {
    struct Case {
        const char* name;
        const char* team1;
        const char* team2;
    };
    // The character at index 4 picks the pair of sides: 'a' in "abc1a_con" gives arv against tav,
    // and 'T' in "xyz9T" gives the reverse, so an upper-case letter is accepted. A name of only
    // four characters, or an unlisted letter such as 'z', gives null for both.
    const Case cases[] = {
        {"abc1a_con", "common.sides.arv.name", "common.sides.tav.name"},
        {"tst1u_ctf", "common.sides.ulm.name", "common.sides.oru.name"},
        {"xyz9T", "common.sides.tav.name", "common.sides.arv.name"},
        {"tst1", nullptr, nullptr},
        {"tst1z_con", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Both outputs start as "x" so that a null result proves the function wrote null, not that
        // it left them alone.
        const char* team1 = "x";
        const char* team2 = "x";
        GetAutoNetSideKeys(c.name, &team1, &team2);
        EXPECT_STREQ(team1 != nullptr ? team1 : "(null)", c.team1 != nullptr ? c.team1 : "(null)") << c.name;
        EXPECT_STREQ(team2 != nullptr ? team2 : "(null)", c.team2 != nullptr ? c.team2 : "(null)") << c.name;
    }
    // The order of adding counts: "tst1" goes in first and is therefore the mission name expected
    // once the list has been set up.
    AddAutoNetMission("tst1", 0, 0);
    AddAutoNetMission("abc1a_con", 3, 4);
    SetupAutoNetMissions();
    EXPECT_EQ(MissionList::GetCount(), 2);
    EXPECT_TRUE(MissionList::IsLooping());
    EXPECT_STREQ(GetMissionName(), "tst1") << "advanced to the first mission";
}

TEST_F(NetSessionFlowTest, JoinErrorsMapToTheirKeysAndZeroAndSixReportNothing) {
    struct Case {
        int code;
        const char* key;
        int severity;
    };
    const Case cases[] = {{1, "ifs.mp.joinerrors.full", 6},      {2, "ifs.mp.joinerrors.password", 6},
                          {8, "ifs.mp.joinerrors.missingdc", 12}, {12, "ifs.mp.joinerrors.cantconnect", 6},
                          {0, nullptr, 0},                        {6, nullptr, 0},
                          {9, nullptr, 0}};
    for (const Case& c : cases) {
        // An error is already pending before each report, which tells "reported nothing" from
        // "cleared the error". Code 2 replaces it with the password key at severity 6, while codes
        // 0, 6 and 9 must leave "earlier" at severity 3.
        SetJoinError("earlier", 3);
        ReportJoinError(c.code);
        int severity = 0;
        const char* key = GetPendingJoinError(&severity);
        EXPECT_STREQ(key, c.key != nullptr ? c.key : "earlier") << c.code;
        EXPECT_EQ(severity, c.key != nullptr ? c.severity : 3) << c.code;
    }
}

TEST_F(NetSessionFlowTest, AQuitKeepsItsFirstTickAndEndsTheNetworkGameFlags) {
    SetAmHost(true);
    SetDedicated(true);
    MarkNetLaunchStarted();
    EXPECT_TRUE(IsInNetGame());
    EXPECT_TRUE(IsInMultiplayer());
    EXPECT_TRUE(NetWasHost());
    EXPECT_FALSE(NetWasClient());
    EXPECT_TRUE(NetWasDedicated());
    // With the host at tick 100, a quit set for 120 is not yet due. The later request for 105 is
    // ignored, and the quit falls due when the host tick reaches 120.
    SetNetHostTick(100);
    NetQuitToShell(120);
    NetQuitToShell(105);
    EXPECT_EQ(GetNetQuitTick(), 120u) << "the second call keeps the first tick";
    EXPECT_FALSE(IsNetQuitDue());
    SetNetHostTick(120);
    EXPECT_TRUE(IsNetQuitDue());
    EXPECT_FALSE(IsInNetGame());
    EXPECT_FALSE(NetWasHost());
    EXPECT_TRUE(NetWasDedicated()) << "never cleared";
    // Without this clear the next request would be ignored, since the first tick is kept, and a
    // quit still set for 120 would not be due at host tick 5.
    ClearNetQuit();
    NetQuitToShell(0);
    SetNetHostTick(5);
    EXPECT_TRUE(IsNetQuitDue()) << "tick 0: at once";
    SetDedicated(false);
    EXPECT_TRUE(SetInNetGame(true));
    EXPECT_FALSE(SetInNetGame(false));
    EXPECT_FALSE(IsInMultiplayer());
}

TEST_F(NetSessionFlowTest, TheSessionNameStartsAsTheGameTag) {
    EXPECT_STREQ(GetNetSessionName(), "HXSK2");
    // Eighty characters go in and the first 64 come back, so a longer name is cut, not refused.
    SetNetGameName(std::string(80, 'g').c_str());
    EXPECT_EQ(std::string(GetNetSessionName()), std::string(64, 'g'));
    SetNetLoginName(0, "tst_trooper");
    EXPECT_STREQ(GetNetLoginName(0), "tst_trooper") << "no persona name without sign-in";
    EXPECT_STREQ(GetConnectTypeName(), "Velmora");
    EXPECT_TRUE(IsNetCableIn());
}

}  // namespace
