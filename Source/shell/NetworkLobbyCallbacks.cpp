// The shell network callbacks of the host lobby, the session list and the
// join: they own the session's finder, join and host lobby (the net layer's
// three pointers), step them each frame for the lobby and list screens, fill
// the list's Lua table and switch to the mission when the lobby launches.
#include <lua5.1/lua.hpp>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Source/core/MissionListServices.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceRoutingServices.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ShellServices.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "online/TzOnline.h"
#include "platform/win32/Win32.h"

namespace {

constexpr int kDirectPlayerLimit = 32;
constexpr int kLeaveSteps = 10000;
// Sort positions 0 to 999 get a row; a session sorted later is left out of the table and its
// totals.
constexpr int kListedSortPositions = 1000;
constexpr const char* kListLayout = "mpsessionlist_listbox_layout";
constexpr const char* kListContents = "mpsessionlist_listbox_contents";
constexpr const char* kListScreen = "ifs_mp_sessionlist";
constexpr const char* kLobbyScreen = "ifs_mp_lobby";

// The lobby revision the list was last built from. ScriptUpdateLobby rebuilds when the current
// revision differs, and -1 marks that no lobby's list is held.
int s_lobbyListVersion = 0;
// The finder's session count at the last list update, which bounds the rebuild loop. It is
// compared with the finder's current count to notice arrivals and losses.
int s_sessionListCount = 0;
// Counts from 0 in the finder's order, not in the sorted order of the rows; -1 means none.
int s_selectedPlace = -1;

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

CNetFindGame* Finder() { return static_cast<CNetFindGame*>(g_netFindGame); }

// A lobby that goes takes its list version along: the next lobby's first update rebuilds its list whatever its
// revision (a new join lobby would otherwise show nothing until it passed the old one's revision).
void DeleteHostLobby() {
    delete g_netHostGame;
    g_netHostGame = nullptr;
    s_lobbyListVersion = -1;
}
void DeleteJoinLobby() {
    delete g_netJoinGame;
    g_netJoinGame = nullptr;
    s_lobbyListVersion = -1;
}

// An empty text stands for no active GUI, so callers can compare or test the first character
// without a null check.
const char* CurrentScreen() {
    GuiManager* gui = GuiManager::GetActive();
    return gui != nullptr ? gui->GetTopScreenName() : "";
}

// The shell screen cleared and the mission state next: the lobby launched.
void EnterMission() {
    if (GuiManager* gui = GuiManager::GetActive()) gui->SetScreen("", false);
    if (IsShellStateCurrent()) RequestMissionState();
}

// Needs an existing host lobby. The count is read first because the lobby is deleted before the
// mission state is requested, and callers must not touch g_netHostGame afterwards.
void LaunchHost() {
    const int players = g_netHostGame->GetConfirmedCount();
    SK_LOG(LOG_INFORM, "lobby: ready to launch (%d players)", players);
    // The lobby goes without leaving: its connections and keys carry over to the launch.
    DeleteHostLobby();
    SK_LOG(LOG_INFORM, "lobby: launching %s", GetNetMissionName());
    EnterMission();
}

void LaunchJoin() {
    // Deleted without leaving: the connection to the host carries over to the launch.
    DeleteJoinLobby();
    EnterMission();
}

// Leaves the join and steps it until the leave is done (the join ends it within 5 s of the
// network clock), then deletes it; a clock that stands still ends the wait after 10,000 steps.
void LeaveJoin() {
    if (g_netJoinGame == nullptr) return;
    g_netJoinGame->BeginLeave();
    // This blocks the caller. Each unfinished step sleeps 2 ms, so the cap of 10,000 steps comes
    // to at least 20 seconds.
    for (int n = 0; n < kLeaveSteps && !g_netJoinGame->IsLeaveDone(); ++n) {
        g_netJoinGame->Update();
        // Asked again after the update so that the step which completes the leave does not sleep.
        if (!g_netJoinGame->IsLeaveDone()) Sleep(2);
    }
    DeleteJoinLobby();
}


void SetGlobalTable(lua_State* L, const char* name) {
    lua_newtable(L);
    lua_setglobal(L, name);
}

// Does nothing when the global is not a table, for example before the screen exists. The field
// store consumes the number, so the single pop balances the stack on both paths.
void SetTableNumber(lua_State* L, const char* table, const char* field, int value) {
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        LuaPushFloat(L, static_cast<float>(value));
        lua_setfield(L, -2, field);
    }
    lua_pop(L, 1);
}

// The selected row's session place (from 0): the row's "sessionIdx" when the list holds that row, else the row.
int SelectedSession() {
    float selected = 0.0f;
    if (!GetInterfaceTableNumber(kListLayout, "SelectedIdx", &selected)) return -1;
    const int row = static_cast<int>(selected);
    if (row < 1) return -1;
    lua_State* L = GetLuaState();
    int index = row;
    lua_getglobal(L, kListContents);
    if (lua_istable(L, -1) && static_cast<int>(lua_objlen(L, -1)) >= row) {
        lua_rawgeti(L, -1, row);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "sessionIdx");
            if (lua_isnumber(L, -1)) index = LuaToInt(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return index - 1;
}

// Leaves the finished row table on top of the stack for the caller to store. The version flag is
// set on any difference from this game's own version text.
void PushRow(lua_State* L, const FinderSessionInfo& info, bool favorite, int place) {
    char players[24];
    std::snprintf(players, sizeof players, "%d/%d", info.playerCount, info.playerLimit);
    lua_newtable(L);
    lua_pushstring(L, info.name);
    lua_setfield(L, -2, "namestr");
    lua_pushstring(L, players);
    lua_setfield(L, -2, "numplayers");
    lua_pushstring(L, info.mapName);
    lua_setfield(L, -2, "mapname");
    lua_pushboolean(L, favorite ? 1 : 0);
    lua_setfield(L, -2, "bFavorite");
    lua_pushboolean(L, info.hasPassword ? 1 : 0);
    lua_setfield(L, -2, "bLocked");
    lua_pushboolean(L, std::strcmp(info.version, GetNetVersionText()) != 0 ? 1 : 0);
    lua_setfield(L, -2, "bWrongVer");
    LuaPushFloat(L, static_cast<float>(info.serverType));
    lua_setfield(L, -2, "servertype");
    // The ping is held in seconds and shown in whole milliseconds: 0.25 becomes 250.
    LuaPushFloat(L, static_cast<float>(static_cast<int>(info.ping * 1000.0f)));
    lua_setfield(L, -2, "pingint");
    // Stored from 1, as SelectedSession subtracts 1 when it reads the field back. The two must
    // change together.
    LuaPushFloat(L, static_cast<float>(place + 1));
    lua_setfield(L, -2, "sessionIdx");
}

// The begin, update and done callbacks of a leave all use this one test, so they address the same
// lobby as long as the role does not change in between.
bool IsLeaveHostSide() { return GetAmHost() || GetHostEndpointIndex() >= 0; }

// With direct sockets a configured limit of 64 becomes 32 and one of 16 stays 16; otherwise the
// configured value passes unchanged.
int HostPlayerLimit() {
    const int configured = GetNetSettings().playerLimit;
    return NetUsesDirectSockets() ? std::min(kDirectPlayerLimit, configured) : configured;
}

// The list rebuilt; the lobby screen repainted when it is the current one.
void RebuildLobbyList(lua_State* L) {
    ScriptGetLobbyPlayerlist(L);
    if (strcasecmp(CurrentScreen(), kLobbyScreen) == 0) CallLuaMethod(kLobbyScreen, "RepaintListbox");
}

void SetRowString(lua_State* L, const char* field, const char* text) {
    lua_pushstring(L, text);
    lua_setfield(L, -2, field);
}

void SetRowNumber(lua_State* L, const char* field, int value) {
    LuaPushFloat(L, static_cast<float>(value));
    lua_setfield(L, -2, field);
}

// Leaves the row table on the stack for ScriptGetLobbyPlayerlist to store. "indexstr" carries the
// slot, not the row number, so a row still names its player when nameless slots were skipped.
void PushLobbyRow(lua_State* L, int slot, const char* name) {
    char text[24];
    lua_newtable(L);
    SetRowNumber(L, "indexstr", slot);
    SetRowString(L, "namestr", name);
    std::snprintf(text, sizeof text, "%d", GetLobbyPlayerPing(slot));
    SetRowString(L, "pingstr", text);
    std::snprintf(text, sizeof text, "%d", GetLobbyPlayerKills(slot));
    SetRowString(L, "killsstr", text);
    // Whole division drops the rest: 65536 shows as "64K" and 1500 as "1K".
    std::snprintf(text, sizeof text, "%dK", GetLobbyPlayerBandwidth(slot) / 1024);
    SetRowString(L, "bwstr", text);
    SetRowNumber(L, "iQOS", GetLobbyPlayerQos(slot));
    SetRowNumber(L, "iTeam", GetLobbyPlayerTeam(slot));
    // Slots from kNetPlayerSlots up are not looked up and count as not local. "iViewport" is
    // present only on rows of local players.
    const int local = slot < kNetPlayerSlots ? GetLocalPlayerIndex(slot) : -1;
    lua_pushboolean(L, local >= 0 ? 1 : 0);
    lua_setfield(L, -2, "bIsLocal");
    if (local >= 0) SetRowNumber(L, "iViewport", local);
}

// The controller of the pausing player (the fifth argument of a vote when given).
int PausingController() {
    const int joystick = GetPauseMenuPausingJoystick();
    return joystick >= 0 ? joystick : 0;
}

// The slot of local player 0 of the pausing viewport (-1 before it has one).
int PausingLocalSlot() {
    const int viewport = GetPauseMenuPausingViewport();
    // Any viewport other than 1, including a negative one, is read as viewport 0.
    return GetLocalPlayerSlot(viewport == 1 ? 1 : 0);
}

void SwitchTeam(int slot) {
    // Team 2 goes to 1, and every other value goes to 2.
    const int team = GetNetPlayerTeam(slot) == 2 ? 1 : 2;
    if (g_netHostGame != nullptr) {
        // The table is changed before the state is queued for all peers, so what is sent follows
        // the new team.
        SetNetPlayerTeam(slot, team);
        g_netHostGame->QueueStateToAll();
        return;
    }
    // A client asks for its own players only: its joiner info carries the team, and the host decides.
    if (g_netJoinGame != nullptr && GetLocalPlayerIndex(slot) >= 0) {
        SetNetPlayerTeam(slot, team);
        g_netJoinGame->SendNow();
    }
}

// Flips whether the pausing player receives voice from this slot. Nothing changes before that
// player has a slot or while there is no routing table.
void FlipMute(int slot) {
    const int own = PausingLocalSlot();
    VoiceRouting* routing = GetVoiceRoutingTable();
    if (own < 0 || routing == nullptr) return;
    routing->SetReceiveAllowed(own, slot, !routing->IsReceiveAllowed(own, slot));
}

// With no vote running, this starts one against the slot. With one running, the slot and reason
// are ignored and the controller adds its vote to the current target, at most once.
void VoteOrStart(int slot, int reason, int controller) {
    if (GetKickVoteTarget() < 0) {
        StartKickVote(slot, reason, controller);
    } else if (!HasPlayerVotedKick(controller)) {
        CastKickVote(controller);
    }
}

// A boot from the lobby: the host lobby boots; after the load, the host's own session asks its
// players' removal; a client sends nothing (the host decides boots).
void Boot(int slot) {
    // Local players and the server's own slot cannot be booted, whichever path follows.
    if (GetLocalPlayerIndex(slot) >= 0 || slot == kNetHostPeer) return;
    if (g_netHostGame != nullptr) {
        g_netHostGame->BootPlayer(slot);
    } else if (g_netPostLoadHostGame != nullptr && GetAmHost()) {
        RequestKickPlayer(slot);
    }
}

}  // namespace

void DeleteSessionFinder() {
    if (g_netFindGame == nullptr) return;
    // The finder is stopped while it still exists, and the pointer is nulled after the delete
    // because the callbacks test it to learn whether a search is held.
    g_netFindGame->Stop();
    delete g_netFindGame;
    g_netFindGame = nullptr;
}

int GetSessionListCount() { return s_sessionListCount; }
int GetSelectedSessionPlace() { return s_selectedPlace; }
void SetSelectedSessionPlace(int place) {
    s_selectedPlace = place;
    // The finder is told only of a real place; -1 changes just the stored selection.
    if (g_netFindGame != nullptr && place >= 0) g_netFindGame->SetDetailIndex(place);
}

// Needs a finder that is not null. The cursor goes to the first session and then moves forward by
// the place: place 3 is Step(3), and place 0 needs no step. A place at or past the session count
// fails before the cursor moves.
bool SelectChosenSession(NetFindGame* finder) {
    const int place = SelectedSession();
    if (place < 0 || place >= finder->GetSessionCount() || !finder->SelectFirst()) return false;
    return place == 0 || finder->Step(place);
}

// The visible sessions at their sort positions, with the totals in the list screen and the
// selected session's row in the list box layout.
void RebuildSessionList(bool refilter) {
    CNetFindGame* finder = Finder();
    lua_State* L = GetLuaState();
    if (finder == nullptr || L == nullptr) return;
    // The list box is cleared and the old tables are replaced by empty ones before the collection,
    // so their rows can be freed before the new ones are built.
    CallLuaMethod(kListScreen, "ClearListbox");
    SetGlobalTable(L, kListContents);
    SetGlobalTable(L, "mpsessionlist_serverinfo_contents");
    SetGlobalTable(L, "mpsessionlist_playerlist_contents");
    LuaCollectGarbage(true);
    if (refilter) FilterAndSortSessions(false);
    lua_newtable(L);
    int rows = 0;
    int players = 0;
    int limit = 0;
    int selectedRow = 0;
    // The stored count and the finder's own count can differ between updates, so the loop stays
    // within both.
    const int count = std::min(s_sessionListCount, finder->GetSessionCount());
    finder->SelectFirst();
    // The cursor steps in the loop header, so it also moves on when a session is skipped with
    // continue. A step placed in the body would let the cursor and the place drift apart.
    for (int place = 0; place < count; ++place, finder->Step(1)) {
        if (IsSessionHidden(place)) continue;
        FinderSessionInfo info;
        const int position = GetSessionSortPosition(place);
        if (!finder->GetSessionInfo(&info) || position >= kListedSortPositions) continue;
        PushRow(L, info, finder->GetFavorite(), place);
        // Sort position 0 becomes row 1. The totals below count only the sessions that got a row.
        lua_rawseti(L, -2, position + 1);
        players += info.playerCount;
        limit += info.playerLimit;
        ++rows;
        if (place == s_selectedPlace) selectedRow = position + 1;
    }
    lua_setglobal(L, kListContents);
    LuaCollectGarbage(true);
    SetTableNumber(L, kListScreen, "iNumSessions", rows);
    SetTableNumber(L, kListScreen, "iNumPlayers", players);
    SetTableNumber(L, kListScreen, "iMaxPlayers", limit);
    // When the selected session is hidden or not listed, the layout keeps the row it had.
    if (selectedRow > 0) {
        SetTableNumber(L, kListLayout, "SelectedIdx", selectedRow);
        SetTableNumber(L, kListLayout, "CursorIdx", selectedRow);
    }
}

int ScriptBeginLobby(lua_State* L) {
    // Outside the shell no lobby is created; the call only refreshes the player list of the
    // current screen.
    if (!IsInShell()) {
        ScriptGetLobbyPlayerlist(L);
        return 0;
    }
    // A second call while a host lobby exists keeps that lobby, and a client gets none here.
    if (!GetAmHost() || g_netHostGame != nullptr) return 0;
    // Set before the lobby is created, so that the limit is already in force when the lobby
    // starts.
    SetSessionPlayerLimit(HostPlayerLimit());
    g_netHostGame = CreateNetHostGame();
    s_lobbyListVersion = 0;
    if (IsDedicatedServer()) return 0;
    // The current screen's table gets "launchflag" 1. A dedicated server has returned by now and
    // does not set it.
    lua_getglobal(L, CurrentScreen());
    if (lua_istable(L, -1)) {
        LuaPushFloat(L, 1.0f);
        lua_setfield(L, -2, "launchflag");
    }
    lua_pop(L, 1);
    return 0;
}

int ScriptUpdateLobby(lua_State* L) {
    const bool force = lua_toboolean(L, 1) != 0;
    if (!IsInShell()) {
        // In a network game the same list serves the player screens, rebuilt every call.
        if (IsNetworkGame()) RebuildLobbyList(L);
        return 0;
    }
    int version = s_lobbyListVersion;
    if (GetAmHost()) {
        // Without a lobby there is nothing to step. This also covers the calls that follow a
        // launch, since LaunchHost deletes the lobby.
        if (g_netHostGame == nullptr) return 0;
        g_netHostGame->Update();
        // A dedicated lobby holds its start count: a game in progress takes no joiners yet.
        if (IsDedicatedServer()) {
            // A dedicated server launches by itself once the lobby allows it and enough players
            // are confirmed. It returns in either case, so it builds no player list here.
            if (g_netHostGame->CanLaunch() && g_netHostGame->GetConfirmedCount() >= GetMinimumPlayerCount())
                LaunchHost();
            return 0;
        }
        version = g_netHostGame->GetRevision();
    } else {
        if (g_netJoinGame == nullptr) return 0;
        g_netJoinGame->Update();
        if (g_netJoinGame->IsLaunched()) {
            GuiManager* gui = GuiManager::GetActive();
            // An open popup is closed first and the launch waits for a later update, when
            // IsLaunched is asked again. LaunchJoin deletes the join, hence the return before its
            // revision is read.
            if (gui != nullptr && gui->IsPopupOpen())
                gui->ClosePopup(true);
            else
                LaunchJoin();
            return 0;
        }
        version = g_netJoinGame->GetRevision();
    }
    if (force || version != s_lobbyListVersion) {
        // Remembered before the rebuild so that an unchanged revision costs nothing on the next
        // frame. A true first argument forces the rebuild regardless.
        s_lobbyListVersion = version;
        RebuildLobbyList(L);
    }
    if (GetLobbyChangedA() || GetLobbyChangedB())
        if (GuiManager* gui = GuiManager::GetActive()) gui->PopScreen(nullptr);
    return 0;
}

int ScriptHasServerLaunched(lua_State* L) {
    return PushBool(L, g_netJoinGame != nullptr && g_netJoinGame->HasServerLaunched());
}

int ScriptLaunchLobby(lua_State*) {
    // Only a host can launch, and only when its lobby allows it; otherwise the request is dropped
    // and the script gets no result.
    if (!GetAmHost()) return 0;
    if (g_netHostGame != nullptr && g_netHostGame->CanLaunch()) LaunchHost();
    return 0;
}

int ScriptCancelLobby(lua_State*) {
    if (!IsInShell()) return 0;
    if (g_netHostGame != nullptr) {
        // The leave is begun and the lobby deleted at once, without the stepped wait that
        // LeaveJoin makes. In the shell only.
        g_netHostGame->BeginLeave();
        DeleteHostLobby();
    } else if (g_netJoinGame != nullptr) {
        g_netJoinGame->BeginLeave();
        DeleteJoinLobby();
    }
    return 0;
}

int ScriptNextHost(lua_State*) {
    if (IsInShell()) LobbySelectHost(1);
    return 0;
}

int ScriptPreviousHost(lua_State*) {
    if (IsInShell()) LobbySelectHost(-1);
    return 0;
}

int ScriptGetLobbyPlayerCount(lua_State* L) {
    LuaPushFloat(L, static_cast<float>(GetLobbyPlayerCount()));
    return 1;
}

int ScriptBeginSessionList(lua_State* L) {
    // Count and selection are reset along with the finder, because places of the old search mean
    // nothing in the new one. The result is always false.
    s_sessionListCount = 0;
    s_selectedPlace = -1;
    DeleteSessionFinder();
    g_netFindGame = CreateNetFindGame(0, 0, nullptr);
    return PushBool(L, false);
}

int ScriptUpdateSessionList(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr) {
        LuaPushFloat(L, 0.0f);
        return 1;
    }
    // No selection is taken as place 0, so the finder is asked for details of the first session by
    // default.
    SetSelectedSessionPlace(std::max(SelectedSession(), 0));
    finder->Update();
    if (finder->GetChanged() || finder->GetRepliesRead() || finder->GetSessionCount() != s_sessionListCount) {
        finder->SetChanged(false);
        // The new count must be stored before the rebuild, which lists no session beyond it. The
        // changed mark is cleared first, so the same change does not trigger another rebuild.
        s_sessionListCount = finder->GetSessionCount();
        RebuildSessionList(true);
        CallLuaMethod(kListScreen, "RepaintListbox");
    }
    // While in a network game this search looks for the session to return to. A ready finder calls
    // the screen's "fnFindReady"; an exhausted one is replaced.
    if (IsInNetGame()) {
        if (finder->IsReady()) {
            CallLuaMethod(CurrentScreen(), "fnFindReady");
        } else if (finder->IsExhausted()) {
            // The search for the previous session starts over.
            uint8_t previous[8];
            GetPreviousSessionId(previous);
            DeleteSessionFinder();
            SetInNetGame(true);
            g_netFindGame = CreateNetFindGame(3, 0, previous);
            // The local pointer still names the deleted finder, so it is read again before the
            // session count is taken below.
            finder = Finder();
        }
    }
    LuaPushFloat(L, finder != nullptr && finder->GetSessionCount() > 0 ? 1.0f : 0.0f);
    return 1;
}

int ScriptLaunchSessionList(lua_State*) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr || !SelectChosenSession(finder)) return 0;
    // The pointer is cleared without a stop or delete because the finder is handed to the join.
    // SelectChosenSession has already put its cursor on the wanted session.
    g_netFindGame = nullptr;
    g_netJoinGame = CreateNetJoinGame(finder);
    return 0;
}

int ScriptCancelSessionList(lua_State*) {
    if (lua_State* L = GetLuaState()) {
        SetGlobalTable(L, kListContents);
        LuaCollectGarbage(true);
    }
    // This can block until the join has left. A finder that was handed to a join is no longer in
    // g_netFindGame, so the next call deletes only one that is still searching.
    LeaveJoin();
    DeleteSessionFinder();
    return 0;
}

int ScriptGetSessionList(lua_State*) {
    RebuildSessionList(true);
    return 0;
}

int ScriptIsSessionReady(lua_State* L) { return PushBool(L, g_netFindGame != nullptr && g_netFindGame->IsReady()); }

int ScriptBeginJoinSpecial(lua_State*) {
    if (!IsSpecialJoinPending()) return 0;
    uint8_t id[kSpecialJoinIdBytes];
    // The id is copied before the old finder goes and the pending flag is cleared, so one pending
    // join starts exactly one search.
    CopySpecialJoinAddress(id);
    DeleteSessionFinder();
    g_netFindGame = CreateNetFindGame(2, 0, id);
    SetSpecialJoinPending(false);
    return 0;
}

int ScriptBeginJoin(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr || !SelectChosenSession(finder)) return 0;
    FinderSessionInfo info;
    finder->GetSessionInfo(&info);
    // A session of another version is refused without a message, and the finder stays in place for
    // the list.
    if (std::strcmp(info.version, GetNetVersionText()) != 0) return 0;
    // A password counts only as the single argument and only as a string; in every other case null
    // is passed on.
    const char* password = lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    NetJoinGame* join = BeginSessionJoin(finder, password);
    // When no join could be made, the finder pointer is left alone and no join is stored.
    if (join == nullptr) return 0;
    // The join owns the finder from here.
    g_netFindGame = nullptr;
    g_netJoinGame = join;
    return 0;
}

int ScriptUpdateJoin(lua_State*) {
    if (g_netJoinGame != nullptr) g_netJoinGame->Update();
    return 0;
}

int ScriptCancelJoin(lua_State*) {
    // Waits for the leave to finish, up to the step limit, and does not touch the session finder.
    LeaveJoin();
    return 0;
}

int ScriptIsJoinDone(lua_State* L) {
    // Three answers: -1 for no join or a failed one, 0 while it is under way and 1 once joined.
    float done = -1.0f;
    if (g_netJoinGame != nullptr && !g_netJoinGame->HasFailed()) done = g_netJoinGame->IsJoined() ? 1.0f : 0.0f;
    LuaPushFloat(L, done);
    return 1;
}

int ScriptGetLobbyPlayerlist(lua_State* L) {
    const char* screen = CurrentScreen();
    if (screen[0] == 0) return 0;
    char name[96];
    // The global is named after the current screen: "ifs_mp_lobby" fills
    // "ifs_mp_lobby_listbox_contents". That lets the same code serve the player screens during a
    // game.
    std::snprintf(name, sizeof name, "%s_listbox_contents", screen);
    // The old table is released and collected before the new one is built, so both need not be in
    // memory together.
    lua_pushnil(L);
    lua_setglobal(L, name);
    LuaCollectGarbage(false);
    lua_newtable(L);
    int row = 0;
    const int count = GetLobbyPlayerCount();
    for (int i = 0; i < count; ++i) {
        const int slot = GetLobbyPlayerSlot(i);
        const char* player = GetLobbyPlayerName(slot);
        // Skipped slots do not advance the row number, so the table has no gaps and Lua's length
        // of it stays exact.
        if (player == nullptr || player[0] == 0) continue;
        PushLobbyRow(L, slot, player);
        lua_rawseti(L, -2, ++row);
    }
    lua_setglobal(L, name);
    if (!IsInShell()) LuaCollectGarbage(true);
    return 0;
}

int ScriptGetLobbyPlayerFlags(lua_State* L) {
    bool found = false;
    int slot = -1;
    if (lua_gettop(L) == 2 && lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TNUMBER) {
        const char* name = lua_tostring(L, 1);
        slot = LuaToInt(L, 2);
        const int count = GetLobbyPlayerCount();
        for (int i = 0; i < count && !found; ++i) {
            const char* player = GetLobbyPlayerName(GetLobbyPlayerSlot(i));
            // Slot and name must both match, so a row drawn before its slot passed to another
            // player is not found and gets the default flags.
            found = GetLobbyPlayerSlot(i) == slot && player != nullptr && std::strcmp(player, name) == 0;
        }
    }
    bool isFriend = false;
    bool kickable = false;
    bool noOnlineId = true;
    if (found) {
        if (!NetUsesDirectSockets()) {
            isFriend = slot < kNetPlayerSlots && tz::friends::isFriend(GetPlayerOnlineId(slot));
            noOnlineId = false;
        }
        // While a vote runs, only its target stays kickable: with target 5, slot 5 passes this
        // test and slot 6 does not.
        const int target = GetKickVoteTarget();
        // A slot is its own connection index. The server's row is never offered, nor slot 0 while a boot runs.
        if (target < 0 || target == slot) kickable = slot != kNetHostPeer && (GetPendingBootSlot() < 0 || slot != 0);
        const int own = GetLocalPlayerSlot(0);
        // A spectating local player is not offered the kick.
        if (own >= 0 && IsSpectating(own)) kickable = false;
        const bool client = IsNetworkGame() && !GetAmHost() && GetHostEndpointIndex() < 0;
        // A pure client can only kick by vote, so a vote threshold of 0 takes the offer away.
        if (client && GetNetVoteThreshold() == 0) kickable = false;
    }
    // Five results in fixed order: false, friend, kickable, false, no online id. An unknown player
    // gives false for all but the last.
    lua_pushboolean(L, 0);
    lua_pushboolean(L, isFriend ? 1 : 0);
    lua_pushboolean(L, kickable ? 1 : 0);
    lua_pushboolean(L, 0);
    lua_pushboolean(L, noOnlineId ? 1 : 0);
    return 5;
}

int ScriptLobbyAction(lua_State* L) {
    const int args = lua_gettop(L);
    // The three-argument form takes a slot and an action word, which is matched by its hash; an
    // unknown word does nothing. The second argument is not looked at.
    if (args == 3 && lua_type(L, 1) == LUA_TNUMBER && lua_type(L, 3) == LUA_TSTRING) {
        const int slot = LuaToInt(L, 1);
        // A row outside the list is ignored.
        if (!IsLobbyPlayerListed(slot)) return 0;
        switch (HashName(lua_tostring(L, 3))) {
            case 0x789A24E4u: Boot(slot); break;
            case 0xA2FD7D0Cu:
                SwitchTeam(slot);
                // Rebuilt at once, so the row shows the new team without waiting for a new lobby
                // revision.
                ScriptGetLobbyPlayerlist(L);
                break;
            case 0xD6069F54u: FlipMute(slot); break;
            default: break;
        }
        return 0;
    }
    if ((args == 4 || args == 5) && lua_type(L, 1) == LUA_TNUMBER && lua_type(L, 3) == LUA_TNUMBER &&
        lua_type(L, 4) == LUA_TSTRING && std::strcmp(lua_tostring(L, 4), "boot") == 0) {
        const int slot = LuaToInt(L, 1);
        // A host lobby boots directly, without a vote. Other machines go on to the vote, and only
        // outside the shell.
        if (g_netHostGame != nullptr) {
            if (IsLobbyPlayerListed(slot)) Boot(slot);
            return 0;
        }
        if (IsInShell()) return 0;
        const int controller = args == 5 && lua_type(L, 5) == LUA_TNUMBER ? LuaToInt(L, 5) : PausingController();
        // Votes are taken for controllers 0 and 1 only.
        if (controller < 0 || controller > 1) return 0;
        // The first request starts the vote with the given reason. During a running vote the named
        // slot does not matter: the controller votes on the current target, and once only.
        if (GetKickVoteTarget() < 0) {
            if (IsLobbyPlayerListed(slot) && slot != kNetHostPeer) StartKickVote(slot, LuaToInt(L, 3), controller);
        } else if (!HasPlayerVotedKick(controller)) {
            CastKickVote(controller);
        }
    }
    return 0;
}

int ScriptVoteKick(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
    const char* name = lua_tostring(L, 1);
    const int count = GetLobbyPlayerCount();
    for (int i = 0; i < count; ++i) {
        const int slot = GetLobbyPlayerSlot(i);
        const char* player = GetLobbyPlayerName(slot);
        // The name must match exactly, letter case included. The vote carries reason 0 and is made
        // for controller 0.
        if (player != nullptr && std::strcmp(player, name) == 0) VoteOrStart(slot, 0, 0);
    }
    return 0;
}

int ScriptVoteOrNominate(lua_State*) { return 0; }

// Host side: this machine hosts, or runs a host endpoint.
int ScriptBeginLeave(lua_State*) {
    if (IsLeaveHostSide()) {
        if (g_netHostGame != nullptr) g_netHostGame->BeginLeave();
    } else if (g_netJoinGame != nullptr) {
        g_netJoinGame->BeginLeave();
    }
    return 0;
}

// Steps the leave that ScriptBeginLeave began. The lobby or join is not deleted here, so the
// script can still ask whether the leave is done.
int ScriptUpdateLeave(lua_State*) {
    if (IsLeaveHostSide()) {
        if (g_netHostGame != nullptr) g_netHostGame->Update();
    } else if (g_netJoinGame != nullptr) {
        g_netJoinGame->Update();
    }
    return 0;
}

int ScriptIsLeaveDone(lua_State* L) {
    bool done = false;
    if (IsLeaveHostSide())
        done = g_netHostGame == nullptr || g_netHostGame->IsLeaveDone();
    else
        done = g_netJoinGame == nullptr || g_netJoinGame->IsLeaveDone();
    LuaPushFloat(L, done ? 1.0f : 0.0f);
    return 1;
}
