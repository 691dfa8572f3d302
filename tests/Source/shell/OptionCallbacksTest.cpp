// The shell's option callbacks as the shell scripts call them.
#include <gtest/gtest.h>

#include <string>

#include "Source/core/LevelHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/DamageServices.h"
#include "Source/shell/GameRuleSets.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/shell/ShellScriptFixture.h"
#include "Source/shell/ShellServices.h"

namespace {

// Checks how option values travel between Lua, the running session settings, the named rule sets
// and player profile 0. Choosing a rule set copies its values over the running ones, while the
// profile callbacks store into the profile and renew its checksum. Tests write on one side and
// read on the other, and feed in NaN, infinity, texts and wrong argument counts to see them
// refused or replaced. Much of a test depends on the value left by the step before. All of this
// outlives the Lua state, so TearDown puts it back by hand.
class OptionCallbacks : public ShellScriptTest {
protected:
    void TearDown() override {
        for (int player : {0, 1}) SetShellSpectatorChoice(player, false);
        // Slots 1 and 3 are the ones the spectator test uses; -1 means that the slot watches
        // nobody.
        for (int slot : {0, 1, 3}) SetSpectatedSlot(slot, -1);
        NetSetLocalSlot(0, 0);
        NetSetLocalSlot(1, -1);
        // Loading a rule set writes the running bot count, hero flag and campaign flag, so those
        // are put back after the sets, not before.
        ResetRuleSets();
        ResetNetGameSettings();
        SetSessionBotCount(16);
        SetHeroesEnabled(false);
        SetCampaignFlag(false);
        SetCanSwitchSides(true);
        ResetProfiles();
        ResetNetSettings();
        SetNetVoteThreshold(50);
        SetNetTeamDamage(false);
        SetPlayerAwardsEnabled(true);
        SetDifficultyLevel(2);
        ShellScriptTest::TearDown();
    }
};

// A local player's spectator flag: its slot watches slot 0 while it is on;
// players other than 0 and 1 are ignored (and read 0).
TEST_F(OptionCallbacks, SpectatorModeSetsThePlayersFlagAndItsSlot) {
    // Player numbers and slots differ on purpose: player 0 sits in slot 3. Code that used the
    // player number as the slot would touch slot 0, which the last check expects at -1.
    NetSetLocalSlot(0, 3);
    NetSetLocalSlot(1, 1);
    ASSERT_EQ(Run("ScriptCB_SetSpectatorMode(0, true) ScriptCB_SetSpectatorMode(1, 1)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetSpectatorMode(0) .. ',' .. ScriptCB_GetSpectatorMode(1)"), "1,1");
    EXPECT_TRUE(GetShellSpectatorChoice(0)) << "what the level load reads";
    EXPECT_EQ(GetSpectatedSlot(3), 0);
    EXPECT_EQ(GetSpectatedSlot(1), 0);
    // A number 0 turns the mode off although Lua itself treats 0 as true, so the callback has to
    // look at the number's value.
    ASSERT_EQ(Run("ScriptCB_SetSpectatorMode(0, false) ScriptCB_SetSpectatorMode(1, 0)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetSpectatorMode(0) .. ',' .. ScriptCB_GetSpectatorMode(1)"), "0,0");
    EXPECT_EQ(GetSpectatedSlot(3), -1);
    EXPECT_EQ(GetSpectatedSlot(1), -1);
    ASSERT_EQ(Run("ScriptCB_SetSpectatorMode(2, true) ScriptCB_SetSpectatorMode('x', true) ScriptCB_SetSpectatorMode()"), 0);
    // An ignored player must still read as a number, since joining nil with .. would raise an
    // error.
    EXPECT_EQ(Eval("ScriptCB_GetSpectatorMode(2) .. ',' .. ScriptCB_GetSpectatorMode()"), "0,0");
    EXPECT_EQ(GetSpectatedSlot(0), -1);
}

// With no rule set chosen the name is "" and the mode bots read the running
// count; choosing a set loads its bots, hero rules and flags, and the first
// two sets keep what was running when another set is chosen.
TEST_F(OptionCallbacks, RuleSetsLoadTheirSettingsAndKeepTheRunningOnesOfMpAndInstantAction) {
    // Differs from the usual 16, so the reads below can only come from the running count.
    SetSessionBotCount(12);
    EXPECT_EQ(Eval("ScriptCB_GetGameRules()"), "");
    EXPECT_EQ(Eval("ScriptCB_GetCONNumBots() .. ',' .. ScriptCB_GetASSNumBots()"), "12,12");
    ASSERT_EQ(Run("ScriptCB_SetGameRules('mp')"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetGameRules()"), "mp");
    // A stored -1 stands for "take what is running", so the 12 set above stays.
    EXPECT_EQ(GetSessionBotCount(), 12) << "mp's -1 took the running count";
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::HeroUnlockValue), 10);
    EXPECT_TRUE(AreHeroesEnabled());
    // Changes only the running values. They reach the mp set when another set is chosen, and come
    // back from it at the end: 7 bots and a respawn value of 45.
    SetSessionBotCount(7);
    SetNetGameSetting(NetGameSetting::HeroRespawnValue, 45);
    ASSERT_EQ(Run("ScriptCB_SetGameRules('campaign')"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetGameRules()"), "campaign");
    // The campaign brings its own count and replaces the running 7.
    EXPECT_EQ(GetSessionBotCount(), 16);
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::HeroUnlock), 7);
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::HeroRespawnValue), -1);
    EXPECT_TRUE(GetCampaignFlag());
    EXPECT_FALSE(GetMetagameRulesFlag());
    // The campaign and metagame flags follow the chosen set: each choice here clears the flag of
    // the set before it, and going back to mp clears both.
    ASSERT_EQ(Run("ScriptCB_SetGameRules('metagame')"), 0);
    EXPECT_FALSE(GetCampaignFlag());
    EXPECT_TRUE(GetMetagameRulesFlag());
    EXPECT_FALSE(AreHeroesEnabled());
    ASSERT_EQ(Run("ScriptCB_SetGameRules('mp')"), 0);
    EXPECT_EQ(GetSessionBotCount(), 7) << "mp's bots kept across the campaign";
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::HeroRespawnValue), 45);
    EXPECT_FALSE(GetCampaignFlag());
    EXPECT_FALSE(GetMetagameRulesFlag());
    // Unknown names and wrong argument lists change nothing.
    ASSERT_EQ(Run("ScriptCB_SetGameRules('arcade') ScriptCB_SetGameRules(1) ScriptCB_SetGameRules('mp', 'campaign') "
                  "ScriptCB_SetGameRules()"),
              0);
    EXPECT_EQ(Eval("ScriptCB_GetGameRules()"), "mp");
}

// The limits of the current set; times in seconds; the reinforcement
// percentages the mission scripts read are the set's.
TEST_F(OptionCallbacks, LimitsComeFromTheCurrentRuleSet) {
    ASSERT_EQ(Run("ScriptCB_SetGameRules('instantaction')"), 0);
    // In order: 5 captures, 300 seconds or five minutes of hunt, hunt score 50, assault score 180,
    // 0 for the two maximum times, and 400 for the uber score.
    EXPECT_EQ(Eval("ScriptCB_GetCTFCaptureLimit() .. ',' .. ScriptCB_GetHuntMaxTimeLimit() .. ',' .. "
                   "ScriptCB_GetHuntScoreLimit() .. ',' .. ScriptCB_GetAssaultScoreLimit() .. ',' .. "
                   "ScriptCB_GetCTFMaxTimeLimit() .. ',' .. ScriptCB_GetCONMaxTimeLimit() .. ',' .. "
                   "ScriptCB_GetUberScoreLimit()"),
              "5,300,50,180,0,0,400");
    // Written while instantaction is current. The switch to mp shows 100, and the switch back
    // returns the 150.
    SetNetGameSetting(NetGameSetting::ConquestMultiplier, 150);
    ASSERT_EQ(Run("ScriptCB_SetGameRules('mp')"), 0);
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::ConquestMultiplier), 100) << "each set its own";
    ASSERT_EQ(Run("ScriptCB_SetGameRules('instantaction')"), 0);
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::ConquestMultiplier), 150);
    // The fraction is cut off, as rounding would give 251, and the text that follows leaves the
    // 250 in place.
    ASSERT_EQ(Run("ScriptCB_SetUberScoreLimit(250.7) ScriptCB_SetUberScoreLimit('x')"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetUberScoreLimit()"), "250");
    // Puts back the 400 that the set started with.
    ASSERT_EQ(Run("ScriptCB_SetUberScoreLimit(400)"), 0);
}

// A mission's end makes the current rule set current again (its settings back over the running ones),
// clears the hunt score limit's selector and the reinforcement mask; the shell keeps the mission's camera
// count for "was split screen"; a join passes the chosen session's metagame flag on.
TEST_F(OptionCallbacks, AMissionsEndRestoresTheRuleSetAndTheShellRemembersTheCameraCount) {
    ASSERT_EQ(Run("ScriptCB_SetGameRules('campaign')"), 0);
    const int32_t bots = GetSessionBotCount();
    // Moves the running count away from the set's own, so that a restore is visible.
    SetSessionBotCount(bots + 3);
    ASSERT_EQ(Run("ScriptCB_ShowHuntScoreLimit(3)"), 0);
    EXPECT_EQ(GetHuntScoreLimitShown(), 3);
    // The counter may already have been raised by earlier tests, so only its increase by one is
    // checked.
    const uint32_t resets = GetShellMissionScriptResets();
    ResetShellScriptState();
    EXPECT_EQ(GetShellMissionScriptResets(), resets + 1);
    // The three extra bots are dropped and not saved into the set, unlike the running values mp
    // keeps when another set is chosen.
    EXPECT_EQ(GetSessionBotCount(), bots) << "the campaign's bot count again";
    EXPECT_EQ(GetHuntScoreLimitShown(), 0);
    EXPECT_EQ(Eval("ScriptCB_GetGameRules()"), "campaign");

    SetPreviousCameraCount(2);
    EXPECT_EQ(Eval("ScriptCB_WasSplitscreen()"), "2");
    SetPreviousCameraCount(1);
    // One camera gives nil and not 0, because a script testing the answer would take 0 as true.
    // tostring needs an actual value, so a nil really is returned.
    EXPECT_EQ(Eval("tostring(ScriptCB_WasSplitscreen())"), "nil");

    // Starts from false so that the true below can only come from SetMetagameSession.
    SetMetagameRulesFlag(false);
    SetMetagameSession(true);
    EXPECT_TRUE(GetMetagameRulesFlag());
    SetMetagameSession(false);
    EXPECT_FALSE(GetMetagameRulesFlag());
}

// Difficulty, general and online options of the current profile: every
// change renews the checksum (and marks the profile dirty); bad values read
// as the defaults.
TEST_F(OptionCallbacks, ProfileOptionsAreCheckedAndMarkTheProfileDirty) {
    PlayerProfile* p = GetProfile(0);
    ASSERT_TRUE(p->Reset(u"tst_trooper"));
    p->UpdateChecksum();
    // Cleared after the setup so that the later check for 1 shows the callbacks' own marking.
    p->dirty = 0;
    EXPECT_EQ(Eval("ScriptCB_GetDifficulty()"), "2");
    // The rows build on each other. 7 is out of range and stores 2. With true as second argument,
    // 3 switches the three assists off and 1 switches them on. A number 1 is not the boolean true,
    // so the next row leaves them on. NaN and a text keep the 3, while -1 falls back to 2.
    const struct {
        const char* call;
        int difficulty;
        int assists;  // aim assist, sticky reticule and auto aim: 1 on, 0 off, -1 untouched
    } cases[] = {
        {"ScriptCB_SetDifficulty(7)", 2, -1},      {"ScriptCB_SetDifficulty(3, true)", 3, 0},
        {"ScriptCB_SetDifficulty(1, true)", 1, 1}, {"ScriptCB_SetDifficulty(3, 1)", 3, 1},
        {"ScriptCB_SetDifficulty(0/0)", 3, 1},     {"ScriptCB_SetDifficulty('x')", 3, 1},
        {"ScriptCB_SetDifficulty(-1)", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(Run(c.call), 0);
        EXPECT_EQ(p->difficulty, c.difficulty);
        // All three flags are expected to agree, so their sum is 3 when on and 0 when off; -1
        // skips the check for rows that don't touch them.
        if (c.assists >= 0) EXPECT_EQ(p->aimAssist + p->stickyReticule + p->autoAim, 3 * c.assists);
        EXPECT_EQ(Eval("ScriptCB_GetDifficulty()"), std::to_string(c.difficulty));
    }
    EXPECT_EQ(p->dirty, 1);
    EXPECT_TRUE(p->IsChecksumIntact());

    // A partial table is not merged with the old values: what is missing gets its default. The
    // friendly fire of 50 is stored as 0, while the 100 in the next table is kept.
    ASSERT_EQ(Run("ScriptCB_SetGeneralOptions({ bRumble = true, iFriendlyFire = 50, iReticuleAlpha = 0.5 })"), 0);
    EXPECT_EQ(p->difficulty, 2) << "missing iDifficulty";
    EXPECT_EQ(GetDifficultyLevel(), 2);
    EXPECT_EQ(p->friendlyFire, 0);
    EXPECT_EQ(p->rumble, 1);
    EXPECT_EQ(p->firstPerson, 0) << "a missing flag reads false";
    EXPECT_FLOAT_EQ(p->reticuleAlpha, 0.5f);
    // Reads the whole table, changes three fields and writes it back, so bRumble survives. 1/0 is
    // infinity in Lua and not a usable alpha.
    ASSERT_EQ(Run("o = ScriptCB_GetGeneralOptions() o.iFriendlyFire = 100 o.iDifficulty = 3 o.iReticuleAlpha = 1/0 "
                  "ScriptCB_SetGeneralOptions(o)"),
              0);
    ASSERT_EQ(Run("o = ScriptCB_GetGeneralOptions()"), 0);
    // Reads as true, 100, 3 and 0: the infinite alpha became 0.
    EXPECT_EQ(Eval("tostring(o.bRumble) .. o.iFriendlyFire .. o.iDifficulty .. o.iReticuleAlpha"),
              "true10030");
    EXPECT_EQ(Eval("next(ScriptCB_GetGeneralOptions(1))"), "nil") << "an argument gives an empty table";

    ASSERT_EQ(Run("ScriptCB_SetOnlineOpts({ bVoiceMask = true, iPlayersSupported = 99, iTVVoiceVol = 7 })"), 0);
    ASSERT_EQ(Run("o = ScriptCB_GetOnlineOpts()"), 0);
    // Splits into true, 8, 7, 20 and false. The 99 players were refused in favour of 8, the volume
    // 7 was kept, and the two missing fields read 20 and false.
    EXPECT_EQ(Eval("tostring(o.bVoiceMask) .. o.iPlayersSupported .. o.iTVVoiceVol .. o.iTurnsPerSecond .. "
                   "tostring(o.bAllRegions)"),
              "true8720false");
    EXPECT_TRUE(p->IsChecksumIntact());
}

// Off, on, automatic in turn; the state is the profile's two bytes.
TEST_F(OptionCallbacks, ToolTipStatesCycleThroughTheProfilesBytes) {
    PlayerProfile* p = GetProfile(0);
    ASSERT_TRUE(p->Reset(u"tst_trooper"));
    // Packs both bytes into one number, the shift binding tighter than the |. 0x0001 is on, 0x0100
    // is off and 0x0000 is automatic.
    const auto word = [p] { return p->toolTipsOn | p->toolTipsOff << 8; };
    EXPECT_EQ(Eval("ScriptCB_SetToolTipState(1)"), "1");
    EXPECT_EQ(word(), 0x0100);
    // Starts at off, the state just set, and three steps lead through on and automatic back to
    // off.
    const int next[] = {0x0001, 0x0000, 0x0100};
    for (int expected : next) {
        ASSERT_EQ(Run("ScriptCB_NextToolTipState()"), 0);
        EXPECT_EQ(word(), expected);
    }
    // The same circle backwards from off: automatic, on, off.
    const int prev[] = {0x0000, 0x0001, 0x0100};
    for (int expected : prev) {
        ASSERT_EQ(Run("ScriptCB_PrevToolTipState()"), 0);
        EXPECT_EQ(word(), expected);
    }
    ASSERT_EQ(Run("ScriptCB_NextToolTipState(1)"), 0);
    EXPECT_EQ(word(), 0x0100) << "an argument does nothing";
    // The three answers are 2, 3 and 0. State 2 is on, and the text and the empty call leave it
    // so, as the next check shows.
    EXPECT_EQ(Eval("ScriptCB_SetToolTipState(2) .. ScriptCB_SetToolTipState('x') .. ScriptCB_SetToolTipState()"), "230");
    EXPECT_EQ(word(), 0x0001);
    EXPECT_TRUE(p->IsChecksumIntact());
    EXPECT_EQ(Eval("ScriptCB_GetGeneralOptions().bToolTips"), "true");
}

// Every index from a script is checked: function-id group and position,
// control-scale item, control mode.
TEST_F(OptionCallbacks, ControlRowsRefuseIndicesOutsideTheirTables) {
    PlayerProfile* p = GetProfile(0);
    ASSERT_TRUE(p->Reset(u"tst_trooper"));
    // Only the first call is valid. Item 2, item -1 and a NaN item are refused, and so is the
    // infinite value for item 1, which keeps its 9.
    ASSERT_EQ(Run("ScriptCB_SetControlScale(1, 9) ScriptCB_SetControlScale(2, 9) ScriptCB_SetControlScale(-1, 9) "
                  "ScriptCB_SetControlScale(0/0, 9) ScriptCB_SetControlScale(1, 1/0)"),
              0);
    // Items outside the table read 0, which differs from the 4 of the untouched item 0.
    EXPECT_EQ(Eval("ScriptCB_GetControlScale(1) .. ',' .. ScriptCB_GetControlScale(2) .. ',' .. "
                   "ScriptCB_GetControlScale(-1) .. ',' .. ScriptCB_GetControlScale(0)"),
              "9,0,0,4");
    // Checks every controller slot, as a stray index would write into a neighbour. Just item 1 of
    // mode 0, the current mode, has changed.
    for (int mode = 0; mode < kProfileControllerSlots; ++mode) {
        EXPECT_EQ(p->controlScale0[mode], 4) << mode;
        EXPECT_EQ(p->controlScale1[mode], mode == 0 ? 9 : 4) << mode;
    }
    // Positions 9 and -1 of group 1 and a text as group each give 0.
    EXPECT_EQ(Eval("ScriptCB_GetFunctionIdForButtonId(1, 9) .. ScriptCB_GetFunctionIdForButtonId(1, -1) .. "
                   "ScriptCB_GetFunctionIdForButtonId('x')"),
              "000");
    // Tries a bad position, a bad function id and a NaN group, then two bad modes; the mode must
    // still read 0 afterwards.
    ASSERT_EQ(Run("ScriptCB_SetFunctionIdForButtonId(1, 99, 1) ScriptCB_SetFunctionIdForButtonId(1, 2, 7) "
                  "ScriptCB_SetFunctionIdForButtonId(0/0, 2, 1) ScriptCB_SetControlMode(9) ScriptCB_SetControlMode(0/0)"),
              0);
    EXPECT_EQ(Eval("ScriptCB_GetControlMode()"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetSideSelectButtonSetting()"), "2");
    EXPECT_EQ(Eval("select(4, ScriptCB_GetSideSelectButtonSetting())"), "0");
}

// The host's table goes into the session settings and the current rule set,
// and a read gives it back; a difficulty outside 1..3 stores 2.
TEST_F(OptionCallbacks, NetGameDefaultsAreTheSettingsTheHostsSessionUses) {
    // Picks the set that the host's table is written into, so that its limits can be read back
    // from mp.
    ASSERT_EQ(Run("ScriptCB_SetGameRules('mp')"), 0);
    // Starts from a complete table and changes some fields, so the rest keep their values.
    // Assigning nil removes bIsPlayerAwardsEnabled from the table, which makes it a missing field
    // and not a false one.
    ASSERT_EQ(Run("t = ScriptCB_GetNetGameDefaults() t.iVote = 70 t.iNumBots = 9 t.iTeamDmg = 100 t.iDifficulty = 9 "
                  "t.iCONMult = 125 t.iCTFScore = 8 t.iCONNumBots = 40 t.bShowNames = false t.PasswordStr = 'tst' "
                  "t.bIsPlayerAwardsEnabled = nil ScriptCB_SetNetGameDefaults(t)"),
              0);
    EXPECT_EQ(GetNetVoteThreshold(), 70);
    EXPECT_EQ(GetSessionBotCount(), 9);
    // The percentage becomes an on/off flag here, and reads back as 100 below.
    EXPECT_TRUE(GetNetTeamDamage());
    EXPECT_EQ(GetDifficultyLevel(), 2);
    EXPECT_EQ(GetNetGameSetting(NetGameSetting::ConquestMultiplier), 125) << "what the mission scripts read";
    EXPECT_FALSE(GetNetSettings().showNames);
    EXPECT_STREQ(GetNetSettings().joinPassword, "tst");
    EXPECT_FALSE(ArePlayerAwardsEnabled()) << "missing reads false";
    // iCTFScore lands in the current rule set, where the limit callback finds it.
    EXPECT_EQ(Eval("ScriptCB_GetCTFCaptureLimit()"), "8");
    ASSERT_EQ(Run("t = ScriptCB_GetNetGameDefaults()"), 0);
    // The difficulty 9 comes back as 2 and the 40 conquest bots as 32, while the session's own 9
    // bots are unchanged.
    EXPECT_EQ(Eval("t.iVote .. ',' .. t.iNumBots .. ',' .. t.iTeamDmg .. ',' .. t.iDifficulty .. ',' .. t.iCONMult .. "
                   "',' .. t.iCONNumBots .. ',' .. tostring(t.bShowNames) .. ',' .. t.iMaxBots"),
              "70,9,100,2,125,32,false,32")
        << "mode bots held to 32";
    // The last call passes a table but also a second argument, so the argument count alone is
    // enough to refuse it.
    ASSERT_EQ(Run("ScriptCB_SetNetGameDefaults() ScriptCB_SetNetGameDefaults(1) ScriptCB_SetNetGameDefaults({}, {})"), 0);
    EXPECT_EQ(GetNetVoteThreshold(), 70) << "no table, no change";
}

// The hero table: unlock 3 or 5, player rule in three bands; the respawn
// rule follows the respawn value's sign.
TEST_F(OptionCallbacks, HeroDefaultsMapTheRulesAndSetTheRespawnRuleFromItsValue) {
    // Every row replaces the whole table, so the 12 of the first row is gone in the second, where
    // the missing unlock value reads 0. An unlock rule other than 3, or none, becomes 5. The
    // player rule maps 2 to 1, 5 to 4 and 9 to 7. The respawn rule is 2 for the values 30 and 0,
    // and 1 for -1.
    const struct {
        const char* table;
        const char* read;
        int respawnRule;
    } cases[] = {
        {"{ iHeroUnlock = 3, iHeroUnlockVal = 12, iHeroPlayer = 2, iHeroRespawnVal = 30, iHeroTeam = 3 }", "3,12,1,30,3", 2},
        {"{ iHeroUnlock = 7, iHeroPlayer = 5, iHeroRespawnVal = -1 }", "5,0,4,-1,0", 1},
        {"{ iHeroPlayer = 9 }", "5,0,7,0,0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Sets and reads in one chunk; h is a global, so the Eval below still finds it.
        ASSERT_EQ(Run((std::string("ScriptCB_SetNetHeroDefaults(") + c.table + ") h = ScriptCB_GetNetHeroDefaults()").c_str()), 0);
        EXPECT_EQ(Eval("h.iHeroUnlock .. ',' .. h.iHeroUnlockVal .. ',' .. h.iHeroPlayer .. ',' .. h.iHeroRespawnVal .. ',' .. "
                       "h.iHeroTeam"),
                  c.read);
        // No row passes this rule itself; it is derived from iHeroRespawnVal, and a missing value
        // counts as 0.
        EXPECT_EQ(GetNetGameSetting(NetGameSetting::HeroRespawn), c.respawnRule);
    }
}

}  // namespace
