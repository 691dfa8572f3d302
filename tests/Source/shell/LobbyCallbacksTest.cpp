// The lobby rows as the lobby screen calls them: the player list of the
// current screen with ping, bandwidth, quality and team, the player flags,
// team switches, mutes, boots and kick votes, and the leave sequence.
#include <gtest/gtest.h>

#include "Source/net/FakeHostLobby.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/net/VoiceTalker.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ShellScriptFixture.h"

namespace {

// HashName of the boot action word (the scripts' word for it).
constexpr const char* kBootWord = "bootdkjnajjnc";

// Prepares a host or a joined player without any real network: the player table is filled by hand,
// a fake host lobby stands in where one is needed, and a small Lua table plays the lobby screen.
// Tests call the ScriptCB rows from Lua and then compare the list they build, the player table and
// the counters of the fake lobby. Most of this state is global and outlives a test, so TearDown
// has to put it back.
class LobbyCallbacksTest : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        ASSERT_EQ(RunShellScript(R"lua(
            ifs_mp_lobby = {paints = 0}
            ScriptCB_AddIFScreen("ifs_mp_lobby")
            ScriptCB_EndIFScreen("ifs_mp_lobby")
            function ifs_mp_lobby:RepaintListbox() self.paints = self.paints + 1 end
        )lua"), 0);
        // The list is stored in a global named after the current screen,
        // ifs_mp_lobby_listbox_contents, so the lobby must be the current screen before a test
        // asks for it.
        GuiManager::Instance().SetScreen("ifs_mp_lobby", true);
        GuiManager::Instance().Update(0.0f);
        SetSessionPlayerLimit(16);
        // A network game in the shell: the player table's slots in use are the connected ones.
        SetNetGamePending(true);
    }
    void TearDown() override {
        // The fixture owns the lobby made by HostLobby. A test that deletes it itself must also
        // null the pointer; deleting null does nothing.
        delete g_netHostGame;
        g_netHostGame = nullptr;
        for (int slot = 0; slot < 8; ++slot) {
            SetPlayerSlotInUse(slot, false);
            SetNetPlayerName(slot, "");
            NetResetPeer(slot);
        }
        NetSetLocalSlot(0, -1);
        ResetKickState();
        ResetVoiceRouting();
        VoiceChatStop();
        NetSetAmHost(false);
        SetNetGamePending(false);
        ResetNetSessionFlow();
        ShellScriptTest::TearDown();
    }
    // A player of the player table in `slot`.
    static void Player(int slot, const char* name, int team, int bandwidth, int window, int ping) {
        // Fills the slot as a connected player would; the bandwidth, window and ping given here
        // decide the quality shown in the list.
        SetPlayerSlotInUse(slot, true);
        SetNetPlayerName(slot, name);
        SetNetPlayerTeam(slot, team);
        NetSetPeerBandwidth(slot, bandwidth, window);
        NetSetPeerPing(slot, ping);
    }
    // Makes this side the host with a lobby holding the given slots. The object passes to
    // g_netHostGame and is freed in TearDown; the returned pointer serves for setting and reading
    // its counters.
    FakeHostLobby* HostLobby(std::vector<int> slots) {
        SetAmHost(true);
        auto* lobby = new FakeHostLobby;
        lobby->slots = slots;
        lobby->confirmed = static_cast<int>(slots.size());
        g_netHostGame = lobby;
        return lobby;
    }
};

TEST_F(LobbyCallbacksTest, ConnectionQualityFromBandwidthAndPing) {
    struct Case {
        int bandwidth, window, ping, qos;
    } cases[] = {
        {10239, 65536, 20, 1},     // too little bandwidth whatever the ping
        {65536, 32767, 20, 1},     // too small a window
        {65536, 65536, 89, 5},  {65536, 65536, 90, 4},  {65536, 65536, 150, 3},
        {65536, 65536, 209, 3}, {65536, 65536, 269, 2}, {65536, 65536, 270, 1},
    };
    // Bandwidth and window come first: with a ping of 20 both low cases still give 1. After that
    // the ping decides, and the cases sit at the edges, 89 against 90 and 269 against 270.
    for (const Case& c : cases) EXPECT_EQ(LobbyPeerQos(c.bandwidth, c.window, c.ping), c.qos) << c.bandwidth << " " << c.ping;
    // The server: its send rate in 32 KiB units per other player.
    EXPECT_EQ(LobbyServerQos(32768 * 15, 16, false), 5);
    // Sixteen players leave 15 others to serve. 15 units give one whole unit each and quality 5,
    // while 14 units give about 0.93 and quality 4.
    EXPECT_EQ(LobbyServerQos(32768 * 14, 16, false), 4);
    // Without a player of its own the server divides by 16: 14 / 16 is 0.875, which drops the
    // quality to 3.
    EXPECT_EQ(LobbyServerQos(32768 * 14, 16, true), 3) << "a dedicated server serves every slot";
    EXPECT_EQ(LobbyServerQos(32768 * 2, 16, false), 1);
    EXPECT_EQ(LobbyServerQos(0, 1, false), 5) << "a host alone: no share to divide, no division by zero";
}

TEST_F(LobbyCallbacksTest, TheListHoldsEveryNamedPlayerOfTheCurrentScreen) {
    Player(0, "tst_host", 1, 65536, 65536, 0);
    Player(2, "tst_scout", 2, 10239, 65536, 40);
    // In use but without a name, as the list must skip it while the player count must not.
    Player(3, "", 1, 65536, 65536, 40);
    Player(5, "tst_sniper", 1, 65536, 65536, 150);
    NetSetLocalSlot(0, 0);
    ASSERT_EQ(Run("ScriptCB_GetLobbyPlayerlist()"), 0);
    EXPECT_EQ(Eval("#ifs_mp_lobby_listbox_contents"), "3") << "the unnamed slot is left out";
    // Counts the slots in use, so the unnamed slot 3 is included and the number is one higher than
    // the list's.
    EXPECT_EQ(Eval("ScriptCB_GetLobbyPlayerCount()"), "4");
    // indexstr is the player's slot and not the row, and iTeam is the team less one, so team 1
    // shows as 0. A null quality means the column is not compared for that row.
    const char* rows[][6] = {
        // namestr, indexstr, iTeam, iQOS, pingstr, bIsLocal
        {"tst_host", "0", "0", nullptr, "0", "true"},
        {"tst_scout", "2", "1", "1", "40", "false"},
        {"tst_sniper", "5", "0", "3", "150", "false"},
    };
    for (int i = 0; i < 3; ++i) {
        // Lua lists start at 1, hence i + 1.
        const std::string row = "ifs_mp_lobby_listbox_contents[" + std::to_string(i + 1) + "].";
        EXPECT_EQ(Eval((row + "namestr").c_str()), rows[i][0]);
        EXPECT_EQ(Eval((row + "indexstr").c_str()), rows[i][1]);
        EXPECT_EQ(Eval((row + "iTeam").c_str()), rows[i][2]);
        if (rows[i][3] != nullptr) {
            EXPECT_EQ(Eval((row + "iQOS").c_str()), rows[i][3]) << rows[i][0];
        }
        EXPECT_EQ(Eval((row + "pingstr").c_str()), rows[i][4]);
        EXPECT_EQ(Eval((row + "bIsLocal").c_str()), rows[i][5]);
    }
    EXPECT_EQ(Eval("ifs_mp_lobby_listbox_contents[1].iViewport"), "0");
    // Set for local players alone; for the others the field is missing, not zero or -1.
    EXPECT_EQ(Eval("ifs_mp_lobby_listbox_contents[2].iViewport"), "nil");
    // 65536 / 1024 is 64. The bandwidth of this player is 10239, so the text comes from the
    // window.
    EXPECT_EQ(Eval("ifs_mp_lobby_listbox_contents[2].bwstr"), "64K") << "the second figure in KiB";

    // The host lobby answers first and the step rebuilds and repaints on a change.
    FakeHostLobby* lobby = HostLobby({0, 5});
    // The player table still has three named players; the list below shrinks to two because the
    // lobby's slots now decide.
    lobby->revision = 3;
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    EXPECT_EQ(Eval("#ifs_mp_lobby_listbox_contents"), "2");
    EXPECT_EQ(Eval("ifs_mp_lobby.paints"), "1");
    // Going from 3 back to 0 also counts as a change, so revisions are compared for being
    // different and not for being higher. The second of the two updates finds nothing new and does
    // not repaint.
    lobby->revision = 0;
    ASSERT_EQ(Run("ScriptCB_UpdateLobby() ScriptCB_UpdateLobby()"), 0);
    EXPECT_EQ(Eval("ifs_mp_lobby.paints"), "2") << "each change once";
}

TEST_F(LobbyCallbacksTest, TeamSwitchMuteAndBootOnTheHost) {
    Player(0, "tst_host", 1, 65536, 65536, 0);
    Player(3, "tst_scout", 1, 65536, 65536, 40);
    NetSetLocalSlot(0, 0);
    FakeHostLobby* lobby = HostLobby({0, 3});

    // The first argument is the slot. Slot 3 is row 2 of the list, which is why the row checked
    // below has another number.
    ASSERT_EQ(Run("ScriptCB_LobbyAction(3, '', 'team')"), 0);
    EXPECT_EQ(GetNetPlayerTeam(3), 2);
    EXPECT_EQ(lobby->stateQueues, 1) << "the joiners learn it";
    EXPECT_EQ(Eval("ifs_mp_lobby_listbox_contents[2].iTeam"), "1") << "the list is rebuilt";
    // The action word matches whatever its case. The switch computes 3 - 2 = 1, so two switches
    // restore the team.
    ASSERT_EQ(Run("ScriptCB_LobbyAction(3, '', 'Team')"), 0);
    EXPECT_EQ(GetNetPlayerTeam(3), 1) << "back: 3 minus the team";

    // Rows outside the list and other argument counts are ignored.
    for (const char* call : {"ScriptCB_LobbyAction(7, '', 'team')", "ScriptCB_LobbyAction(-1, '', 'team')",
                             "ScriptCB_LobbyAction(3, 'team')", "ScriptCB_LobbyAction('3', '', 'team')"}) {
        // Bad arguments raise no Lua error, so the run itself succeeds and the unchanged team is
        // the proof. Even the string '3' is refused, though Lua could convert it to a number.
        ASSERT_EQ(Run(call), 0) << call;
        EXPECT_EQ(GetNetPlayerTeam(3), 1) << call;
    }

    // The host's talker hears everyone (its receive preset) until a row is muted.
    VoiceChatStart(true, 20.0f);
    // The local player must be set before the presets are applied, since they go to the talker
    // that GetLocalVoiceTalker returns.
    SetLocalVoicePlayer(0);
    ApplyVoicePresets(GetLocalVoiceTalker());
    const VoiceRouting* routing = GetVoiceRoutingTable();
    ASSERT_NE(routing, nullptr);
    EXPECT_TRUE(routing->IsReceiveAllowed(0, 3));
    ASSERT_EQ(Run("ScriptCB_LobbyAction(3, '', 'mute')"), 0);
    // The listener comes first and the speaker second: player 0 no longer receives player 3.
    EXPECT_FALSE(routing->IsReceiveAllowed(0, 3));
    EXPECT_FALSE(routing->CanBeHeardBy(0, 3));
    // The same action takes the mute back, so it is a toggle and a script has no separate word for
    // it.
    ASSERT_EQ(Run("ScriptCB_LobbyAction(3, '', 'mute')"), 0);
    EXPECT_TRUE(routing->IsReceiveAllowed(0, 3));

    ASSERT_EQ(Run((std::string("ScriptCB_LobbyAction(0, '', '") + kBootWord + "')").c_str()), 0);
    EXPECT_TRUE(lobby->booted.empty()) << "the host's own player is not booted";
    ASSERT_EQ(Run((std::string("ScriptCB_LobbyAction(3, '', '") + kBootWord + "')").c_str()), 0);
    // With four arguments the word is the last one, and 'kick' must leave the list of booted slots
    // alone.
    ASSERT_EQ(Run("ScriptCB_LobbyAction(3, '', 1, 'kick')"), 0);
    ASSERT_EQ(Run("ScriptCB_LobbyAction(3, '', 1, 'boot')"), 0);
    // Slot 3 appears twice, once from the three-argument call and once from the call with 'boot'.
    EXPECT_EQ(lobby->booted, (std::vector<int>{3, 3})) << "four arguments: only \"boot\" acts";
}

TEST_F(LobbyCallbacksTest, PlayerFlagsAndKickVotesInAGame) {
    Player(0, "tst_host", 1, 65536, 65536, 0);
    Player(3, "tst_scout", 1, 65536, 65536, 40);
    HostLobby({0, 3});
    // Type 1 is the LAN case, on which the fifth flag checked below depends.
    NetSetConnectionType(1);
    EXPECT_EQ(Eval("select(3, ScriptCB_GetLobbyPlayerFlags('tst_scout', 3))"), "true");
    EXPECT_EQ(Eval("select(5, ScriptCB_GetLobbyPlayerFlags('tst_scout', 3))"), "true") << "LAN: no online id";
    // Slot 2 is not where this name sits, so the flag is false although the name exists in the
    // table.
    EXPECT_EQ(Eval("select(3, ScriptCB_GetLobbyPlayerFlags('tst_scout', 2))"), "false") << "slot and name must agree";
    // Without the slot the callback still returns five values, so a script can unpack them at
    // fixed places.
    EXPECT_EQ(Eval("select('#', ScriptCB_GetLobbyPlayerFlags('tst_scout'))"), "5");

    ASSERT_EQ(Run("ScriptCB_VoteKick('tst_nobody')"), 0);
    // A name that matches no player starts no vote, and -1 stands for no target.
    EXPECT_EQ(GetKickVoteTarget(), -1);
    // TearDown does not reset the connection type, so the test does it before it ends.
    NetSetConnectionType(0);
}

TEST_F(LobbyCallbacksTest, TheHostLeavesThroughItsLobby) {
    FakeHostLobby* lobby = HostLobby({});
    // The counter is static and would otherwise still hold the leaves of earlier tests.
    FakeHostLobby::leaves = 0;
    EXPECT_EQ(Eval("ScriptCB_IsLeaveDone()"), "0");
    ASSERT_EQ(Run("ScriptCB_BeginLeave() ScriptCB_UpdateLeave() ScriptCB_LaunchLeave() ScriptCB_CancelLeave()"), 0);
    // The four calls together leave once and update once, so the steps after the first must not
    // start another leave.
    EXPECT_EQ(FakeHostLobby::leaves, 1);
    EXPECT_EQ(lobby->updates, 1);
    delete g_netHostGame;
    // Needed twice over: the callback takes a missing lobby as a finished leave, and TearDown
    // deletes this pointer again.
    g_netHostGame = nullptr;
    EXPECT_EQ(Eval("ScriptCB_IsLeaveDone()"), "1") << "nothing left to leave";
}

}  // namespace
