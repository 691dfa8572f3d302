// The shell network callbacks built so far (the rows of NetworkCallbacks.cpp):
// roles and names, the host lobby, the session list and the join, which the
// multiplayer screens and the autonet driver go through.
#pragma once

struct lua_State;

// Roles, names and command-line facts.
int ScriptAutoNetJoin(lua_State* L);
int ScriptSetNetLoginName(lua_State* L);
int ScriptSetAmHost(lua_State* L);
int ScriptGetAmHost(lua_State* L);
int ScriptGetWasHost(lua_State* L);
int ScriptSetGameName(lua_State* L);
int ScriptSetNumBots(lua_State* L);
int ScriptGetGameName(lua_State* L);
int ScriptSetDedicated(lua_State* L);
int ScriptIsDedicated(lua_State* L);
int ScriptIsInShell(lua_State* L);
int ScriptIsAutoNet(lua_State* L);
int ScriptEndAutoNet(lua_State* L);
int ScriptGetAutoNetMode(lua_State* L);
int ScriptSetConnectType(lua_State* L);
int ScriptGetConnectType(lua_State* L);
int ScriptIsSpecialJoinPending(lua_State* L);
int ScriptIsCmdlineJoinPending(lua_State* L);
int ScriptGetCmdlineLogin(lua_State* L);

// The lobby.
int ScriptBeginLobby(lua_State* L);
int ScriptUpdateLobby(lua_State* L);
int ScriptHasServerLaunched(lua_State* L);
int ScriptLaunchLobby(lua_State* L);
int ScriptCancelLobby(lua_State* L);
int ScriptNextHost(lua_State* L);
int ScriptPreviousHost(lua_State* L);
int ScriptGetLobbyPlayerCount(lua_State* L);

// The session list and the join.
int ScriptBeginSessionList(lua_State* L);
int ScriptUpdateSessionList(lua_State* L);
int ScriptLaunchSessionList(lua_State* L);
int ScriptCancelSessionList(lua_State* L);
int ScriptGetSessionList(lua_State* L);
int ScriptIsSessionReady(lua_State* L);
int ScriptBeginJoinSpecial(lua_State* L);
int ScriptBeginJoin(lua_State* L);
int ScriptUpdateJoin(lua_State* L);
int ScriptCancelJoin(lua_State* L);
int ScriptIsJoinDone(lua_State* L);
