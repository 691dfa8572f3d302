// The shell network callbacks built so far (the rows of NetworkCallbacks.cpp):
// roles and names, the host lobby, the session list and the join, which the
// multiplayer screens and the autonet driver go through.
#pragma once

struct lua_State;
class NetFindGame;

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
int ScriptGetLobbyPlayerlist(lua_State* L);
int ScriptGetLobbyPlayerFlags(lua_State* L);
int ScriptLobbyAction(lua_State* L);
int ScriptVoteKick(lua_State* L);
int ScriptVoteOrNominate(lua_State* L);
int ScriptBeginLeave(lua_State* L);
int ScriptUpdateLeave(lua_State* L);
int ScriptIsLeaveDone(lua_State* L);

// The lobby's players (LobbyPlayerQueries.cpp): the host lobby answers when it exists, else the
// client join, else the player table; slot 64 stands for the server itself.
int GetLobbyPlayerCount();
// The slot of row n (from 0), -1 past the end.
int GetLobbyPlayerSlot(int n);
// Null for a slot with no name (a dedicated server's own slot 64).
const char* GetLobbyPlayerName(int slot);
// 0 or 1.
int GetLobbyPlayerTeam(int slot);
bool IsLobbyServerSlot(int slot);
int GetLobbyPlayerPing(int slot);
int GetLobbyPlayerKills(int slot);
int GetLobbyPlayerBandwidth(int slot);
// Connection quality 1 (worst) to 5.
int GetLobbyPlayerQos(int slot);
// The server's quality from its send rate over the session's player limit; another slot's from
// its two bandwidth figures and its ping in milliseconds.
int LobbyServerQos(int bandwidth, int playerLimit, bool dedicated);
int LobbyPeerQos(int bandwidth, int window, int ping);
// Some row of the list holds the slot.
bool IsLobbyPlayerListed(int slot);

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

// Session flags, the network shell, sign-in, errors, connection facts, bandwidth and the patch check.
// The error level last reported to the scripts back to 0 (every registration of the table).
void ResetNetworkErrorReports();
int ScriptGetOnlineService(lua_State* L);
int ScriptInNetGame(lua_State* L);
int ScriptSetInNetGame(lua_State* L);
int ScriptInMultiplayer(lua_State* L);
int ScriptInNetSession(lua_State* L);
int ScriptNetWasHost(lua_State* L);
int ScriptNetWasDedicated(lua_State* L);
int ScriptNetWasDedicatedQuit(lua_State* L);
int ScriptNetWasClient(lua_State* L);
int ScriptOpenNetShell(lua_State* L);
int ScriptIsNetworkOn(lua_State* L);
int ScriptCloseNetShell(lua_State* L);
int ScriptIsBootInvitePending(lua_State* L);
int ScriptGetAutoAssignTeams(lua_State* L);
int ScriptGetLatestError(lua_State* L);
int ScriptGetError(lua_State* L);
int ScriptClearError(lua_State* L);
int ScriptIsLoginDone(lua_State* L);
int ScriptIsLoggedIn(lua_State* L);
int ScriptGetLoginName(lua_State* L);
int ScriptStartLogin(lua_State* L);
int ScriptStartLoginDedicatedServer(lua_State* L);
int ScriptCancelLogin(lua_State* L);
int ScriptTrackLoginErrors(lua_State* L);
int ScriptIsGuest(lua_State* L);
int ScriptIsGamespyArcadePasswordReady(lua_State* L);
int ScriptIsNetHWPresent(lua_State* L);
int ScriptIsNetCableIn(lua_State* L);
int ScriptSetNoticeNoCable(lua_State* L);
int ScriptGetIPAddr(lua_State* L);
int ScriptCheckForPatch(lua_State* L);
int ScriptSkipToNTGUI(lua_State* L);
int ScriptGetSkipToNTGUIProfileName(lua_State* L);
int ScriptResetSkipToNTGUI(lua_State* L);
int ScriptSearchStatsRank(lua_State* L);
int ScriptGetBandwidth(lua_State* L);
int ScriptSetBandwidth(lua_State* L);
int ScriptGetPlayerAwardsEnabled(lua_State* L);
int ScriptSetPlayerAwardsEnabled(lua_State* L);
int ScriptLastSignInError(lua_State* L);

// The session list (NetworkLobbyCallbacks.cpp): the finder deleted (its pointer nulled); the
// sessions held at the last list update; the selected session's place in the finder's list (-1
// none); the finder's cursor on the selected row's session (false when there is none); the list
// tables built again (after a new filter and sort when asked).
void DeleteSessionFinder();
int GetSessionListCount();
int GetSelectedSessionPlace();
void SetSelectedSessionPlace(int place);
bool SelectChosenSession(NetFindGame* finder);
void RebuildSessionList(bool refilter);

// Filter and sort (NetworkSessionListCallbacks.cpp): the hidden marks and sort positions of the
// sessions by their place, made again from the filter texts and the sort mode; with `reselect`
// the session sorted first becomes the selected one.
void FilterAndSortSessions(bool reselect);
bool IsSessionHidden(int place);
int GetSessionSortPosition(int place);
// The filter, sort mode and marks back to their start (tests).
void ResetSessionListState();
int ScriptClearPrevSessionId(lua_State* L);
int ScriptPauseSessionList(lua_State* L);
int ScriptGetSessionListPercent(lua_State* L);
int ScriptGetExtraSessionInfo(lua_State* L);
int ScriptGetFilters(lua_State* L);
int ScriptSetFilters(lua_State* L);
int ScriptApplyFilters(lua_State* L);
int ScriptGetSessionSortMode(lua_State* L);
int ScriptSetSessionSortMode(lua_State* L);
int ScriptSetAsFavorite(lua_State* L);
int ScriptBeginQuickmatch(lua_State* L);
int ScriptUpdateQuickmatch(lua_State* L);
int ScriptLaunchQuickmatch(lua_State* L);
int ScriptCancelQuickmatch(lua_State* L);
int ScriptIsQuickmatchDone(lua_State* L);
int ScriptIsQuickmatchPassworded(lua_State* L);
int ScriptIsBadNetworkConnection(lua_State* L);
int ScriptCanSupportMaxPlayers(lua_State* L);

// Friends and the online profile texts (NetworkFriendCallbacks.cpp); voice (NetworkVoiceCallbacks.cpp).
int ScriptBeginFriends(lua_State* L);
int ScriptUpdateFriends(lua_State* L);
int ScriptGetFriendActions(lua_State* L);
int ScriptDoFriendAction(lua_State* L);
int ScriptGetFriendListIcon(lua_State* L);
int ScriptGetGSProfileInfo(lua_State* L);
int ScriptSetGSProfileInfo(lua_State* L);
int ScriptVoiceEnable(lua_State* L);
int ScriptGetVoiceEnable(lua_State* L);
int ScriptSetVoiceLocalEchoEnable(lua_State* L);
int ScriptSetVoiceSendPreset(lua_State* L);
int ScriptGetVoiceSendPreset(lua_State* L);
int ScriptSetVoiceReceivePreset(lua_State* L);
int ScriptGetVoiceReceivePreset(lua_State* L);
int ScriptSetVoiceSendEnable(lua_State* L);
int ScriptGetVoiceSendStatus(lua_State* L);
int ScriptSetVoiceReceiveEnable(lua_State* L);
int ScriptGetVoiceReceiveStatus(lua_State* L);
int ScriptGetVoiceRenderConnected(lua_State* L);
int ScriptGetVoiceCaptureConnected(lua_State* L);
int ScriptGetVoiceTVGain(lua_State* L);
