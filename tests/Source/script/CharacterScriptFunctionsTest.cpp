// The mission-script functions of hero rules and characters, called from Lua
// on the characters of a running set of teams.
#include <string>

#include "Source/core/PlayerProfile.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/net/HeroOffer.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/DamageServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// Runs short Lua calls against live settings, hero state and characters, then reads the C++ side
// back to see what each call changed. Run returns an error text, empty on success, while Eval
// passes the text of an expression back through the Lua global "result". The game settings, the
// message record and the network flags are shared by the tests, so the fixture restores them
// around each one. Tests about units call BeginMission first, and run frames where a character
// must already have spawned.
class CharacterScriptTest : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        RegisterMissionScriptApi();
        ResetNetGameSettings();
        HeroMessageDisplay::ResetRecord();
    }
    void TearDown() override {
        // Cleared here as well as in the tests, because a failed ASSERT returns early and would
        // leave the flags set for the next test.
        SetNetGamePending(false);
        SetNetGameActive(false);
        ResetNetGameSettings();
        HeroMessageDisplay::ResetRecord();
        MissionRulesTest::TearDown();
    }
    // tostring turns nil into the text "nil" but raises an error when it gets no value at all, so
    // a call that may return nothing has to be wrapped in select('#', ...).
    std::string Eval(const std::string& expression) {
        const std::string error = Run(("result = tostring(" + expression + ")").c_str());
        return error.empty() ? Global("result") : "error: " + error;
    }
    void Networked(bool on) {
        SetNetGamePending(on);
        SetNetGameActive(on);
    }
};

TEST_F(CharacterScriptTest, HeroRulesOutsideNetworkGamesWithHeroesOn) {
    using S = NetGameSetting;
    // One call can fill several rows, each checking another setting: '45' sets the mode to 2 and
    // the value to 45. Text is read up to its first non-digit, so '12 s' gives 12 and 'later'
    // gives 0, and a number too large for 32 bits ends at INT32_MAX.
    struct Case {
        const char* call;
        bool networked, heroesOff;
        S setting;
        int32_t value;
    } cases[] = {
        {"SetHeroRespawnRule('45')", false, false, S::HeroRespawn, 2},
        {"SetHeroRespawnRule('45')", false, false, S::HeroRespawnValue, 45},
        {"SetHeroRespawnRule('NEVER')", false, false, S::HeroRespawn, 1},
        {"SetHeroRespawnRule('12 s')", false, false, S::HeroRespawnValue, 12},
        {"SetHeroRespawnRule('later')", false, false, S::HeroRespawnValue, 0},
        {"SetHeroRespawnRule('99999999999999')", false, false, S::HeroRespawnValue, INT32_MAX},
        {"SetHeroRespawnRule('45')", true, false, S::HeroRespawn, 0},    // networked: nothing
        {"SetHeroRespawnRule('45')", false, true, S::HeroRespawn, 0},    // the profile has heroes off
        {"SetHeroPlayerRule('Random')", false, false, S::HeroPlayer, 7},
        {"SetHeroPlayerRule('nobody')", false, false, S::HeroPlayer, 0},
        {"SetHeroTeamRule('nobody')", false, false, S::HeroTeam, 0},
        {"EnableSPScriptedHeroes()", false, false, S::HeroRespawnValue, -1},
        {"EnableSPScriptedHeroes()", false, false, S::HeroUnlock, 7},
        {"EnableSPScriptedHeroes()", true, false, S::HeroUnlock, 0},
        {"EnableSPHeroRules(1, 2) SetHeroUnlockRule('x')", false, false, S::HeroUnlock, 0},
    };
    for (const Case& c : cases) {
        // An ignored call leaves the value of this reset, which is why the networked and
        // heroes-off rows expect 0. Heroes are switched off only after the profiles are reset, so
        // that the reset cannot undo it.
        ResetNetGameSettings();
        Networked(c.networked);
        ResetProfiles();
        if (c.heroesOff) GetProfile(0)->SetHeroesOn(false);
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(GetNetGameSetting(c.setting), c.value) << c.call << (c.networked ? " networked" : "");
    }
    Networked(false);
    GetProfile(0)->Reset(u"tst_trooper");   // a profile with heroes on
    ASSERT_EQ(Run("SetHeroRespawnRule('30')"), "");
    EXPECT_EQ(GetNetGameSetting(S::HeroRespawnValue), 30);
    // Turned off first, so that the true read below can only come from EnableSPScriptedHeroes.
    SetSessionHeroRules(false);
    ASSERT_EQ(Run("EnableSPScriptedHeroes()"), "");
    EXPECT_TRUE(AreSessionHeroRulesOn());
}

TEST_F(CharacterScriptTest, UnlockingAHeroAnnouncesItOnlyOffline) {
    // Team 8 and 0/0, which is NaN in Lua, are ignored without an error: the count of
    // announcements stays at 1 and the last team is 1.
    ASSERT_EQ(Run("UnlockHeroForTeam(1) UnlockHeroForTeam(8) UnlockHeroForTeam(0/0)"), "");
    EXPECT_TRUE(NetIsHeroUnlocked(1));
    EXPECT_EQ(HeroMessageDisplay::GetRecord().unlocked, 1u);
    EXPECT_EQ(HeroMessageDisplay::GetRecord().lastTeam, 1);
    Networked(true);
    NetSetAmHost(true);
    ASSERT_EQ(Run("UnlockHeroForTeam(2)"), "");
    EXPECT_TRUE(NetIsHeroUnlocked(2));
    // Still the one message from the offline call. A host unlocks the hero without showing a
    // message itself and sets unlockAnnounce instead.
    EXPECT_EQ(HeroMessageDisplay::GetRecord().unlocked, 1u);
    EXPECT_TRUE(GetHeroTeamState(2)->unlockAnnounce) << "the host owes its clients the announcement";
    NetSetAmHost(false);
    // Team 2 was unlocked by the host's call above, so without this reset the check below would
    // read that old state.
    ResetHeroState();
    ASSERT_EQ(Run("UnlockHeroForTeam(2)"), "");
    EXPECT_FALSE(NetIsHeroUnlocked(2)) << "a client keeps the host's hero state";
    Networked(false);
}

TEST_F(CharacterScriptTest, CharacterQueriesAndSelections) {
    BeginMission(1, 1);   // 0 the player and 1 a bot on team 1, 2 a bot on team 2
    Frames(2.0f);
    // The table compares GetCharacterControllable(1) with GetCharacterUnit(1), and without a unit
    // that row could pass as nil == nil.
    ASSERT_NE(GetCharacter(1)->GetUnit(), nullptr);
    // Bad indexes are answered differently: IsCharacterHuman(99) returns no value, the getters
    // return nil, and the flag query returns false.
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"IsCharacterHuman(0)", "true"},
        {"IsCharacterHuman(1)", "false"},
        {"select('#', IsCharacterHuman(99))", "0"},
        {"GetCharacterClass(1)", "0"},
        {"GetCharacterClass(-1)", "nil"},
        {"GetCharacterClass(0/0)", "nil"},
        {"GetCharacterControllable(1) == GetCharacterUnit(1)", "true"},
        {"GetCharacterVehicle(1)", "nil"},
        {"GetCharacterRemote(1)", "nil"},
        {"GetCharacterControllable(99)", "nil"},
        {"CanCharacterInteractWithFlag(1)", "true"},
        {"CanCharacterInteractWithFlag(99)", "false"},
        {"GetFlagCarrier('no_flag')", "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.result) << c.expression;

    // A class the team lacks keeps the character's class; a listed one is selected by its place.
    ASSERT_EQ(Run("SelectCharacterClass(1, 'rules_trooper_2')"), "");
    EXPECT_EQ(GetCharacter(1)->GetClassIndex(), 0);
    // The class becomes the second of the team, so selecting it by name gives index 1.
    Team::GetByIndex(1)->AddClass(troopers[2], 0, Team::kUnlimited);
    ASSERT_EQ(Run("SelectCharacterClass(1, 'rules_trooper_2')"), "");
    EXPECT_EQ(GetCharacter(1)->GetClassIndex(), 1);
    // A table in place of a name selects class 0, unlike an unknown name, which changes nothing.
    // The index is 1 beforehand, so the change shows.
    ASSERT_EQ(Run("SelectCharacterClass(1, {})"), "");
    EXPECT_EQ(GetCharacter(1)->GetClassIndex(), 0);

    // Stamping the current mission time turns the answer from true, as in the table above, to
    // false.
    GetCharacter(1)->SetFlagInteractionTime(GetMissionTime());
    EXPECT_EQ(Eval("CanCharacterInteractWithFlag(1)"), "false");

    // Teams 8 and -1 and character 99 are ignored without a Lua error, and character 2 stays on
    // team 2.
    ASSERT_EQ(Run("SelectCharacterTeam(2, 8) SelectCharacterTeam(2, -1) SelectCharacterTeam(99, 1)"), "");
    EXPECT_EQ(GetCharacter(2)->GetTeamIndex(), 2);
    ASSERT_EQ(Run("SelectCharacterTeam(2, 1)"), "");
    EXPECT_EQ(GetCharacter(2)->GetTeamIndex(), 1);
}

TEST_F(CharacterScriptTest, AnAcceptedHeroTakesTheUnitOutOfPlay) {
    BeginMission(1, 0);
    Frames(2.0f);
    Controllable* unit = GetCharacter(1)->GetUnit();
    ASSERT_NE(unit, nullptr);
    // Fetched before the hero is accepted, so the checks below need not go through the character's
    // unit again.
    GameObject* object = unit->GetEntity()->AsGameObject();
    ASSERT_EQ(Run("AcceptHero(99) AcceptHero('x')"), "");
    EXPECT_TRUE(object->IsAlive());
    ASSERT_EQ(Run("AcceptHero(1)"), "");
    EXPECT_EQ(GetHeroOfferAnswer(1), 1);
    EXPECT_FALSE(object->IsAlive());
    EXPECT_NE(object->GetDamageFlags() & 0x10u, 0u);
}

TEST_F(CharacterScriptTest, SpawnCharacterTakesOnlyAMatrix) {
    BeginMission(1, 0);
    // No frames have run since BeginMission, so a unit found later can only come from
    // SpawnCharacter.
    ASSERT_EQ(GetCharacter(1)->GetUnit(), nullptr);
    ASSERT_EQ(Run("SpawnCharacter(1, 'matrix') SpawnCharacter(1, {}) SpawnCharacter(1, 5) SpawnCharacter(99, 5)"), "");
    EXPECT_EQ(GetCharacter(1)->GetUnit(), nullptr);
    // The last three numbers, 3, 0 and 4, become the position, which is row 3 of the unit's
    // matrix.
    ASSERT_EQ(Run("SpawnCharacter(1, CreateMatrix(0, 0, 1, 0, 3, 0, 4))"), "");
    ASSERT_NE(GetCharacter(1)->GetUnit(), nullptr);
    const Matrix4& at = GetCharacter(1)->GetUnit()->GetMatrix();
    EXPECT_FLOAT_EQ(at.m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(at.m[3][2], 4.0f);
}

}  // namespace
