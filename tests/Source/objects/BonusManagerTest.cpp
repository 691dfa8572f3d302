// The team bonuses: one per team 1 and 2, other teams ignored, the script's
// ActivateBonus, and the slots of a side-choice mission that follow the sides.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include "Source/core/GameState.h"
#include "Source/core/GameStateState.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"
#include "Source/script/MissionRuleFunctions.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/ObjectWorldTest.h"

namespace {

// The manager is created once the object world stands and destroyed before that world goes. Tests
// that call DestroyBonusManager themselves have to leave a manager behind for TearDown.
class BonusManagerTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        CreateBonusManager();
    }
    void TearDown() override {
        DestroyBonusManager();
        ObjectWorldTest::TearDown();
    }
};

TEST_F(BonusManagerTest, EachMainTeamHoldsOneBonusAndOtherTeamsNone) {
    using B = BonusManager;
    // Teams 1 and 2 each take a bonus; the calls for teams 0 and 3 must be dropped without
    // touching those two slots, which the table below reads back.
    B::SetBonus(1, B::kEnergyBoost, true);
    B::SetBonus(2, B::kGarrison, true);
    B::SetBonus(0, B::kSupplies, true);
    B::SetBonus(3, B::kSupplies, true);
    struct Case {
        int32_t team;
        uint32_t bonus;
        bool active;
    };
    // The table also asks for team -1, below the valid range, and for bonus id 0 on a team that
    // holds a bonus. Both read as not active, so 0 never matches a held bonus.
    const Case cases[] = {
        {1, B::kEnergyBoost, true}, {1, B::kGarrison, false}, {2, B::kGarrison, true},
        {2, B::kEnergyBoost, false}, {0, B::kSupplies, false}, {3, B::kSupplies, false},
        {-1, B::kSupplies, false}, {1, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(B::IsBonusActive(c.team, c.bonus), c.active) << c.team << " " << c.bonus;
    B::SetBonus(1, B::kSupplies, true);   // a second bonus replaces the first
    EXPECT_TRUE(B::IsBonusActive(1, B::kSupplies));
    EXPECT_FALSE(B::IsBonusActive(1, B::kEnergyBoost));
    // The id passed with false need not be the one held: team 2 holds kGarrison, is told to drop
    // kLeader, and ends with nothing.
    B::SetBonus(2, B::kLeader, false);    // off clears whatever the team held
    EXPECT_FALSE(B::IsBonusActive(2, B::kGarrison));
    B::Get()->ClearTeamBonuses();
    EXPECT_FALSE(B::IsBonusActive(1, B::kSupplies));
    DestroyBonusManager();   // outside a mission nothing is held
    B::SetBonus(1, B::kSupplies, true);
    EXPECT_FALSE(B::IsBonusActive(1, B::kSupplies));
    // Puts back the manager destroyed above, so that TearDown finds one.
    CreateBonusManager();
}

TEST_F(BonusManagerTest, TheScriptActivatesAndClearsABonusByName) {
    // The C function has to be registered as a Lua global before a chunk can call it by name. Run
    // returns the error text, so an empty string below means that the script raised no error.
    lua_pushcfunction(L, ScriptActivateBonus);
    lua_setglobal(L, "ActivateBonus");
    // Bonuses go by the NameHash of "team_bonus_" + the name; "0x" + eight hex digits is the id itself.
    const uint32_t boost = HashName("team_bonus_boost"), array = HashName("team_bonus_array");
    // The capital B does not matter: "Boost" reaches the same id as HashName("team_bonus_boost"),
    // and leaving out the third argument switches the bonus on.
    EXPECT_EQ(Run("ActivateBonus(2, \"Boost\")"), "");
    EXPECT_TRUE(BonusManager::IsBonusActive(2, boost));
    EXPECT_EQ(Run("ActivateBonus(2, \"team_bonus_boost\", false)"), "");
    EXPECT_FALSE(BonusManager::IsBonusActive(2, boost));
    EXPECT_EQ(Run("ActivateBonus(1, \"array\", 1)"), "");   // Lua truth
    EXPECT_TRUE(BonusManager::IsBonusActive(1, array));
    // A team without a slot is no script error; the call is simply ignored.
    EXPECT_EQ(Run("ActivateBonus(5, \"array\")"), "");
    EXPECT_FALSE(BonusManager::IsBonusActive(5, array));
    // A name may come with or without its prefix, and the hex digits in either case. The last row
    // has only seven digits after "0x", so it is not read as an id but hashed like any other name,
    // prefix included.
    const struct {
        const char* name;
        uint32_t id;
    } names[] = {{"team_bonus_garrison", BonusManager::kGarrison}, {"garrison", BonusManager::kGarrison},
                 {"0xC10B9CDC", BonusManager::kSarvelTanks}, {"0xc10b9cdc", BonusManager::kSarvelTanks},
                 {"autoturrets", BonusManager::kAutoTurrets}, {"0xC10B9CD", HashName("team_bonus_0xC10B9CD")}};
    for (const auto& n : names) EXPECT_EQ(BonusManager::BonusIdOfName(n.name), n.id) << n.name;
    EXPECT_EQ(HashName("team_bonus_garrison_used_by"), BonusManager::kGarrisonUsedBy);
    EXPECT_NE(Run("ActivateBonus(1)"), "");   // no name: a script error, nothing set
    // The bonus set three calls earlier is still held, so the failed call did not clear team 1's
    // slot on its way out.
    EXPECT_TRUE(BonusManager::IsBonusActive(1, array));
}

TEST_F(BonusManagerTest, InASideChoiceMissionTheSlotsFollowTheSides) {
    CreateTeams();
    Team::GetByIndex(1)->SetSideName("arv");   // side 3
    Team::GetByIndex(2)->SetSideName("ulm");   // side 2
    // A local that the state machine refers to by pointer, which is why it is taken out again
    // before the test returns.
    GameState::State mission;
    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kMissionId, &mission);
    GameState::SetState(GameState::kMissionId);
    // SetState only asks for the change; the mission state becomes the current one with this
    // switch, and the slots depend on it.
    GameState::SwitchPending();
    struct Case {
        bool sideChoice;
        int32_t slotOfTeam1;
    };
    // Without the flag team 1 has slot 0 and team 2 slot 1. With it they trade places, team 1
    // being on side 3 and team 2 on side 2. The loop ends with the flag on, so the bonus set below
    // goes through the swapped slots.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SetSideChoiceFlag(c.sideChoice);
        EXPECT_EQ(BonusManager::SlotOf(1), c.slotOfTeam1);
        EXPECT_EQ(BonusManager::SlotOf(2), 1 - c.slotOfTeam1);
    }
    // The bonus set for team 1 while the sides are swapped is team 1's.
    BonusManager::SetBonus(1, BonusManager::kSupplies, true);
    // SetBonus and IsBonusActive have to map the team through the same slot rule; if only one did,
    // the bonus would show up under the other team.
    EXPECT_TRUE(BonusManager::IsBonusActive(1, BonusManager::kSupplies));
    EXPECT_FALSE(BonusManager::IsBonusActive(2, BonusManager::kSupplies));
    // The flag and the state instance outlive the test, so both are put back here.
    SetSideChoiceFlag(false);
    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kMissionId, nullptr);
    EXPECT_EQ(BonusManager::SlotOf(1), 0);   // outside the mission state: t - 1
    DestroyTeams();
}

// The running mission state with teams 1 (side 1) and 2 (side 2).
class BonusMissionTest : public BonusManagerTest {
protected:
    void SetUp() override {
        BonusManagerTest::SetUp();
        CreateTeams();
        Team::GetByIndex(1)->SetSideName("oru");
        Team::GetByIndex(2)->SetSideName("ulm");
        for (int32_t t = 1; t <= 2; ++t) {
            Team::GetByIndex(t)->SetStartingReinforcements(100);
            Team::GetByIndex(t)->SetReinforcementCount(100);
        }
        GameState::ResetStateMachine();
        GameState::SetStateInstance(GameState::kMissionId, &mission);
        GameState::SetState(GameState::kMissionId);
        GameState::SwitchPending();
        // Comes last so that nothing recorded during the setup is counted by the tests.
        ResetNetMessageRecord();
    }
    // Undoes SetUp from the outside in: the state machine lets go of the member mission first,
    // then the teams go, and the base class destroys the manager and the world last.
    void TearDown() override {
        GameState::ResetStateMachine();
        GameState::SetStateInstance(GameState::kMissionId, nullptr);
        SetSideChoiceFlag(false);
        DestroyTeams();
        BonusManagerTest::TearDown();
    }
    void Frames(float seconds) {
        // Runs only the bonus manager, in steps of a thirtieth of a second. The small margin keeps
        // a rounded sum from adding a step: Frames(1.0f / 30.0f) is one Run, and Frames(0.2f) is
        // six.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 30.0f) BonusManager::Get()->Run(1.0f / 30.0f);
    }
    GameState::State mission;
};

TEST_F(BonusMissionTest, TheAnnouncementNamesFollowTheBonusTable) {
    for (uint32_t id : {BonusManager::kLeader, BonusManager::kEnergyBoost, BonusManager::kSabotage,
                        BonusManager::kSupplies, BonusManager::kAutoTurrets, BonusManager::kGarrison,
                        BonusManager::kCombatShielding, BonusManager::kAdvancedBlasters, BonusManager::kSensorArray,
                        BonusManager::kGarrisonUsedBy}) {
        // The announcement name is the tail of the bonus name, so putting the prefix back and
        // hashing must give the id again. A misspelt entry in the name table fails here.
        const std::string name = std::string("team_bonus_") + BonusManager::AnnouncementName(id);
        EXPECT_EQ(HashName(name.c_str()), id) << name;
    }
    EXPECT_STREQ(BonusManager::AnnouncementName(BonusManager::kSarvelTanks), "sarvel_tanks");
    // An unknown id gives null and not an empty string, so a caller must test the result before
    // building a name from it.
    EXPECT_EQ(BonusManager::AnnouncementName(0x12345678u), nullptr);
}

TEST_F(BonusMissionTest, ABonusOfScriptInitIsAnnouncedFiveSecondsAfterTheResetOneLaterAtOnce) {
    const NetMessageRecord& sent = GetNetMessageRecord();
    BonusManager::SetBonus(1, BonusManager::kGarrison, true);   // during "ScriptInit": the delay runs
    // Stops just short of the five seconds; the next 0.2 s carry the delay past its end.
    Frames(4.9f);
    EXPECT_EQ(sent.voiceOvers, 0);
    Frames(0.2f);
    ASSERT_EQ(sent.voiceOvers, 2);   // once to each team
    // The name is built from the bonus, "us" or "them" as the listening team sees it, and that
    // team's own side code. Team 1 is "oru" and holds the bonus, so it hears us_oru, while team 2
    // hears them_ulm. Team 1 is sent first, hence "previous" is team 1 and "last" is team 2.
    EXPECT_EQ(sent.previousVoiceOverHash, HashName("team_bonus_garrison_us_oru"));
    // The mask has bit t set for team t: 1 << 1 is 0x2 and 1 << 2 is 0x4.
    EXPECT_EQ(sent.previousVoiceOverMask, 0x2u);
    EXPECT_EQ(sent.lastVoiceOverHash, HashName("team_bonus_garrison_them_ulm"));
    EXPECT_EQ(sent.lastVoiceOverMask, 0x4u);
    Frames(10.0f);
    EXPECT_EQ(sent.voiceOvers, 2);   // never twice
    BonusManager::SetBonus(2, BonusManager::kSupplies, true);   // later: at once
    // No frame runs between SetBonus and this check: once the delay is over, the announcement goes
    // out inside SetBonus itself.
    EXPECT_EQ(sent.voiceOvers, 4);
    EXPECT_EQ(sent.previousVoiceOverHash, HashName("team_bonus_supplies_them_oru"));
    EXPECT_EQ(sent.lastVoiceOverHash, HashName("team_bonus_supplies_us_ulm"));
    BonusManager::SetBonus(9, BonusManager::kSupplies, true);   // no such team: no announcement
    BonusManager::Get()->Announce(0x12345678u, 1);               // no such bonus
    EXPECT_EQ(sent.voiceOvers, 4);
    // Team 2 of side 1: the sides' codes swap.
    Team::GetByIndex(1)->SetSideName("ulm");
    Team::GetByIndex(2)->SetSideName("oru");
    BonusManager::Get()->Announce(BonusManager::kGarrison, 2);
    EXPECT_EQ(sent.previousVoiceOverHash, HashName("team_bonus_garrison_them_ulm"));
    EXPECT_EQ(sent.lastVoiceOverHash, HashName("team_bonus_garrison_us_oru"));
    EXPECT_EQ(sent.lastVoiceOverMask, 0x4u);
    StopBonusManager();   // the reset: the delay runs again, nothing held
    EXPECT_FALSE(BonusManager::IsBonusActive(2, BonusManager::kSupplies));
    EXPECT_FLOAT_EQ(BonusManager::Get()->GetAnnouncementDelay(), 5.0f);
}

TEST_F(BonusMissionTest, TheGarrisonFillsAFifthOnceAndNeverForUnlimitedTeams) {
    struct Case {
        int32_t start, drop;
        int32_t after;   // the count a few frames after the drop
        bool used;
    };
    // With a start of 100 the limit is 20. A drop of 79 leaves 21 and nothing happens; a drop of
    // 80 leaves 20, and a fifth of the start, 20, is added to make 40. With a start of 7, one is
    // left and one is added, giving 2.
    const Case cases[] = {
        {100, -79, 21, false},   // above 20 %: nothing yet
        {100, -80, 40, true},    // at 20 %: +20
        {7, -6, 2, true},        // 20 % of 7 truncates to 1
        {0, 0, 0, true},         // no start: 0 more
        {Team::kUnlimited - 1, -(Team::kUnlimited - 1), (Team::kUnlimited - 1) / 5, true},   // 64-bit product
        {Team::kUnlimited, -10, Team::kUnlimited - 10, false},                               // unlimited: never
    };
    for (const Case& c : cases) {
        // Clears the held bonus and the used mark of the case before; without it only the first
        // fill could happen.
        StopBonusManager();
        Team* t = Team::GetByIndex(1);
        t->SetStartingReinforcements(c.start);
        t->SetReinforcementCount(c.start);
        BonusManager::SetBonus(1, BonusManager::kGarrison, true);
        t->AddReinforcements(c.drop);
        // The fill is done by the manager's Run, not by AddReinforcements, so frames have to pass
        // before the count is read.
        Frames(0.2f);
        EXPECT_EQ(t->GetReinforcements(), c.after) << c.start << " " << c.drop;
        EXPECT_EQ(BonusManager::Get()->IsGarrisonUsed(1), c.used) << c.start;
    }
    // Once per mission: a later drop stays.
    StopBonusManager();
    Team* t = Team::GetByIndex(1);
    t->SetStartingReinforcements(100);
    t->SetReinforcementCount(100);
    BonusManager::SetBonus(1, BonusManager::kGarrison, true);
    t->AddReinforcements(-80);
    Frames(0.2f);
    EXPECT_EQ(t->GetReinforcements(), 40);
    // 40 - 30 leaves 10, again under the limit of 20, but the garrison is already used and the
    // count stays at 10.
    t->AddReinforcements(-30);
    Frames(1.0f);
    EXPECT_EQ(t->GetReinforcements(), 10);
}

TEST_F(BonusMissionTest, TheLeaderSetsTheHeroRulesAndUnlocksTheHeroOnce) {
    // The game settings are shared by all tests, so they are reset both before and after this one.
    ResetNetGameSettings();
    BonusManager::SetBonus(2, BonusManager::kLeader, true);
    // Setting the bonus alone unlocks nothing; the hero rules and the unlock are applied by the
    // next Run, and only for the team holding the bonus.
    EXPECT_FALSE(NetIsHeroUnlocked(2));
    Frames(1.0f / 30.0f);
    EXPECT_TRUE(AreHeroesEnabled());
    EXPECT_TRUE(NetIsHeroUnlocked(2));
    EXPECT_FALSE(NetIsHeroUnlocked(1));
    const struct {
        NetGameSetting setting;
        int32_t value;
    } settings[] = {{NetGameSetting::HeroUnlock, 7}, {NetGameSetting::HeroUnlockValue, 5},
                    {NetGameSetting::HeroPlayer, 2}, {NetGameSetting::HeroTeam, 3},
                    {NetGameSetting::HeroRespawn, 2}, {NetGameSetting::HeroRespawnValue, 120}};
    for (const auto& s : settings) EXPECT_EQ(GetNetGameSetting(s.setting), s.value) << static_cast<int>(s.setting);
    ResetNetGameSettings();
    ResetNetCharacterServices();
}

TEST_F(BonusManagerTest, AnUnknownBonusNameIsLoggedOnce) {
    lua_pushcfunction(L, ScriptActivateBonus);
    lua_setglobal(L, "ActivateBonus");
    CapturedLog log;
    // All three calls share one chunk. The unknown name raises no Lua error, so the third call is
    // still reached and sets its bonus, while the repeated name adds no second log line.
    EXPECT_EQ(Run("ActivateBonus(1, 'tst_nothing') ActivateBonus(1, 'tst_nothing') ActivateBonus(1, 'garrison')"), "");
    EXPECT_EQ(log.Count(), 1u) << log.All();
    EXPECT_TRUE(log.Contains("no bonus \"tst_nothing\""));
    EXPECT_TRUE(BonusManager::IsBonusActive(1, BonusManager::kGarrison));
}

}  // namespace
