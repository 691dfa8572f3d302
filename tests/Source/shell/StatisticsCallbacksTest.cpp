// The statistics screens' callbacks through the Lua state the game opens:
// teams of a local player and bots, their sort, the lists the scripts paint,
// the range checks of the script arguments and the medal and rank steps.
#include <gtest/gtest.h>

#include <string>

#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/MissionRulesFixture.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/StatisticsCallbacks.h"

namespace {

// Drives the statistics callbacks against missions of known teams: a test begins a mission,
// records kills and deaths in the characters' CharacterStats, calls a callback from Lua, and reads
// its answer or the rows it left in a global list. Run gives an error text that is empty on
// success, and Global gives a global as text, which is why Eval stores its expression in a global
// first. The sort mode outlives a single call, so the fixture brings it back to mode 0, not
// reversed, around its tests. The steps from counts to medals and ranks are checked without a
// mission.
class StatisticsCallbacks : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        RegisterScriptCallbacks();   // the tables a starting Lua state gets
        while (GetTeamStatsSortMode() != 0 || IsTeamStatsSortReversed()) SetTeamStatsSortMode(0);
    }
    // Choosing the mode that is already set flips its reverse flag, so one call is not enough from
    // every state. The loop repeats until the mode is 0 and the flag is off.
    void TearDown() override {
        while (GetTeamStatsSortMode() != 0 || IsTeamStatsSortReversed()) SetTeamStatsSortMode(0);
        MissionRulesTest::TearDown();
    }
    // The text of field `field` of row `row` (1-based) of list global `list`; "<none>" when missing.
    std::string Field(const char* list, int row, const char* field) {
        // Field("teamstats_listbox_contentsR", 1, "val3str") evaluates
        // teamstats_listbox_contentsR[1].val3str.
        return Eval(std::string(list) + "[" + std::to_string(row) + "]." + field);
    }
    // Assigns the expression to the global __r and reads that back. An expression that raises an
    // error records a failure, and __r then still holds the value of an earlier call.
    std::string Eval(const std::string& expression) {
        EXPECT_EQ(Run(("__r = " + expression).c_str()), "");
        return Global("__r");
    }
};

TEST_F(StatisticsCallbacks, TeamListsTheirLocalRowAndTheSortModes) {
    BeginMission(0, 2);   // team 1: the local player; team 2: two bots
    ASSERT_EQ(GetLocalPlayerCharacter(0), GetCharacter(0));
    EXPECT_EQ(Eval("ScriptCB_ClientGotStats()"), "true");
    // The answer is the local player's row counted from 0, or -1 for a team without one. Argument
    // 0 fills the left list with team 1, and argument 1 fills the right list with team 2.
    EXPECT_EQ(Eval("ScriptCB_GetTeamstats(0)"), "0");
    EXPECT_EQ(Eval("table.getn(teamstats_listbox_contentsL)"), "1");
    EXPECT_EQ(Field("teamstats_listbox_contentsL", 1, "ColorG"), "255") << "a local player is white";
    EXPECT_EQ(Field("teamstats_listbox_contentsL", 1, "val3str"), "0");

    // Team 2's bots: grey rows, no local row; more deaths go last in mode 2.
    Character* a = GetCharacter(1);
    Character* b = GetCharacter(2);
    // Slot 0 is the player, so the two bots take slots 1 and 2.
    ASSERT_EQ(a->GetTeamIndex(), 2);
    ASSERT_EQ(b->GetTeamIndex(), 2);
    a->GetStats()->RecordDeath();
    a->GetStats()->RecordDeath();
    b->GetStats()->RecordDeath();
    SetPointGain(1, 5);
    a->GetStats()->RecordKill(GetCharacter(0), nullptr, 1.0f);   // a: more points, more deaths
    EXPECT_EQ(Eval("ScriptCB_GetTeamstats(1)"), "-1");
    EXPECT_EQ(Eval("table.getn(teamstats_listbox_contentsR)"), "2");
    EXPECT_EQ(Field("teamstats_listbox_contentsR", 1, "ColorR"), "128");
    // The rows build on each other, so their order matters: a new mode starts unreversed and the
    // same mode again flips it. Mode 2 puts b first with 1 death against 2, its repeat puts a
    // first, and a third call returns to b.
    struct Case {
        int mode;
        const Character* first;
        bool reversed;
    } cases[] = {{1, a, false}, {2, b, false}, {2, a, true}, {2, b, false}, {0, a, false}, {0, b, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(Run(("ScriptCB_SetTeamStatsSortMode(" + std::to_string(c.mode) + ")").c_str()), "");
        EXPECT_EQ(IsTeamStatsSortReversed(), c.reversed) << c.mode;
        ASSERT_EQ(Eval("ScriptCB_GetTeamstats(1)"), "-1");
        // The death counts differ, 2 for a and 1 for b, so this field tells which bot stands in
        // the first row.
        EXPECT_EQ(Field("teamstats_listbox_contentsR", 1, "val3str"), std::to_string(c.first->GetStats()->GetDeaths(1, 0)))
            << "mode " << c.mode << (c.reversed ? " reversed" : "");
        EXPECT_EQ(GetStatsRank(c.first->GetIndex()), 0);
    }
    // The rank steps: the local player is first of team 1; ranks map back to slots.
    EXPECT_EQ(Eval("ScriptCB_GetRank(1, 0)"), "1");
    // The player is not in team 2, so the answer is 0. Ranks given to scripts start at 1, whereas
    // GetStatsRank starts at 0.
    EXPECT_EQ(Eval("ScriptCB_GetRank(2, 0)"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetPlayerIDAtRank(1, 1)"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetPlayerIDAtRank(1, 2)"), "nil");
}

TEST_F(StatisticsCallbacks, ArgumentsOutsideTheirRangesChangeNothing) {
    BeginMission(1, 1);
    // A string in place of the list: any callback that rebuilt the list despite a bad argument
    // would replace it.
    ASSERT_EQ(Run("teamstats_listbox_contentsL = 'kept'"), "");
    // Position 99 is cut to 2, the number of members of team 1 here (the player and one bot).
    // Medal indices run from 0 to 8, so 8 still answers and 9 gives nil.
    struct Case {
        const char* call;
        const char* result;
    } cases[] = {
        {"ScriptCB_GetTeamstats(2)", "nil"},
        {"ScriptCB_GetTeamstats(-1)", "nil"},
        {"ScriptCB_GetTeamstats(0, 1)", "nil"},
        {"ScriptCB_GetTeamstats('x')", "nil"},
        {"ScriptCB_TeamStatsValidatePos(0, 99)", "2"},
        {"ScriptCB_TeamStatsValidatePos(1, 0)", "0"},
        {"ScriptCB_TeamStatsValidatePos(2, 0)", "nil"},
        {"ScriptCB_GetCareerRank(599)", "nil"},
        {"ScriptCB_GetCareerRank(-1)", "nil"},
        {"ScriptCB_GetCareerRank(0)", "0"},
        {"ScriptCB_GetCareerMedalLevel(0, 9)", "nil"},
        {"ScriptCB_GetCareerMedalLevel(0, -1)", "nil"},
        {"ScriptCB_GetCareerMedalLevel(0, 8)", "0"},
        {"ScriptCB_GetRank(3, 0)", "nil"},
        {"ScriptCB_GetRank(1, 1000)", "nil"},
        {"ScriptCB_GetPlayerIDAtRank(1, -1)", "nil"},
        {"ScriptCB_GetPlayerIDAtRank(7, 1)", "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
    EXPECT_EQ(Global("teamstats_listbox_contentsL"), "kept");
    ASSERT_EQ(Run("r, g, b = ScriptCB_TeamStatsGetTeamColor(9, 0)"), "");
    // The three texts are joined, so "000" means that red, green and blue are each 0.
    EXPECT_EQ(Global("r") + Global("g") + Global("b"), "000");
    ASSERT_EQ(Run("r, g, b = ScriptCB_TeamStatsGetTeamColor(1, 99)"), "");
    EXPECT_EQ(Global("r") + Global("g") + Global("b"), "000");
    ASSERT_EQ(Run("r, g, b = ScriptCB_TeamStatsGetTeamColor(1, 1)"), "");
    const uint32_t own = Team::GetByIndex(1)->GetTeamColor(1);
    // Blue is the lowest byte of the packed colour.
    EXPECT_EQ(Global("b"), std::to_string(own & 0xFFu));
    // The sort mode is a checked number; a mode outside 0..4 keeps the current one.
    EXPECT_NE(Run("ScriptCB_SetTeamStatsSortMode('x')"), "");
    ASSERT_EQ(Run("ScriptCB_SetTeamStatsSortMode(7)"), "");
    EXPECT_EQ(GetTeamStatsSortMode(), 0);
    EXPECT_FALSE(IsTeamStatsSortReversed());
}

TEST_F(StatisticsCallbacks, PersonalCareerAndMedalLists) {
    BeginMission(1, 1);
    Character* player = GetCharacter(0);
    CharacterStats* s = player->GetStats();
    SetPointGain(1, 3);
    for (int i = 0; i < 10; ++i) s->RecordKill(GetCharacter(2), nullptr, 10.0f * i);
    ASSERT_EQ(Run("ScriptCB_GetPersonalStats(1, -1)"), "");
    EXPECT_EQ(Eval("table.getn(stats_listbox_contents)"), "10");
    EXPECT_EQ(Field("stats_listbox_contents", 1, "contentsstr"), std::to_string(s->GetPoints(true)));
    EXPECT_EQ(Field("stats_listbox_contents", 3, "contentsstr"), "10");
    EXPECT_EQ(Field("stats_listbox_contents", 4, "contentsstr"), "0");

    // A bot's own numbers (no profile): 10 kills and no deaths.
    Character* bot = GetCharacter(1);
    ASSERT_FALSE(bot->IsHuman());
    ASSERT_EQ(bot->GetProfile(), nullptr);
    s = bot->GetStats();
    for (int i = 0; i < 10; ++i) s->RecordKill(GetCharacter(2), nullptr, 10.0f * i);
    const int index = bot->GetIndex();
    ASSERT_EQ(Run(("ScriptCB_GetCareerPersonalStats(" + std::to_string(index) + ", 1)").c_str()), "");
    EXPECT_EQ(Eval("table.getn(stats_listbox_contents)"), "4");
    // Row 3 is kills per death. Without a death there is nothing to divide by, and the row shows
    // "--".
    EXPECT_EQ(Field("stats_listbox_contents", 3, "contentsstr"), "--");
    EXPECT_EQ(Field("stats_listbox_contents", 4, "contentsstr"), std::to_string(s->GetCurrentPoints()));
    s->RecordDeath();
    s->RecordDeath();
    s->RecordDeath();
    ASSERT_EQ(Run(("ScriptCB_GetCareerPersonalStats(" + std::to_string(index) + ", 1)").c_str()), "");
    EXPECT_EQ(Field("stats_listbox_contents", 3, "contentsstr"), "3.33");
    // The points are divided by deaths + 1: three deaths give a quarter, and with no deaths above
    // the divisor was 1. The division is between whole numbers.
    EXPECT_EQ(Field("stats_listbox_contents", 4, "contentsstr"), std::to_string(s->GetCurrentPoints() / 4));

    // Medal rows: nine of this mission, and the two career pages.
    ASSERT_EQ(Run("ScriptCB_GetMedalStats(1, 0)"), "");
    EXPECT_EQ(Eval("table.getn(stats_listbox_contents)"), "9");
    EXPECT_EQ(Field("stats_listbox_contents", 9, "medaltype"), "0");
    // The list is set to nil first, so finding it still nil shows that a character index out of
    // range writes no list.
    EXPECT_EQ(Run("stats_listbox_contents = nil ScriptCB_GetMedalStats(1, 1000)"), "");
    EXPECT_EQ(Global("stats_listbox_contents"), "nil");
    bot->GetAwards()->SetMedals(0, 5);
    ASSERT_EQ(Run(("ScriptCB_GetCareerMedals(" + std::to_string(index) + ", 0)").c_str()), "");
    EXPECT_EQ(Eval("table.getn(stats_medalbox_left_contents)"), "5");
    EXPECT_EQ(Field("stats_medalbox_left_contents", 1, "val1str"), "5");
    ASSERT_EQ(Run(("ScriptCB_GetCareerMedals(" + std::to_string(index) + ", 1)").c_str()), "");
    // Five medals on the left page and four on the right make up the nine.
    EXPECT_EQ(Eval("table.getn(stats_medalbox_right_contents)"), "4");
}

TEST_F(StatisticsCallbacks, ANetworkClientWithoutItsStatisticsShowsThePlaceholder) {
    BeginMission(1, 1);
    // Sets up a client in a running network game that has not received its statistics. The two
    // assertions below confirm that the flags add up to that state.
    SetStatsReceived(false);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    ASSERT_TRUE(IsNetworkGame());
    ASSERT_FALSE(IsNetParticipant());
    EXPECT_EQ(Eval("ScriptCB_ClientGotStats()"), "false");
    EXPECT_EQ(Eval("ScriptCB_GetTeamstats(0)"), "nil");
    // The callback answers nil but still leaves one row for the screen to paint.
    EXPECT_EQ(Eval("table.getn(teamstats_listbox_contentsL)"), "1");
    EXPECT_EQ(Field("teamstats_listbox_contentsL", 1, "val1str"), "0");
    SetStatsReceived(true);
    EXPECT_EQ(Eval("ScriptCB_ClientGotStats()"), "true");
    // Turns the network game off again, so that later tests find a local one.
    SetNetGamePending(false);
    SetNetGameActive(false);
}

TEST(StatisticsSteps, MedalLevelsAndCareerRanks) {
    // The rows sit on both sides of each step: medal levels rise at 4, 32 and 64, career ranks at
    // 20, 100 and 300. For example, 31 gives medal level 1 and rank 1, while 32 gives level 2 and
    // still rank 1. A negative count is treated like 0.
    struct Case {
        int32_t n, medal, rank;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {4, 1, 0}, {19, 1, 0}, {20, 1, 1}, {31, 1, 1}, {32, 2, 1},
                 {63, 2, 1}, {64, 3, 1}, {99, 3, 1}, {100, 3, 2}, {299, 3, 2}, {300, 3, 3}, {-5, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MedalLevelFromCount(c.n), c.medal) << c.n;
        EXPECT_EQ(CareerRankFromTotal(c.n), c.rank) << c.n;
    }
    EXPECT_STREQ(TeamIconName(1), "com_icon_orusene");
    EXPECT_STREQ(TeamIconName(4), "com_icon_TAV");
    EXPECT_EQ(TeamIconName(0), nullptr);
    EXPECT_EQ(TeamIconName(6), nullptr);
}

}  // namespace
