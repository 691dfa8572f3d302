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
#include "Source/net/NetSettings.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ShellServices.h"
#include "base/Log.h"
#include "platform/win32/Win32.h"

namespace {

constexpr int kDirectPlayerLimit = 32;
constexpr int kLeaveSteps = 10000;
constexpr const char* kListLayout = "mpsessionlist_listbox_layout";
constexpr const char* kListContents = "mpsessionlist_listbox_contents";
constexpr const char* kListScreen = "ifs_mp_sessionlist";
constexpr const char* kLobbyScreen = "ifs_mp_lobby";

int s_lobbyListVersion = 0;
int s_sessionListCount = 0;

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

CNetFindGame* Finder() { return static_cast<CNetFindGame*>(g_netFindGame); }

const char* CurrentScreen() {
    GuiManager* gui = GuiManager::GetActive();
    return gui != nullptr ? gui->GetTopScreenName() : "";
}

// The shell screen cleared and the mission state next: the lobby launched.
void EnterMission() {
    if (GuiManager* gui = GuiManager::GetActive()) gui->SetScreen("", false);
    if (IsShellStateCurrent()) RequestMissionState();
}

void LaunchHost() {
    const int players = g_netHostGame->GetConfirmedCount();
    SK_LOG(LOG_INFORM, "lobby: ready to launch (%d players)", players);
    // The lobby goes without leaving: its connections and keys carry over to the launch.
    delete g_netHostGame;
    g_netHostGame = nullptr;
    SK_LOG(LOG_INFORM, "lobby: launching %s", GetNetMissionName());
    EnterMission();
}

void LaunchJoin() {
    // Deleted without leaving: the connection to the host carries over to the launch.
    delete g_netJoinGame;
    g_netJoinGame = nullptr;
    EnterMission();
}

// Leaves the join and steps it until the leave is done (the join ends it within 5 s of the
// network clock), then deletes it; a clock that stands still ends the wait after 10,000 steps.
void LeaveJoin() {
    if (g_netJoinGame == nullptr) return;
    g_netJoinGame->BeginLeave();
    for (int n = 0; n < kLeaveSteps && !g_netJoinGame->IsLeaveDone(); ++n) {
        g_netJoinGame->Update();
        if (!g_netJoinGame->IsLeaveDone()) Sleep(2);
    }
    delete g_netJoinGame;
    g_netJoinGame = nullptr;
}

void DeleteFinder() {
    if (g_netFindGame == nullptr) return;
    g_netFindGame->Stop();
    delete g_netFindGame;
    g_netFindGame = nullptr;
}

void SetGlobalTable(lua_State* L, const char* name) {
    lua_newtable(L);
    lua_setglobal(L, name);
}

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

// The finder's cursor on the selected row's session; false when there is none.
bool SelectChosenSession(CNetFindGame* finder) {
    const int place = SelectedSession();
    if (place < 0 || place >= finder->GetSessionCount() || !finder->SelectFirst()) return false;
    return place == 0 || finder->Step(place);
}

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
    LuaPushFloat(L, static_cast<float>(static_cast<int>(info.ping * 1000.0f)));
    lua_setfield(L, -2, "pingint");
    LuaPushFloat(L, static_cast<float>(place + 1));
    lua_setfield(L, -2, "sessionIdx");
}

// The list's rows in the finder's order (no filter or sort yet), with the totals in the list screen.
void BuildSessionList() {
    CNetFindGame* finder = Finder();
    lua_State* L = GetLuaState();
    if (finder == nullptr || L == nullptr) return;
    CallLuaMethod(kListScreen, "ClearListbox");
    SetGlobalTable(L, "mpsessionlist_serverinfo_contents");
    SetGlobalTable(L, "mpsessionlist_playerlist_contents");
    lua_newtable(L);
    int rows = 0;
    int players = 0;
    int limit = 0;
    const int count = std::min(s_sessionListCount, finder->GetSessionCount());
    finder->SelectFirst();
    for (int place = 0; place < count; ++place) {
        FinderSessionInfo info;
        if (finder->GetSessionInfo(&info)) {
            PushRow(L, info, finder->GetFavorite(), place);
            lua_rawseti(L, -2, ++rows);
            players += info.playerCount;
            limit += info.playerLimit;
        }
        finder->Step(1);
    }
    lua_setglobal(L, kListContents);
    LuaCollectGarbage(true);
    SetTableNumber(L, kListScreen, "iNumSessions", rows);
    SetTableNumber(L, kListScreen, "iNumPlayers", players);
    SetTableNumber(L, kListScreen, "iMaxPlayers", limit);
}

int HostPlayerLimit() {
    const int configured = GetNetSettings().playerLimit;
    return NetUsesDirectSockets() ? std::min(kDirectPlayerLimit, configured) : configured;
}

}  // namespace

int ScriptBeginLobby(lua_State*) {
    if (!IsInShell() || !GetAmHost() || g_netHostGame != nullptr) return 0;
    SetSessionPlayerLimit(HostPlayerLimit());
    g_netHostGame = CreateNetHostGame();
    s_lobbyListVersion = 0;
    if (IsDedicatedServer()) return 0;
    lua_State* L = GetLuaState();
    lua_getglobal(L, CurrentScreen());
    if (lua_istable(L, -1)) {
        LuaPushFloat(L, 1.0f);
        lua_setfield(L, -2, "launchflag");
    }
    lua_pop(L, 1);
    return 0;
}

int ScriptUpdateLobby(lua_State* L) {
    if (!IsInShell()) return 0;
    const bool force = lua_toboolean(L, 1) != 0;
    int version = s_lobbyListVersion;
    if (GetAmHost()) {
        if (g_netHostGame == nullptr) return 0;
        g_netHostGame->Update();
        // A dedicated lobby holds its start count: a game in progress takes no joiners yet.
        if (IsDedicatedServer()) {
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
            if (gui != nullptr && gui->IsPopupOpen())
                gui->ClosePopup(true);
            else
                LaunchJoin();
            return 0;
        }
        version = g_netJoinGame->GetRevision();
    }
    if (force || version != s_lobbyListVersion) {
        s_lobbyListVersion = version;
        if (strcasecmp(CurrentScreen(), kLobbyScreen) == 0) CallLuaMethod(kLobbyScreen, "RepaintListbox");
    }
    if (GetLobbyChangedA() || GetLobbyChangedB())
        if (GuiManager* gui = GuiManager::GetActive()) gui->PopScreen(nullptr);
    return 0;
}

int ScriptHasServerLaunched(lua_State* L) {
    return PushBool(L, g_netJoinGame != nullptr && g_netJoinGame->HasServerLaunched());
}

int ScriptLaunchLobby(lua_State*) {
    if (!GetAmHost()) return 0;
    if (g_netHostGame != nullptr && g_netHostGame->CanLaunch()) LaunchHost();
    return 0;
}

int ScriptCancelLobby(lua_State*) {
    if (!IsInShell()) return 0;
    if (g_netHostGame != nullptr) {
        g_netHostGame->BeginLeave();
        delete g_netHostGame;
        g_netHostGame = nullptr;
    } else if (g_netJoinGame != nullptr) {
        g_netJoinGame->BeginLeave();
        delete g_netJoinGame;
        g_netJoinGame = nullptr;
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
    int count = 0;
    if (g_netHostGame != nullptr) {
        count = g_netHostGame->GetConfirmedCount();
    } else if (g_netJoinGame != nullptr) {
        count = g_netJoinGame->GetPlayerCount();
    } else {
        for (int slot = 0; slot < GetSessionPlayerLimit() && slot < kNetPlayerSlots; ++slot)
            if (IsPlayerSlotInUse(slot)) ++count;
    }
    LuaPushFloat(L, static_cast<float>(count));
    return 1;
}

int ScriptBeginSessionList(lua_State* L) {
    s_sessionListCount = 0;
    DeleteFinder();
    g_netFindGame = CreateNetFindGame(0, 0, nullptr);
    return PushBool(L, false);
}

int ScriptUpdateSessionList(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr) {
        LuaPushFloat(L, 0.0f);
        return 1;
    }
    finder->Update();
    if (finder->GetChanged() || finder->GetSessionCount() != s_sessionListCount) {
        finder->SetChanged(false);
        s_sessionListCount = finder->GetSessionCount();
        BuildSessionList();
        CallLuaMethod(kListScreen, "RepaintListbox");
    }
    LuaPushFloat(L, finder->GetSessionCount() > 0 ? 1.0f : 0.0f);
    return 1;
}

int ScriptLaunchSessionList(lua_State*) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr || !SelectChosenSession(finder)) return 0;
    g_netFindGame = nullptr;
    g_netJoinGame = CreateNetJoinGame(finder);
    return 0;
}

int ScriptCancelSessionList(lua_State*) {
    if (lua_State* L = GetLuaState()) {
        SetGlobalTable(L, kListContents);
        LuaCollectGarbage(true);
    }
    LeaveJoin();
    DeleteFinder();
    return 0;
}

int ScriptGetSessionList(lua_State*) {
    BuildSessionList();
    return 0;
}

int ScriptIsSessionReady(lua_State* L) { return PushBool(L, g_netFindGame != nullptr && g_netFindGame->IsReady()); }

int ScriptBeginJoinSpecial(lua_State*) {
    if (!IsSpecialJoinPending()) return 0;
    uint8_t id[kSpecialJoinIdBytes];
    CopySpecialJoinAddress(id);
    DeleteFinder();
    g_netFindGame = CreateNetFindGame(2, 0, id);
    SetSpecialJoinPending(false);
    return 0;
}

int ScriptBeginJoin(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr || !SelectChosenSession(finder)) return 0;
    FinderSessionInfo info;
    finder->GetSessionInfo(&info);
    if (std::strcmp(info.version, GetNetVersionText()) != 0) return 0;
    const char* password = lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    NetJoinGame* join = BeginSessionJoin(finder, password);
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
    LeaveJoin();
    return 0;
}

int ScriptIsJoinDone(lua_State* L) {
    float done = -1.0f;
    if (g_netJoinGame != nullptr && !g_netJoinGame->HasFailed()) done = g_netJoinGame->IsJoined() ? 1.0f : 0.0f;
    LuaPushFloat(L, done);
    return 1;
}
