// The rows of the friends, voice, online-profile and leaderboard screens as
// their scripts call them: the friend list and its join, the voice presets
// and permissions towards lobby rows, the stored login texts (no password)
// and the empty leaderboard record.
#include <gtest/gtest.h>

#include <string>

#include "Source/core/MissionListServices.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/GameVoiceChat.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"
#include "Source/shell/ShellScriptFixture.h"
#include "support/OnlineFriendList.h"

namespace {

// Calls the friend, voice, login-text and leaderboard callbacks and checks both what Lua gets back
// and what changes natively. The tests prepare the native side first, with a screen, a friend
// list, player slots or a profile, because the callbacks answer differently without it. Several
// answers are told apart by the number of returned values rather than by a value. The game search,
// voice talker, routing table and player slots outlive the Lua state, so TearDown takes them down
// one by one.
class OnlineScreensCallbacksTest : public ShellScriptTest {
protected:
    void TearDown() override {
        // A join leaves its search object in this global. Deleting null is harmless, and clearing
        // the pointer keeps the next test's null checks from seeing a dead object.
        delete g_netFindGame;
        g_netFindGame = nullptr;
        VoiceChatStop();
        SetVoiceHeadsetDevice(255);
        ResetVoiceRouting();
        for (int slot = 0; slot < 4; ++slot) {
            SetPlayerSlotInUse(slot, false);
            SetNetPlayerName(slot, "");
        }
        ResetProfiles();
        SetNetGamePending(false);
        ShellScriptTest::TearDown();
    }
};

TEST_F(OnlineScreensCallbacksTest, TheFriendListAndItsJoin) {
    ASSERT_EQ(RunShellScript(R"lua(
        ifs_mp_friends = {paints = 0}
        ScriptCB_AddIFScreen("ifs_mp_friends")
        ScriptCB_EndIFScreen("ifs_mp_friends")
        function ifs_mp_friends:RepaintListbox() self.paints = self.paints + 1 end
    )lua"), 0);
    GuiManager::Instance().SetScreen("ifs_mp_friends", true);
    GuiManager::Instance().Update(0.0f);
    OnlineFriendList friends;
    ASSERT_TRUE(friends.Start({{0x22, "tst_scout"}, {0x33, "tst_sniper"}}));
    // Fills the global friends_listbox_contents and calls the screen's RepaintListbox once.
    ASSERT_EQ(Run("ScriptCB_BeginFriends()"), 0);
    EXPECT_EQ(Eval("#friends_listbox_contents"), "2");
    EXPECT_EQ(Eval("friends_listbox_contents[2].name"), "tst_sniper");
    EXPECT_EQ(Eval("friends_listbox_contents[2].VoiceIcon"), "0");
    EXPECT_EQ(Eval("ifs_mp_friends.paints"), "1");
    EXPECT_EQ(Eval("ScriptCB_UpdateFriends()"), "false");
    EXPECT_EQ(Eval("ScriptCB_GetFriendListIcon()"), "0");

    // next() on an empty table gives nil, whereas next(nil) would raise an error, so a table is
    // returned even when no action is possible.
    EXPECT_EQ(Eval("next(ScriptCB_GetFriendActions())"), "nil") << "no friend selected";
    // The selection is read from this Lua global and counts from 1: index 2 is tst_sniper, the
    // friend with id 0x33.
    ASSERT_EQ(Run("gsfriends_listbox_layout = {SelectedIdx = 2}"), 0);
    EXPECT_EQ(Eval("next(ScriptCB_GetFriendActions())"), "nil") << "not joinable";
    // The request must come from 0x33, the selected friend, for JOIN to appear. It is injected
    // first and then handled by ProcessData.
    velmora::local::InjectGameJoinRequest(0x33, "123456789 rest");
    velmora::api::VelmoraFactory::GetInstance()->ProcessData();
    EXPECT_EQ(Eval("ScriptCB_GetFriendActions().JOIN"), "1");
    ASSERT_EQ(Run("ScriptCB_DoFriendAction('join')"), 0);
    EXPECT_EQ(g_netFindGame, nullptr) << "one argument: nothing";
    ASSERT_EQ(Run("ScriptCB_DoFriendAction('invite', 0)"), 0);
    EXPECT_EQ(g_netFindGame, nullptr) << "only JOIN acts";
    // The action's case doesn't matter, since 'Join' works for the key JOIN, but the second
    // argument must be there.
    ASSERT_EQ(Run("ScriptCB_DoFriendAction('Join', 0)"), 0);
    if (IsShellStateCurrent()) {
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(g_netFindGame, nullptr);
        EXPECT_EQ(g_netFindGame->GetMode(), 2);
    } else {
        EXPECT_EQ(g_netFindGame, nullptr) << "only in the shell";
    }
}

TEST_F(OnlineScreensCallbacksTest, VoicePresetsAndPermissions) {
    EXPECT_EQ(Eval("ScriptCB_GetVoiceSendPreset()"), "5") << "before voice chat starts";
    EXPECT_EQ(Eval("ScriptCB_GetVoiceReceivePreset()"), "5");
    EXPECT_EQ(Eval("ScriptCB_GetVoiceSendStatus()"), "0");
    // This 2 doesn't reach the talker, whose preset reads 1 once voice chat has started.
    ASSERT_EQ(Run("ScriptCB_SetVoiceSendPreset(2)"), 0);
    SetVoiceHeadsetDevice(200);   // no microphone: the talker only hears
    VoiceChatStart(true, 1.0f);
    EXPECT_EQ(Eval("ScriptCB_GetVoiceSendPreset()"), "1") << "the talker's own";
    ASSERT_EQ(Run("ScriptCB_SetVoiceSendPreset(3) ScriptCB_SetVoiceReceivePreset(5)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetVoiceSendPreset()"), "3");
    EXPECT_EQ(Eval("ScriptCB_GetVoiceReceivePreset()"), "5");
    // A running talker without a player slot reports 1; before the start the same call gave 0.
    EXPECT_EQ(Eval("ScriptCB_GetVoiceSendStatus()"), "1") << "a talker for no slot";
    EXPECT_EQ(Eval("ScriptCB_GetVoiceTVGain()"), "0");

    // Bound to slot 0; the lobby's rows are the player table's slots 0 and 2.
    GetLocalVoiceTalker()->SetPlayerSlot(0);
    SetNetGamePending(true);
    // Slot 1 stays free on purpose. Rows count the used slots from 1, so row 1 is slot 0 and row 2
    // is slot 2; plain "row minus one" arithmetic would hit slot 1 instead.
    for (int slot : {0, 2}) {
        SetPlayerSlotInUse(slot, true);
        SetNetPlayerName(slot, slot == 0 ? "tst_trooper" : "tst_scout");
    }
    SetSessionPlayerLimit(16);
    VoiceRouting* routing = GetVoiceRoutingTable();
    // Set again now that the talker has a slot, so the presets have routing entries to change. No
    // update runs before the checks.
    ASSERT_EQ(Run("ScriptCB_SetVoiceSendPreset(4) ScriptCB_SetVoiceReceivePreset(4)"), 0);
    EXPECT_TRUE(routing->IsSendAllowed(0, 2)) << "everyone, applied at once";
    EXPECT_TRUE(routing->IsReceiveAllowed(0, 2));
    ASSERT_EQ(Run("ScriptCB_SetVoiceReceiveEnable(2, false)"), 0);
    EXPECT_FALSE(routing->IsReceiveAllowed(0, 2));
    ASSERT_EQ(Run("ScriptCB_SetVoiceSendEnable(2, false)"), 0);
    EXPECT_FALSE(routing->IsSendAllowed(0, 2));
    // Rows giving no slot reach no setter.
    auto allowed = [routing] {
        int n = 0;
        for (int listener = 0; listener < routing->GetSlotCount(); ++listener) n += routing->IsSendAllowed(0, listener);
        return n;
    };
    // The table has 50 slots: 50 less the talker itself and the disabled slot 2 leaves 48. The
    // player limit of 16 doesn't shorten it.
    EXPECT_EQ(allowed(), 48) << "everyone but itself and slot 2";
    // Two rows exist, so 0 and -1 lie below them and 3 just above. 70000 doesn't fit in 16 bits
    // and must not wrap to a smaller row.
    for (const char* row : {"0", "3", "-1", "70000"}) {
        ASSERT_EQ(Run((std::string("ScriptCB_SetVoiceSendEnable(") + row + ", false)").c_str()), 0) << row;
        EXPECT_EQ(allowed(), 48) << row;
    }
    EXPECT_EQ(Eval("ScriptCB_GetVoiceRenderConnected()"), "1");
    // No value is returned at all, unlike the render query above, which answers 1.
    EXPECT_EQ(Eval("select('#', ScriptCB_GetVoiceCaptureConnected())"), "0") << "no headset";
    EXPECT_EQ(Eval("ScriptCB_GetVoiceReceiveStatus(1)"), "6") << "own row: playback only";
    EXPECT_EQ(Eval("ScriptCB_GetVoiceSendStatus(2)"), "0") << "the other has no capture device";
}

TEST_F(OnlineScreensCallbacksTest, LoginTextsKeepNoPassword) {
    SetCurrentProfile(-1);
    // The five values are three texts, the flags and a number. table.concat fails on nil, so each
    // must be a string or number even without a profile.
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetGSProfileInfo()}, ',')"), ",,,000,0") << "no current profile";
    GetProfile(0)->Reset(u"tst_trooper");
    GetProfile(0)->UpdateChecksum();
    ASSERT_TRUE(SetCurrentProfile(0));
    // The cases run in order on one profile, each replacing the last. In '111' the second flag
    // keeps 'bee', while 'ay' and 'secret' come back empty. In '001' the second flag is 0, so
    // 'bee' goes as well. The trailing 7 is not what the last value reads back; that stays 2.
    struct Case {
        const char* flags;
        const char* result;
    } cases[] = {
        {"'111'", ",bee,,111,2"},   // text B kept, the password field never
        {"'010'", ",bee,,010,2"},
        {"'001'", ",,,001,2"},
        {"'01'", ",,,000,2"},       // another length keeps neither text
        {"101", ",,,000,2"},        // a number: no three-character text
    };
    for (const Case& c : cases) {
        const std::string call = std::string("ScriptCB_SetGSProfileInfo('ay', 'bee', 'secret', ") + c.flags + ", 7)";
        ASSERT_EQ(Run(call.c_str()), 0) << c.flags;
        EXPECT_EQ(Eval("table.concat({ScriptCB_GetGSProfileInfo()}, ',')"), c.result) << c.flags;
        // Looks at the stored field itself, so the password is shown to be absent from the profile
        // and not just left out of the read.
        EXPECT_EQ(std::string(GetProfile(0)->accountText3), "") << c.flags;
        EXPECT_TRUE(GetProfile(0)->IsChecksumIntact()) << c.flags;
    }
    // The last case left the flags at 000, so an accepted '111' would show.
    ASSERT_EQ(Run("ScriptCB_SetGSProfileInfo('a', 'b', 'c', '111')"), 0);
    EXPECT_EQ(Eval("table.concat({ScriptCB_GetGSProfileInfo()}, ',')"), ",,,000,2") << "four arguments: nothing";
}

TEST_F(OnlineScreensCallbacksTest, TheLeaderboardHoldsTheEmptyRecord) {
    EXPECT_EQ(Eval("ScriptCB_IsEnableLeaderBoard()"), "false");
    EXPECT_EQ(Eval("ScriptCB_LeaderBoardDownloadDone()"), "0") << "the request stays under way";
    // Fills the global table leaderboarddetails_data that the checks below read.
    ASSERT_EQ(Run("ScriptCB_GetLeaderBoardPlayerData()"), 0);
    // The fields are wide texts, hence ScriptCB_ununicode before comparing. Both percent signs are
    // part of the expected text, as nothing formats it here.
    const struct {
        const char* key;
        const char* text;
    } fields[] = {
        {"level", "10"},
        {"overall.accuracy", "0 %%"},
        {"overall.livingStreak", "00:00:00"},
        {"overall.skill", "0.00"},
        {"overall.experience", "0"},
        {"overall.baitKills", "0"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(Eval((std::string("ScriptCB_ununicode(leaderboarddetails_data.") + f.key + ")").c_str()), f.text) << f.key;
    EXPECT_EQ(Eval("leaderboarddetails_data.overall.lastGamePlayed"), "nil");
    EXPECT_EQ(Eval("leaderboarddetails_data.title"), "nil");

    // Without an online sign-in no player is found.
    EXPECT_EQ(Eval("ScriptCB_DownloadLeaderBoardData(string.rep('n', 400), 1)"), "-1");
    EXPECT_EQ(Eval("ScriptCB_ResetLeaderBoardPlayerData()"), "-1");
    EXPECT_EQ(Eval("ScriptCB_EnumerateLeaderBoard('tst_scout', 1, 2, 3, 4, 5)"), "-1");
    // A non-zero status means the call raised an error instead of returning a refusal such as -1.
    EXPECT_NE(Run("ScriptCB_SetLeaderBoardID(1)"), 0) << "the standard Lua error";
    EXPECT_EQ(Eval("select('#', ScriptCB_GetEnumerateLeaderBoardData())"), "0") << "no current screen";

    // Signed in, a download of the own record or a friend's starts and never completes.
    OnlineFriendList friends;
    // Starting the friend list also signs in, which turns the -1 answers above into calls that
    // return nothing.
    ASSERT_TRUE(friends.Start({{0x22, "tst_scout"}}));
    // A nil name asks for the player's own record; 'tst_scout' is the friend just added.
    for (const char* call : {"ScriptCB_DownloadLeaderBoardData(nil, 1)", "ScriptCB_DownloadLeaderBoardData('tst_scout', 1)",
                             "ScriptCB_EnumerateLeaderBoard('tst_scout', 1, 2, 3, 4, 5)"}) {
        EXPECT_EQ(Eval((std::string("select('#', ") + call + ")").c_str()), "0") << call;
        // Thirty steps of 1/30 second make one second of screen time, and the download must read
        // as unfinished after each.
        for (int step = 0; step < 30; ++step) {
            GuiManager::Instance().Update(1.0f / 30.0f);
            ASSERT_EQ(Eval("ScriptCB_LeaderBoardDownloadDone()"), "0") << call << " step " << step;
        }
        EXPECT_EQ(Eval("ScriptCB_EnumerateLeaderBoardDone()"), "0") << call;
    }
    // Still signed in here, so the -1 doesn't come from a missing sign-in as it could further up.
    EXPECT_EQ(Eval("ScriptCB_ResetLeaderBoardPlayerData()"), "-1") << "a reset is always refused";
}

}  // namespace
