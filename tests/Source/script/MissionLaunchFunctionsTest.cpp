// The shell's mission launch through the general script functions: a single
// mission or a playlist into the mission list, its first mission named, and
// the mission state entered only from the shell.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Source/core/GameState.h"
#include "Source/core/GameStateState.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionListServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ScriptTestFixture.h"

namespace {

// Counts its entries, which shows whether a switch really reached the state.
struct CountingState : GameState::State {
    int enters = 0;
    void Enter() override { ++enters; }
};

class MissionLaunch : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
        // The mission name and list outlive a test, so they are cleared both before and after it.
        SetMissionName(nullptr);
        MissionList::Clear();
    }
    void TearDown() override {
        MissionList::Clear();
        SetMissionName(nullptr);
        GetLocalPlayerRecord(0)->teamChoice = 1;
        ScriptTest::TearDown();
    }
};

TEST_F(MissionLaunch, ANameIsOneMissionOnTheCurrentSideAListLoops) {
    // Starts on side 2, so that a side reset to 1 by the single name would show.
    GetLocalPlayerRecord(0)->teamChoice = 2;
    ASSERT_EQ(Run("ScriptCB_SetMissionNames('tst1', false)"), 0);
    EXPECT_STREQ(GetMissionName(), "tst1");
    EXPECT_EQ(MissionList::GetCount(), 1);
    EXPECT_EQ(GetLocalPlayerRecord(0)->teamChoice, 2);
    EXPECT_FALSE(MissionList::Advance()) << "a single mission does not loop";

    // With a list, the Side of the current entry becomes the player's team, first 1 and then 2
    // after the advance.
    ASSERT_EQ(Run("ScriptCB_SetMissionNames({{Map = 'tst1', Side = 1}, {Map = 'tstdrop', Side = 2, Team1 = 'a'}}, false)"), 0);
    EXPECT_STREQ(GetMissionName(), "tst1");
    EXPECT_EQ(GetLocalPlayerRecord(0)->teamChoice, 1);
    EXPECT_TRUE(MissionList::Advance());
    EXPECT_STREQ(GetMissionName(), "tstdrop");
    EXPECT_EQ(GetLocalPlayerRecord(0)->teamChoice, 2);
    EXPECT_TRUE(MissionList::Advance());   // wraps
    EXPECT_STREQ(GetMissionName(), "tst1");
}

TEST_F(MissionLaunch, GuardsAndTheListsCapacity) {
    // Arguments that do not fit are ignored without a script error, so Run still reports 0.
    ASSERT_EQ(Run("ScriptCB_SetMissionNames('tst1')"), 0);             // one argument: nothing
    ASSERT_EQ(Run("ScriptCB_SetMissionNames(7, false)"), 0);           // neither a name nor a list
    EXPECT_EQ(MissionList::GetCount(), 0);
    EXPECT_STREQ(GetMissionName(), "");
    // 300 entries are more than the list holds; the rest is dropped.
    ASSERT_EQ(Run("local t = {} for i = 1, 300 do t[i] = {Map = 'm' .. i} end ScriptCB_SetMissionNames(t, true)"), 0);
    EXPECT_EQ(MissionList::GetCount(), MissionList::kCapacity);
    EXPECT_TRUE(MissionList::IsShuffled());
    // The first 256, in the shuffled order.
    std::set<std::string> names;
    for (int i = 0; i < MissionList::GetCount(); ++i) names.insert(MissionList::GetEntryName(i));
    EXPECT_EQ(names.size(), 256u);
    // m256 is in and m257 is out, so the list is cut in script order first and shuffled
    // afterwards.
    EXPECT_EQ(names.count("m256"), 1u);
    EXPECT_EQ(names.count("m257"), 0u);
}

TEST_F(MissionLaunch, EnterMissionOnlyFromTheShellWithAMission) {
    // The state machine is handed the addresses of these locals, so they are unregistered again at
    // the end of the test.
    CountingState shell, mission;
    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kShellId, &shell);
    GameState::SetStateInstance(GameState::kMissionId, &mission);

    // The mission is listed here, so the missing current state is the one reason for the refusal.
    ASSERT_EQ(Run("ScriptCB_SetMissionNames('tst1', false) ScriptCB_EnterMission()"), 0);   // no state runs
    // Requests take effect at SwitchPending, so counts are read after it.
    GameState::SwitchPending();
    EXPECT_EQ(mission.enters, 0);

    // A switch with nothing requested leaves no state: each refusal is
    // followed by entering the shell again.
    auto enterShell = [&shell] {
        // Counts relative to the entries so far, as the shell is entered several times.
        const int before = shell.enters;
        GameState::SetState(GameState::kShellId);
        GameState::SwitchPending();
        ASSERT_EQ(shell.enters, before + 1);
    };
    enterShell();
    ASSERT_EQ(Run("ScriptCB_EnterMission('now')"), 0);   // an argument: nothing
    GameState::SwitchPending();
    EXPECT_EQ(mission.enters, 0);
    enterShell();
    // The single mission set earlier is still listed, and it has to go for this refusal to be
    // tested.
    MissionList::Clear();
    ASSERT_EQ(Run("ScriptCB_EnterMission()"), 0);        // nothing listed
    GameState::SwitchPending();
    EXPECT_EQ(mission.enters, 0);
    enterShell();

    ASSERT_EQ(Run("ScriptCB_SetMissionNames('tst1', false) ScriptCB_EnterMission()"), 0);
    GameState::SwitchPending();
    EXPECT_EQ(mission.enters, 1);
    EXPECT_EQ(GameState::GetCurrentId(), GameState::kMissionId);

    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kShellId, nullptr);
    // Both pointers are cleared before the two states go out of scope.
    GameState::SetStateInstance(GameState::kMissionId, nullptr);
}

}  // namespace
