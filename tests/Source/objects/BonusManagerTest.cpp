// The team bonuses: one per team 1 and 2, other teams ignored, the script's
// ActivateBonus, and the slots of a side-choice mission that follow the sides.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include "Source/core/GameState.h"
#include "Source/core/GameStateState.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"
#include "Source/script/MissionRuleFunctions.h"
#include "base/NameHash.h"
#include "support/ObjectWorldTest.h"

namespace {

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
    B::SetBonus(1, B::kEnergyBoost, true);
    B::SetBonus(2, B::kGarrison, true);
    B::SetBonus(0, B::kSupplies, true);
    B::SetBonus(3, B::kSupplies, true);
    struct Case {
        int32_t team;
        uint32_t bonus;
        bool active;
    };
    const Case cases[] = {
        {1, B::kEnergyBoost, true}, {1, B::kGarrison, false}, {2, B::kGarrison, true},
        {2, B::kEnergyBoost, false}, {0, B::kSupplies, false}, {3, B::kSupplies, false},
        {-1, B::kSupplies, false}, {1, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(B::IsBonusActive(c.team, c.bonus), c.active) << c.team << " " << c.bonus;
    B::SetBonus(1, B::kSupplies, true);   // a second bonus replaces the first
    EXPECT_TRUE(B::IsBonusActive(1, B::kSupplies));
    EXPECT_FALSE(B::IsBonusActive(1, B::kEnergyBoost));
    B::SetBonus(2, B::kLeader, false);    // off clears whatever the team held
    EXPECT_FALSE(B::IsBonusActive(2, B::kGarrison));
    B::Get()->ResetBonuses();
    EXPECT_FALSE(B::IsBonusActive(1, B::kSupplies));
    DestroyBonusManager();   // outside a mission nothing is held
    B::SetBonus(1, B::kSupplies, true);
    EXPECT_FALSE(B::IsBonusActive(1, B::kSupplies));
    CreateBonusManager();
}

TEST_F(BonusManagerTest, TheScriptActivatesAndClearsABonusByName) {
    lua_pushcfunction(L, ScriptActivateBonus);
    lua_setglobal(L, "ActivateBonus");
    // Bonuses go by the NameHash of the script's name.
    EXPECT_EQ(Run("ActivateBonus(2, \"Boost\")"), "");
    EXPECT_TRUE(BonusManager::IsBonusActive(2, HashName("boost")));
    EXPECT_EQ(Run("ActivateBonus(2, \"boost\", false)"), "");
    EXPECT_FALSE(BonusManager::IsBonusActive(2, HashName("boost")));
    EXPECT_EQ(Run("ActivateBonus(1, \"array\", 1)"), "");   // Lua truth
    EXPECT_TRUE(BonusManager::IsBonusActive(1, HashName("array")));
    EXPECT_EQ(Run("ActivateBonus(5, \"array\")"), "");
    EXPECT_FALSE(BonusManager::IsBonusActive(5, HashName("array")));
    EXPECT_NE(Run("ActivateBonus(1)"), "");   // no name: a script error, nothing set
    EXPECT_TRUE(BonusManager::IsBonusActive(1, HashName("array")));
}

TEST_F(BonusManagerTest, InASideChoiceMissionTheSlotsFollowTheSides) {
    CreateTeams();
    Team::GetByIndex(1)->SetSideName("arv");   // side 3
    Team::GetByIndex(2)->SetSideName("ulm");   // side 2
    GameState::State mission;
    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kMissionId, &mission);
    GameState::SetState(GameState::kMissionId);
    GameState::SwitchPending();
    struct Case {
        bool sideChoice;
        int32_t slotOfTeam1;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SetSideChoiceFlag(c.sideChoice);
        EXPECT_EQ(BonusManager::SlotOf(1), c.slotOfTeam1);
        EXPECT_EQ(BonusManager::SlotOf(2), 1 - c.slotOfTeam1);
    }
    // The bonus set for team 1 while the sides are swapped is team 1's.
    BonusManager::SetBonus(1, BonusManager::kSupplies, true);
    EXPECT_TRUE(BonusManager::IsBonusActive(1, BonusManager::kSupplies));
    EXPECT_FALSE(BonusManager::IsBonusActive(2, BonusManager::kSupplies));
    SetSideChoiceFlag(false);
    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kMissionId, nullptr);
    EXPECT_EQ(BonusManager::SlotOf(1), 0);   // outside the mission state: t - 1
    DestroyTeams();
}

}  // namespace
