// The lobby rows' flags as the lobby screen reads them: a host lobby on its
// game socket admits two joiners (plain UDP sockets on 127.0.0.1), the lobby
// step fills the screen's list from the lobby, and each row's kickable flag
// follows the kick vote, the pending boot and spectating.
#include <gtest/gtest.h>

#include <string>

#include "Source/net/LaunchMessages.h"
#include "Source/net/LobbyWire.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/shell/ShellScriptFixture.h"
#include "base/KtlString.h"

namespace {

class LobbyRowFlagsTest : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        BeginLobbyNet();
        ASSERT_EQ(RunShellScript(R"lua(
            ifs_mp_lobby = {}
            ScriptCB_AddIFScreen("ifs_mp_lobby")
            ScriptCB_EndIFScreen("ifs_mp_lobby")
            function ifs_mp_lobby:RepaintListbox() end
            -- Each listed row as the screen's kick key asks: "name=kickable".
            function KickableRows()
                local out = {}
                for _, p in ipairs(ifs_mp_lobby_listbox_contents or {}) do
                    local _, _, kickable = ScriptCB_GetLobbyPlayerFlags(p.namestr, p.indexstr)
                    out[#out + 1] = p.namestr .. "=" .. tostring(kickable)
                end
                return table.concat(out, " ")
            end
        )lua"), 0);
        GuiManager::Instance().SetScreen("ifs_mp_lobby", true);
        GuiManager::Instance().Update(0.0f);
    }
    void TearDown() override {
        // Cancelled as the screen cancels it (a second lobby opened and cancelled as well).
        SetAmHost(true);
        Run("ScriptCB_CancelLobby() ScriptCB_BeginLobby() ScriptCB_CancelLobby()");
        Run("ScriptCB_CancelSessionList()");
        SetNetVoteThreshold(50);
        ResetKickState();
        SetClientKickVote(-1, 0, 0, 0);
        SetSpectatedSlot(0, -1);
        SetNetGamePending(false);
        EndLobbyNet();
        ShellScriptTest::TearDown();
    }
    // The session `host` offers found on the LAN and joined through the session list, as a client's screens
    // join it; its join request has gone out.
    void JoinListedSession(LobbyWire& host) {
    CNetFindGame* finder = FinderListing(host);
    g_netFindGame = finder;
    int place = 0;
    finder->SelectFirst();
    for (; place < finder->GetSessionCount() && finder->Current()->address.port != host.Port(); ++place)
        finder->Step(1);
    ASSERT_LT(place, finder->GetSessionCount());
    ASSERT_EQ(Run(("mpsessionlist_listbox_layout = {SelectedIdx = 1} mpsessionlist_listbox_contents = "
                   "{{sessionIdx = " + std::to_string(place + 1) + "}} ScriptCB_LaunchSessionList()").c_str()), 0);
    ASSERT_NE(g_netJoinGame, nullptr);
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    ASSERT_FALSE(host.Take(4).empty()) << "the join request";
    }
    // A joiner admitted by the lobby step and confirmed; its slot (-1 when no state came).
    int Join(LobbyWire& wire, const char* name) {
        SendJoinRequest(wire, name);
        if (Run("ScriptCB_UpdateLobby()") != 0) return -1;
        int slot = -1;
        for (const auto& parts : wire.TakeMessages(6)) {
            BitStream in;
            LoadParts(in, parts);
            SessionStateMessage m;
            if (ReadSessionState(in, &m)) slot = m.slot;
            in.FreePackets();
        }
        if (slot < 0) return -1;
        SendJoinerInfo(wire, slot, name);
        AdvanceLobbyClock(0.05f);
        return Run("ScriptCB_UpdateLobby()") == 0 ? slot : -1;
    }
};

TEST_F(LobbyRowFlagsTest, JoinedRowsAreKickableUnlessAVoteABootOrSpectatingSaysOtherwise) {
    SetAmHost(true);
    SetNetLoginName(0, "tst_host");
    ASSERT_EQ(Run("ScriptCB_BeginLobby()"), 0);
    ASSERT_NE(g_netHostGame, nullptr);
    LobbyWire trooper, scout;
    const int trooperSlot = Join(trooper, "tst_trooper");
    const int scoutSlot = Join(scout, "tst_scout");
    ASSERT_GT(trooperSlot, 0);
    ASSERT_GT(scoutSlot, 0);
    ASSERT_EQ(Run("ScriptCB_UpdateLobby(true)"), 0);
    ASSERT_EQ(Eval("#ifs_mp_lobby_listbox_contents"), "3");
    EXPECT_EQ(Eval("KickableRows()"), "tst_host=true tst_trooper=true tst_scout=true");
    EXPECT_EQ(Eval("select(3, ScriptCB_GetLobbyPlayerFlags('tst_scout', 64))"), "false") << "the server's own row";

    // The host's network game is pending in the shell: a kick request there is a boot under way.
    SetNetGamePending(true);
    struct Case {
        const char* what;
        int voteOn;          // kick vote target, -1 none
        int bootPending;     // slot a kick request removes, -1 none
        bool hostSpectates;  // local player 0 (slot 0) watches another player
        const char* rows;
    } cases[] = {
        {"a vote on the scout", scoutSlot, -1, false, "tst_host=false tst_trooper=false tst_scout=true"},
        {"a boot under way", -1, trooperSlot, false, "tst_host=false tst_trooper=true tst_scout=true"},
        {"the host spectates", -1, -1, true, "tst_host=false tst_trooper=false tst_scout=false"},
        {"nothing runs", -1, -1, false, "tst_host=true tst_trooper=true tst_scout=true"},
    };
    for (const Case& c : cases) {
        ResetKickState();
        SetClientKickVote(c.voteOn, 1, GetLocalNetTick() + 1000, c.voteOn >= 0 ? 1 : 0);
        if (c.bootPending >= 0) RequestKickPlayer(c.bootPending);
        ASSERT_EQ(GetPendingBootSlot(), c.bootPending) << c.what;
        SetSpectatedSlot(0, c.hostSpectates ? trooperSlot : -1);
        EXPECT_EQ(Eval("KickableRows()"), c.rows) << c.what;
    }
}

// A client: the session found on the LAN (the wire plays its host), joined through the
// session list; the rows come from the host's session state. A client's vote setting of 0
// offers no kick at all.
TEST_F(LobbyRowFlagsTest, AJoinedClientsRowsFollowTheSessionsVoteSetting) {
    SetAmHost(false);
    SetNetLoginName(0, "tst_trooper");
    LobbyWire host;
    ASSERT_NO_FATAL_FAILURE(JoinListedSession(host));
    SessionStateMessage m;
    m.slot = 2;
    m.hostHasPlayer = true;
    m.key = 0x5151u;
    for (auto [slot, name] : {std::pair{0, "tst_host"}, std::pair{2, "tst_trooper"}, std::pair{3, "tst_scout"}}) {
        m.slots[slot].inUse = true;
        StringCopy(m.slots[slot].name, name, sizeof m.slots[slot].name);
    }
    host.Send(NetGetGamePort(), 6, [&](BitStream& s) { WriteSessionState(s, m); });
    AdvanceLobbyClock(0.05f);
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    ASSERT_TRUE(g_netJoinGame->IsJoined());
    ASSERT_EQ(Run("ScriptCB_UpdateLobby(true)"), 0);
    EXPECT_EQ(Eval("KickableRows()"), "tst_host=true tst_trooper=true tst_scout=true");
    SetNetVoteThreshold(0);
    EXPECT_EQ(Eval("KickableRows()"), "tst_host=false tst_trooper=false tst_scout=false");
    SetNetVoteThreshold(50);
    EXPECT_EQ(Eval("KickableRows()"), "tst_host=true tst_trooper=true tst_scout=true");
}

// A join lobby opened after a host lobby went: its list is rebuilt at its first change even when its
// revision reaches the number the gone lobby's list was shown at.
TEST_F(LobbyRowFlagsTest, ANewJoinLobbysListIsNotHeldBackByTheLobbyBeforeIt) {
    SetAmHost(true);
    SetNetLoginName(0, "tst_host");
    ASSERT_EQ(Run("ScriptCB_BeginLobby()"), 0);
    LobbyWire trooper;
    ASSERT_GT(Join(trooper, "tst_trooper"), 0);
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    const int shownAt = g_netHostGame->GetRevision();
    ASSERT_GT(shownAt, 0);
    EXPECT_EQ(Eval("KickableRows()"), "tst_host=true tst_trooper=true");
    ASSERT_EQ(Run("ScriptCB_CancelLobby()"), 0);

    SetAmHost(false);
    SetNetLoginName(0, "tst_scout");
    LobbyWire host;
    ASSERT_NO_FATAL_FAILURE(JoinListedSession(host));
    // As many changed session states as the old list's revision, read in one step.
    for (int i = 0; i < shownAt; ++i) {
        SessionStateMessage m;
        m.slot = 2;
        m.hostHasPlayer = true;
        m.key = 0x5151u;
        m.hostBandwidth[0] = 10 + i;
        for (auto [slot, name] : {std::pair{0, "tst_gunner"}, std::pair{2, "tst_scout"}}) {
            m.slots[slot].inUse = true;
            StringCopy(m.slots[slot].name, name, sizeof m.slots[slot].name);
        }
        host.Send(NetGetGamePort(), 6, [&](BitStream& s) { WriteSessionState(s, m); });
    }
    AdvanceLobbyClock(0.05f);
    ASSERT_EQ(Run("ScriptCB_UpdateLobby()"), 0);
    ASSERT_TRUE(g_netJoinGame->IsJoined());
    ASSERT_EQ(g_netJoinGame->GetRevision(), shownAt);
    EXPECT_EQ(Eval("KickableRows()"), "tst_gunner=true tst_scout=true");
}

}  // namespace
