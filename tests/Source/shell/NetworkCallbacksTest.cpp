// The shell's network callbacks as scripts call them: roles and names, the
// connect type, the command-line facts, the special join the shell keeps
// (read through the session code's accessors), the lobby step of a dedicated
// host and of a host, the host-list buttons and the join's answers.
#include <gtest/gtest.h>

#include <cstring>

#include "Source/net/FakeHostLobby.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/shell/ShellScriptFixture.h"
#include "Source/shell/ShellServices.h"

namespace {

// The callbacks under test work on globals of the process: the lobby and finder pointers, the
// roles, the settings. Each test sets these directly or through a script call, then checks the
// other side, so a value written in C++ is read by script and the other way round.
class NetworkCallbacksTest : public ShellScriptTest {
protected:
    // Runs after a failed ASSERT too, so a test may stop halfway and still leave the globals as
    // the next one expects. The deletes need no check: a callback that already deleted the lobby
    // left the pointer null. The base class goes last, after everything set here has been put
    // back.
    void TearDown() override {
        delete g_netHostGame;
        g_netHostGame = nullptr;
        delete g_netFindGame;
        g_netFindGame = nullptr;
        SetShellSpecialJoinPending(false);
        const uint8_t none[kSpecialJoinIdBytes] = {};
        SetShellSpecialJoinId(none);
        SetAutoNetModeText(nullptr);
        SetMinimumPlayerCount(1);
        SetDedicated(false);
        NetSetAmHost(false);
        NetCloseShell(1);
        NetSetConnectionType(0);
        ResetNetSettings();
        ResetNetSessionFlow();
        ResetLobbySessionState();
        ShellScriptTest::TearDown();
    }
    // A fake lobby in the session's pointer; `deleted_` tells when the callbacks deleted it.
    FakeHostLobby* Lobby() {
        // The global pointer owns the fake: either a callback deletes it or TearDown does. Call
        // this only while no lobby stands, since the old pointer is overwritten without a delete.
        auto* lobby = new FakeHostLobby(&deleted_);
        g_netHostGame = lobby;
        return lobby;
    }
    // The fake holds this member's address, so the flag can still be read once the lobby is gone.
    // Lobby() does not clear it: a test that makes a second lobby has to set it to false first, or
    // the later check would pass on the old value.
    bool deleted_ = false;
};

TEST_F(NetworkCallbacksTest, RolesNamesAndTheConnectType) {
    ASSERT_EQ(Run("ScriptCB_SetAmHost(true) ScriptCB_SetDedicated(true)"), 0);
    EXPECT_TRUE(GetAmHost());
    // Neither script call names the pending flag, yet it is expected to be set after them.
    EXPECT_TRUE(IsNetGamePending());
    EXPECT_EQ(Eval("ScriptCB_GetAmHost()"), "true");
    EXPECT_EQ(Eval("ScriptCB_IsDedicated()"), "true");
    ASSERT_EQ(Run("ScriptCB_SetAmHost(false) ScriptCB_SetDedicated(false)"), 0);
    EXPECT_FALSE(GetAmHost());
    EXPECT_FALSE(IsDedicatedServer());

    ASSERT_EQ(Run("ScriptCB_SetGameName(string.rep('n', 80))"), 0);
    EXPECT_EQ(std::strlen(GetNetGameTag()), 63u) << "the first 63 bytes";
    EXPECT_EQ(Eval("#ScriptCB_GetGameName()"), "63");
    // Had the call taken its first argument, the length would now be 1; 63 shows that the earlier
    // name still stands.
    ASSERT_EQ(Run("ScriptCB_SetGameName('a', 'b')"), 0);
    EXPECT_EQ(std::strlen(GetNetGameTag()), 63u) << "two arguments: nothing";

    // Set to a number other than 3, so that a call wrongly taking the first of its two arguments
    // would show.
    SetSessionBotCount(16);
    ASSERT_EQ(Run("ScriptCB_SetNumBots(3, 4)"), 0);
    EXPECT_EQ(GetSessionBotCount(), 16) << "two arguments change nothing";
    ASSERT_EQ(Run("ScriptCB_SetNumBots(3)"), 0);
    EXPECT_EQ(GetSessionBotCount(), 3);

    ASSERT_EQ(Run("ScriptCB_SetNetLoginName(ScriptCB_tounicode('alice'))"), 0);
    EXPECT_STREQ(GetNetLoginName(0), "alice");

    // Only the lower-case text selects the LAN.
    ASSERT_EQ(Run("ScriptCB_SetConnectType('LAN')"), 0);
    EXPECT_EQ(NetGetConnectionType(), 2);
    EXPECT_EQ(Eval("ScriptCB_GetConnectType()"), "Velmora");
    ASSERT_EQ(Run("ScriptCB_SetConnectType('lan')"), 0);
    EXPECT_EQ(NetGetConnectionType(), 1);
    EXPECT_TRUE(NetUsesDirectSockets());
    // The getter answers in capitals while the setter wants lower case, so the answer passed back
    // to ScriptCB_SetConnectType would select type 2 instead of 1.
    EXPECT_EQ(Eval("ScriptCB_GetConnectType()"), "LAN");
}

TEST_F(NetworkCallbacksTest, AutonetAndCommandLineFacts) {
    EXPECT_EQ(Eval("ScriptCB_IsAutoNet()"), "false");
    SetAutoNetModeText("dedicated");
    EXPECT_EQ(Eval("ScriptCB_IsAutoNet()"), "true");
    EXPECT_EQ(Eval("ScriptCB_GetAutoNetMode()"), "dedicated");
    ASSERT_EQ(Run("ScriptCB_EndAutoNet()"), 0);
    EXPECT_FALSE(IsAutoNetEnabled());

    EXPECT_EQ(Eval("ScriptCB_IsCmdlineJoinPending()"), "false");
    NetSettings& settings = GetNetSettings();
    std::strcpy(settings.connectAddress, "127.0.0.1:3658");
    std::strcpy(settings.loginName, "alice");
    // The same callback that answered false above now answers with the address text itself, which
    // a script can use both as the condition and as the value.
    EXPECT_EQ(Eval("ScriptCB_IsCmdlineJoinPending()"), "127.0.0.1:3658");
    // The callback returns three values; the line below checks just the first, the login name.
    EXPECT_EQ(Eval("select('#', ScriptCB_GetCmdlineLogin())"), "3");
    EXPECT_EQ(Eval("ScriptCB_GetCmdlineLogin()"), "alice");
}

TEST_F(NetworkCallbacksTest, ASpecialJoinIsKeptByTheShellAndStartsAFinderForItsSession) {
    ASSERT_EQ(Run("ScriptCB_BeginJoinSpecial()"), 0);
    EXPECT_EQ(g_netFindGame, nullptr) << "none pending: nothing";

    const uint8_t id[kSpecialJoinIdBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The id goes in through the shell's setter and the flag through the session code's, and each
    // is read back from the other side.
    SetShellSpecialJoinId(id);
    SetSpecialJoinPending(true);
    EXPECT_TRUE(IsShellSpecialJoinPending()) << "one flag: the shell's";
    EXPECT_EQ(Eval("ScriptCB_IsSpecialJoinPending()"), "true");
    uint8_t copy[kSpecialJoinIdBytes] = {};
    CopySpecialJoinAddress(copy);
    EXPECT_EQ(std::memcmp(copy, id, sizeof id), 0);

    // Starting the finder uses up the pending flag, so another call would find none pending, as at
    // the top of this test.
    ASSERT_EQ(Run("ScriptCB_BeginJoinSpecial()"), 0);
    ASSERT_NE(g_netFindGame, nullptr);
    EXPECT_EQ(g_netFindGame->GetMode(), 2);
    EXPECT_FALSE(IsSpecialJoinPending());
    EXPECT_EQ(Eval("ScriptCB_IsSpecialJoinPending()"), "false");
}

// Two conditions must hold in the same step. The test goes through one confirmed and launchable
// (stays), two confirmed but not launchable (stays), then two and launchable (launches).
TEST_F(NetworkCallbacksTest, ADedicatedLobbyLaunchesOnceItsStartCountIsConfirmed) {
    SetAmHost(true);
    SetDedicated(true);
    SetMinimumPlayerCount(2);
    // The counter is static, shared by all fakes, so counts from an earlier test are cleared
    // first.
    FakeHostLobby::leaves = 0;
    FakeHostLobby* lobby = Lobby();
    lobby->canLaunch = true;
    lobby->confirmed = 1;
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    EXPECT_EQ(lobby->updates, 1);
    ASSERT_FALSE(deleted_) << "one player of two: the lobby stays";
    lobby->confirmed = 2;
    lobby->canLaunch = false;
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    ASSERT_FALSE(deleted_) << "not yet launchable";
    lobby->canLaunch = true;
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    // From here `lobby` points to a deleted object; only the fixture's flag and the static counter
    // may be read.
    EXPECT_TRUE(deleted_);
    EXPECT_EQ(g_netHostGame, nullptr);
    EXPECT_EQ(FakeHostLobby::leaves, 0) << "launched without leaving";
}

TEST_F(NetworkCallbacksTest, AHostLaunchesOnRequestAndRepaintsTheLobbyWhenItChanges) {
    SetAmHost(true);
    ASSERT_EQ(RunShellScript(R"lua(
        ifs_mp_lobby = {paints = 0}
        ScriptCB_AddIFScreen("ifs_mp_lobby")
        ScriptCB_EndIFScreen("ifs_mp_lobby")
        function ifs_mp_lobby:RepaintListbox() self.paints = self.paints + 1 end
    )lua"), 0);
    GuiManager::Instance().SetScreen("ifs_mp_lobby", true);
    GuiManager::Instance().Update(0.0f);
    FakeHostLobby* lobby = Lobby();
    lobby->confirmed = 3;
    EXPECT_EQ(Eval("ScriptCB_GetLobbyPlayerCount()"), "3");
    // Two steps with the revision unmoved paint nothing.
    ASSERT_EQ(Run("ScriptCB_UpdateLobby() ScriptCB_UpdateLobby()"), 0);
    EXPECT_EQ(Eval("ifs_mp_lobby.paints"), "0");
    lobby->revision = 1;
    // The first step sees the revision go to 1 and paints; the second sees no change and paints
    // only because of its `true` argument, which makes 2.
    ASSERT_EQ(Run("ScriptCB_UpdateLobby() ScriptCB_UpdateLobby(true)"), 0);
    EXPECT_EQ(Eval("ifs_mp_lobby.paints"), "2") << "a change, then a forced repaint";

    // A refused launch leaves the lobby standing, so the same request succeeds below once
    // canLaunch is set.
    ASSERT_EQ(Run("ScriptCB_LaunchLobby()"), 0);
    EXPECT_FALSE(deleted_) << "not launchable";
    lobby->canLaunch = true;
    ASSERT_EQ(Run("ScriptCB_LaunchLobby()"), 0);
    EXPECT_TRUE(deleted_);
    EXPECT_EQ(g_netHostGame, nullptr);

    // Cancel leaves the lobby and deletes it at once.
    deleted_ = false;
    FakeHostLobby::leaves = 0;
    Lobby();
    ASSERT_EQ(Run("ScriptCB_CancelLobby()"), 0);
    // Cancelling counts one leave, where the dedicated launch above counted none.
    EXPECT_EQ(FakeHostLobby::leaves, 1);
    EXPECT_TRUE(deleted_);
    EXPECT_EQ(g_netHostGame, nullptr);
}

TEST_F(NetworkCallbacksTest, TheHostListButtonsChangeNothingOnTheHostAndTheLobbyKeepsNoPlayerFlags) {
    SetAmHost(true);
    FakeHostLobby* lobby = Lobby();
    NetSetPeerAddress(3, NetAddress{});
    // Row 1 is selected so that the buttons have a row to act on.
    ASSERT_EQ(Run("lobby_listbox_layout = {SelectedIdx = 1} ScriptCB_NextHost() ScriptCB_PreviousHost()"), 0);
    EXPECT_FALSE(LobbyNextHostAllowed(3));
    EXPECT_FALSE(LobbyPreviousHostAllowed(3));
    // The buttons did not step the lobby either.
    EXPECT_EQ(lobby->updates, 0);
    NetResetPeer(3);
    EXPECT_EQ(GetLobbyPlayerFlagsValue(), -1);
    // Any value other than -1 would do: it shows that the reset really puts -1 back.
    SetLobbyPlayerFlagsValue(5);
    ResetLobbySessionState();
    EXPECT_EQ(GetLobbyPlayerFlagsValue(), -1);
}

TEST_F(NetworkCallbacksTest, TheJoinAnswersWithoutAJoinAndTheOwnAddressIsReadAsItStands) {
    EXPECT_EQ(Eval("ScriptCB_IsJoinDone()"), "-1");
    EXPECT_EQ(Eval("ScriptCB_HasServerLaunched()"), "false");
    EXPECT_EQ(Eval("ScriptCB_UpdateSessionList()"), "0");
    EXPECT_EQ(Eval("ScriptCB_IsSessionReady()"), "false");
    // With no join and no finder these calls have nothing to work on; the check is that the script
    // still runs without an error.
    ASSERT_EQ(Run("ScriptCB_UpdateJoin() ScriptCB_CancelJoin() ScriptCB_LaunchSessionList() ScriptCB_BeginJoin()"), 0);

    ClearLocalSessionAddress();
    const SessionAddress& own = GetOwnSessionAddress();
    EXPECT_EQ(own.port, 0);
    // Addresses are compared, not contents: both accessors return the same object, so a change to
    // it is seen through either.
    EXPECT_EQ(&own, &GetLocalSessionAddress()) << "one record";
}

}  // namespace
