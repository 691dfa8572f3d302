// The mission-script functions of teams, unit classes, reinforcements and
// points, called from Lua on the teams and spawn manager of a mission.
#include <string>

#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/TeamScriptFunctions.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// Team, net setting, reinforcement mask and mission name are reached through free functions rather
// than through the fixture object, so a value set by one test could carry into the next. The
// fixture therefore resets them on both sides of a test.
class TeamScriptTest : public MissionRulesTest {
protected:
    // The base fixture is set up first and torn down last, so the registration and the resets here
    // run within its lifetime.
    void SetUp() override {
        MissionRulesTest::SetUp();
        RegisterMissionScriptApi();
        ResetNetGameSettings();
        ClearReinforcementMask();
        SetMissionName(nullptr);
    }
    // The network flags are cleared here because a failed ASSERT leaves the test body early, while
    // TearDown still runs. A networked case that fails thus cannot leave them on.
    void TearDown() override {
        SetNetGamePending(false);
        SetNetGameActive(false);
        SetMissionName(nullptr);
        ResetNetGameSettings();
        ClearReinforcementMask();
        MissionRulesTest::TearDown();
    }
    // The value of a Lua expression as text.
    std::string Eval(const std::string& expression) {
        // The expression is run as an assignment to the global result, which is then read back.
        // After an error that global could still hold an earlier value, so the error text is
        // returned instead. In Lua, tostring raises an error when the call inside it yields no
        // value at all, so an answer of "nil" means the function really returned nil.
        const std::string error = Run(("result = tostring(" + expression + ")").c_str());
        return error.empty() ? Global("result") : "error: " + error;
    }
    Team* T(int i) { return Team::GetByIndex(i); }
};

// The rows share team 1 and build on each other, so their order matters: the second row raises the
// class count from 1 to 2, and the later rows expect it to stay there.
TEST_F(TeamScriptTest, AddUnitClassAnswersTheExistingIndexElseTheCountBeforeTheCall) {
    struct Case {
        const char* call;
        const char* result;
        int classCount;
    } cases[] = {
        {"AddUnitClass(1, 'rules_trooper_1', 2, 8)", "0", 1},   // already there: new limits, its index
        {"AddUnitClass(1, 'rules_trooper_2', 1)", "1", 2},      // appended at the old count
        {"AddUnitClass(1, 'rules_trooper_2', 'x', 'y')", "1", 2},
        {"AddUnitClass(1, 'no_such_class')", "2", 2},           // nothing added, the count still answered
        {"AddUnitClass(8, 'rules_trooper_1')", "-1", 2},
        {"AddUnitClass(-1, 'rules_trooper_1')", "-1", 2},
        {"AddUnitClass(0/0, 'rules_trooper_1')", "-1", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(c.call), c.result) << c.call;
        EXPECT_EQ(T(1)->GetClassCount(), c.classCount) << c.call;
    }
    // Class 0 was already there, so these limits come from the first row, which changed it in
    // place.
    EXPECT_EQ(T(1)->GetClassMinimum(0), 2);
    EXPECT_EQ(T(1)->GetClassMaximum(0), 8);
    // The second row gave this class a minimum of 1. The third named it again with strings as
    // limits, which put both back to their defaults rather than leaving the 1.
    EXPECT_EQ(T(1)->GetClassMinimum(1), 0) << "the limits of a string argument are the defaults";
    EXPECT_EQ(T(1)->GetClassMaximum(1), Team::kUnlimited);
    EXPECT_EQ(Eval("GetTeamClassCount(1)"), "2");
    EXPECT_EQ(Eval("GetTeamClassCount(5)"), "0");
}

// The multipliers are percentages chosen by the mission name's suffix, in either letter case: 200
// at 50 gives 100, and 200 at 25 gives 50. In most rows the other multiplier differs, so picking
// the wrong one would show.
TEST_F(TeamScriptTest, TheFirstReinforcementCountOfATeamScalesByTheMissionsRules) {
    struct Case {
        const char* mission;
        int conquest, deathmatch;
        const char* first;
        int32_t expectFirst, expectSecond;   // then SetReinforcementCount(1, 200)
    } cases[] = {
        {"x_con", 50, 100, "200", 100, 200},
        {"abc_Con", 50, 100, "200", 100, 200},
        {"x_dm", 100, 25, "200", 50, 200},
        {"x_TDM", 100, 25, "200", 50, 200},
        {"x_con_ctf", 50, 25, "200", 200, 200},   // the last suffix decides
        {"tst1", 50, 25, "200", 200, 200},
        {"x_con", 50, 100, "-1", Team::kUnlimited, 100},   // unlimited is not a first count
        {"x_con", 300, 100, "2000000000", 0x7FFFFFFE, 200},   // scaled counts never reach "unlimited"
        {"x_con", -50, 100, "200", 0, 200},
    };
    for (const Case& c : cases) {
        // Without this, team 1 would still count as scaled from the previous row and its first
        // count would be taken as it is.
        ClearReinforcementMask();
        SetMissionName(c.mission);
        SetNetGameSetting(NetGameSetting::ConquestMultiplier, c.conquest);
        SetNetGameSetting(NetGameSetting::DeathmatchMultiplier, c.deathmatch);
        ASSERT_EQ(Run((std::string("SetReinforcementCount(1, ") + c.first + ")").c_str()), "");
        // In the row with 300 percent, 2000000000 would become 6000000000, which does not fit in
        // 32 bits, so the result is held at 0x7FFFFFFE. A negative multiplier is held at 0.
        EXPECT_EQ(T(1)->GetReinforcements(), c.expectFirst) << c.mission << " " << c.first;
        EXPECT_EQ(T(1)->GetStartingReinforcements(), c.expectFirst) << c.mission;
        // The second count is normally stored unscaled. After -1 it is still scaled, 200 to 100,
        // because setting an unlimited count does not use up the team's one scaling.
        ASSERT_EQ(Run("SetReinforcementCount(1, 200)"), "");
        EXPECT_EQ(T(1)->GetReinforcements(), c.expectSecond) << c.mission << " " << c.first;
    }
    // Each team is scaled once; the mission's end forgets them.
    ClearReinforcementMask();
    SetMissionName("x_con");
    SetNetGameSetting(NetGameSetting::ConquestMultiplier, 50);
    // Both teams get 40 at 50 percent, so 20 each: scaling team 2 first does not use up the
    // scaling of team 1.
    ASSERT_EQ(Run("SetReinforcementCount(2, 40) SetReinforcementCount(1, 40)"), "");
    EXPECT_EQ(T(1)->GetReinforcements(), 20);
    EXPECT_EQ(T(2)->GetReinforcements(), 20);
}

TEST_F(TeamScriptTest, BatchChangeTeamsMovesAtMostTheUnitCount) {
    BeginMission(2, 0);   // team 1: the player and two bots
    ASSERT_EQ(Manager()->GetUnitCount(1), 3);
    // A negative count and a target team outside 0..7 are refused without a script error, and no
    // unit moves.
    ASSERT_EQ(Run("BatchChangeTeams(1, 2, -1) BatchChangeTeams(1, 9, 2)"), "");   // refused
    EXPECT_EQ(Manager()->GetUnitCount(1), 3);
    EXPECT_EQ(Eval("GetTeamSize(1)"), "3");
    // Five are asked for but only three exist, so all three move and the call still succeeds.
    ASSERT_EQ(Run("BatchChangeTeams(1, 2, 5)"), "");
    EXPECT_EQ(Manager()->GetUnitCount(1), 0);
    EXPECT_EQ(Manager()->GetUnitCount(2), 3);
    EXPECT_EQ(Eval("GetTeamSize(1)"), "0");
    EXPECT_EQ(Eval("GetTeamSize(2)"), "3");
    EXPECT_EQ(Eval("GetUnitCount(2)"), "3");
    for (int32_t i = 0; i < Character::GetCount(); ++i) EXPECT_EQ(GetCharacter(i)->GetTeamIndex(), 2) << i;
    ASSERT_EQ(Run("BatchChangeTeams(1, 2, 5)"), "");   // an empty team: nothing
    EXPECT_EQ(Manager()->GetUnitCount(2), 3);
}

TEST_F(TeamScriptTest, MembersByIndexAndNilPastThem) {
    // Team 1 takes characters 0 and 1, so the members of team 2 are characters 2 and 3.
    // GetTeamMember answers these character indices, not positions within the team.
    BeginMission(1, 2);
    struct Case {
        const char* call;
        const char* result;
    } cases[] = {
        {"GetTeamMember(2, 0)", "2"},   {"GetTeamMember(2, 1)", "3"},    {"GetTeamMember(2, 2)", "nil"},
        {"GetTeamMember(2, -1)", "nil"}, {"GetTeamMember(2, 0/0)", "nil"}, {"GetTeamMember(8, 0)", "nil"},
        {"GetTeamMember(5, 0)", "nil"},  {"GetTeamSize(1)", "2"},         {"GetTeamSize(-1)", "nil"},
        {"GetNumTeamMembersAlive(2)", "0"}, {"GetNumTeamMembersAlive(0/0)", "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
    // Members count towards the team's size from the start but are alive only once they have
    // spawned, so the alive count goes from 0 to 2 after these two seconds.
    Frames(2.0f);
    EXPECT_EQ(Eval("GetNumTeamMembersAlive(2)"), "2");
}

// Only the delay of teams 1 and 2 is replaced in a networked game; their spacing is kept as given,
// and team 3 keeps both values.
TEST_F(TeamScriptTest, NetworkedSpawnDelaysOfTheSidesAreFifteenSeconds) {
    struct Case {
        bool networked;
        const char* call;
        int team;
        float delay, spacing;
    } cases[] = {
        {false, "SetSpawnDelay(5, 1)", 1, 5.0f, 1.0f},
        {true, "SetSpawnDelay(5, 1)", 1, 15.0f, 1.0f},
        {true, "SetSpawnDelay(5, 1)", 2, 15.0f, 1.0f},
        {true, "SetSpawnDelayTeam(5, 1, 2)", 2, 15.0f, 1.0f},
        {true, "SetSpawnDelayTeam(5, 0.5, 3)", 3, 5.0f, 0.5f},
        {false, "SetSpawnDelayTeam(7, 2, 3)", 3, 7.0f, 2.0f},
        {false, "SetSpawnDelayTeam(0/0, 2, 3) SetSpawnDelayTeam(1, 1/0, 3) SetSpawnDelayTeam(1, 1, 8)", 3, 7.0f, 2.0f},
        {false, "SetSpawnDelay(0/0, 1) SetSpawnDelay('x', 1)", 1, 7.0f, 2.0f},
    };
    Manager()->SetSpawnDelay(1, 7.0f, 2.0f);
    for (const Case& c : cases) {
        // The last row expects refused calls to leave 7 and 2 in place, but earlier rows have
        // changed team 1, so the values are set again just before it. The seventh row instead
        // relies on what the sixth left on team 3. A bad delay or spacing refuses the whole call,
        // so the valid value beside it is not stored either.
        if (c.call == cases[7].call) Manager()->SetSpawnDelay(1, 7.0f, 2.0f);
        SetNetGamePending(c.networked);
        SetNetGameActive(c.networked);
        ASSERT_EQ(Run(c.call), "");
        EXPECT_FLOAT_EQ(Manager()->GetSpawnDelay(c.team), c.delay) << c.call;
        EXPECT_FLOAT_EQ(Manager()->GetSpawnSpacing(c.team), c.spacing) << c.call;
    }
}

TEST_F(TeamScriptTest, TicketsPointsRelationsAndRefusedTeams) {
    // The valid calls come before the bad ones for the same value, so the checks below show that
    // NaN, infinity and text leave the earlier value standing.
    ASSERT_EQ(Run("SetTeamName(1, 'orusene') SetTeamIcon(1, 'oru_icon') SetTeamIcon(2, 'ulm_a', 'ulm_b') "
                  "SetTeamAsEnemy(1, 2) SetTeamAsFriend(1, 3) SetTeamAsNeutral(2, 1) "
                  "SetTeamAggressiveness(2, 0.5) SetTeamAggressiveness(2, 0/0) "
                  "SetBleedRate(2, 1.5) SetBleedRate(2, 1/0) SetBleedRate(2, 'fast') "
                  "SetTeamPoints(2, 12.9) AddTeamPoints(2, 3) AddReinforcements(1, -4) "
                  "AllowAISpawn(2, false) ShowTeamPoints(2, 1) SetHistorical()"),
              "");
    EXPECT_EQ(T(1)->GetIcon(0), HashName("oru_icon"));
    EXPECT_EQ(T(1)->GetIcon(2), HashName("oru_icon"));
    // With two icons given, index 2 yields the first and index 1 the second. With a single icon,
    // as on team 1, indices 0 and 2 both yield it.
    EXPECT_EQ(T(2)->GetIcon(1), HashName("ulm_b"));
    EXPECT_EQ(T(2)->GetIcon(2), HashName("ulm_a"));
    EXPECT_EQ(T(1)->GetRelation(2), -1);
    EXPECT_EQ(T(1)->GetRelation(3), 1);
    // Relations are held per direction: making team 2 neutral towards team 1 leaves team 1 an
    // enemy of team 2.
    EXPECT_EQ(T(2)->GetRelation(1), 0);
    EXPECT_FLOAT_EQ(T(2)->GetAggressiveness(), 0.5f);
    EXPECT_EQ(Eval("GetBleedRate(2)"), "1.5");
    // The fraction is dropped before adding: 12.9 becomes 12, and 12 + 3 is 15.
    EXPECT_EQ(Eval("GetTeamPoints(2)"), "15");
    EXPECT_EQ(Eval("GetReinforcementCount(1)"), "96");
    EXPECT_EQ(Eval("GetTeamFactionId(1)"), std::to_string(ParseSideName("orusene")));
    EXPECT_FALSE(T(2)->IsAISpawnAllowed());
    EXPECT_TRUE(IsTeamPointsShown(2));
    EXPECT_EQ(Eval("GetBleedRate(6)"), "0");   // a team the mission lacks

    // Teams outside 0..7 change nothing and read nil.
    for (const char* team : {"-1", "8", "0/0", "'x'", "1e30"}) {
        const std::string t = team;
        // The bad team is also tried as the second argument of SetTeamAsFriend. An empty result
        // means that each call returned without raising a script error.
        ASSERT_EQ(Run(("SetTeamPoints(" + t + ", 5) AddReinforcements(" + t + ", 5) SetBleedRate(" + t +
                       ", 9) SetTeamAsEnemy(" + t + ", 1) SetTeamAsFriend(1, " + t + ") ShowTeamPoints(" + t +
                       ", 1) SetTeamIcon(" + t + ", 'i') AllowAISpawn(" + t + ", true) SetUnitCount(" + t + ", 4)")
                          .c_str()),
                  "")
            << team;
        for (const char* get : {"GetTeamPoints", "GetReinforcementCount", "GetBleedRate", "GetTeamSize",
                                "GetUnitCount", "GetTeamFactionId", "GetNumTeamMembersAlive"})
            EXPECT_EQ(Eval(std::string(get) + "(" + t + ")"), "nil") << get << " " << team;
    }
    // Valid teams are checked again, since a bad argument converted carelessly could have landed
    // on one of them.
    EXPECT_EQ(T(1)->GetPoints(), 0);
    EXPECT_EQ(T(1)->GetReinforcements(), 96);
    EXPECT_FLOAT_EQ(T(2)->GetBleedRate(), 1.5f);
    EXPECT_EQ(T(1)->GetRelation(2), -1);
    EXPECT_FALSE(T(2)->IsAISpawnAllowed());
}

TEST_F(TeamScriptTest, CapturePointsGoThroughTheStatisticsRecord) {
    SetPointGain(28, 3);
    SetPointGain(32, 2);
    BeginMission(1, 0);
    CharacterStats* stats = GetCharacter(1)->GetStats();
    ASSERT_NE(stats, nullptr);
    // The second line of calls uses a character index with nobody behind it, a negative one and a
    // string; none of them raises an error or adds to character 1.
    ASSERT_EQ(Run("AddFlagCapturePoints(1) AddAssaultDestroyPoints(1) AddSpaceAssaultDestroyPoints(1, 'tst_frigate') "
                  "AddFlagCapturePoints(7) AddFlagCapturePoints(-1) AddAssaultDestroyPoints('x')"),
              "");
    EXPECT_EQ(stats->GetPoints(true), 7);
    EXPECT_EQ(stats->GetFlagCaptures(0), 1);
    // While the countdown is active the same calls succeed but add neither points nor captures.
    // The flag is turned off before the checks so that a failing one cannot leave it on.
    SetPreGameCountdownActive(true);
    ASSERT_EQ(Run("AddFlagCapturePoints(1) AddAssaultDestroyPoints(1)"), "");
    SetPreGameCountdownActive(false);
    EXPECT_EQ(stats->GetPoints(true), 7);
    EXPECT_EQ(stats->GetFlagCaptures(0), 1);
}

}  // namespace
