// The session flow's framework: the session flags the rest of the program
// asks (in a network game, in multiplayer, in a session, was host, client or
// dedicated), the session name and local network names, the session's random
// generator, the join-error table, the return to the shell at a tick, the
// datagram hooks of the discovery types, and the dedicated server's automation
// settings (autonet: mode word, LAN flag, game name, player count, missions).
// The steps themselves are the interfaces of NetSessionSteps.h.
//
//   SetAutoNetModeText("dedicated"); AddAutoNetMission("tst1", 0, 0);
//   SetupAutoNetSession(false);          // each level load: mode word 2
//   ReportJoinError(2);                  // "ifs.mp.joinerrors.password", severity 6
//   NetQuitToShell(GetNetTick() + 20);   // the mission returns once the tick comes
//
// Main thread only.
#pragma once

#include <cstdint>

class NetPacket;
struct NetAddress;

// Session flags.
bool IsInNetGame();
bool IsInMultiplayer();
bool IsInNetSession();
bool NetWasHost();
bool NetWasClient();
bool NetWasDedicated();
// False also clears in-multiplayer; returns the value.
bool SetInNetGame(bool on);
void SetInNetSession(bool on);
// The launch step's start: in a network game and in multiplayer, was-host,
// was-client and was-dedicated from the roles.
void MarkNetLaunchStarted();
// Every flag and setting back to its start (tests).
void ResetNetSessionFlow();

// The session name (64 characters, "HXSK2" until set).
void SetNetGameName(const char* name);
const char* GetNetSessionName();
// The local players' network names: the online persona name when there is one, else the text.
void SetNetLoginName(int local, const char* text);
const char* GetNetLoginName(int local);
void SetConnectTypeOnline(bool online);
bool GetConnectTypeOnline();
const char* GetConnectTypeName();
const char* GetLocalIpText();
void GetPreviousSessionId(uint8_t* out);
void SetPreviousSessionId(const uint8_t* id);
bool StartNetLogin();
bool IsNetLoginDone();
bool IsNetLoggedIn();
void CancelNetLogin();
bool IsNetCableIn();
bool GetLobbyChangedA();
bool GetLobbyChangedB();

// The error box of a lost connection is suppressed: its closing only clears the net error.
void SetErrorBoxSuppressed(bool on);
bool IsErrorBoxSuppressed();
// Join errors: the key and severity handed to SetJoinError; 0 and 6 (try again) report nothing.
const char* GetJoinErrorKey(int code, int* severity);
void ReportJoinError(int code);
// The pending net error and join error ("ScriptCB_GetError"): the severity,
// and the key in *key (0 and null when none).
int GetNetErrorText(const char** key);
int GetJoinErrorText(const char** key);
// The pending net error, else the join error, in the error pop-up of the
// active local player, at its severity with its key's localized text: opened
// once between level unloads (ResetNetErrorBoxState). The answer is false.
bool ShowNetErrorBox();
void ResetNetErrorBoxState();
// The error box closed ("ScriptCB_CloseErrorBox"; the value is not used):
// suppressed, it only clears the net error; otherwise, outside the shell, the
// post-load step quits and the shell state is asked for, and the join error
// is cleared.
void OnNetErrorBoxClosed(int value);

// A return to the shell once the network tick reaches `tick` (0: at once); a
// second call before it is carried out keeps the first tick.
void NetQuitToShell(uint32_t tick);
bool IsNetQuitPending();
uint32_t GetNetQuitTick();
bool IsNetQuitDue();
// The mission carried the quit out.
void ClearNetQuit();

// This machine's own session address, cleared and filled again.
void ResetSessionIdentity();
void PollOnlineServices();
void NetOnLobbyDatagram(NetPacket* packet, const NetAddress& sender);
void NetOnQueryDatagram(NetPacket* packet, const NetAddress& sender);
void NetSessionFlowShutdownHook();

// The session's random generator (nonces).
void SeedSessionRandom(uint32_t seed);
// Two generator steps: the upper halves of the second and the first state.
uint32_t NextSessionRandom();

// Autonet.
constexpr int kAutoNetMissions = 256;
constexpr int kAutoNetMissionName = 12;
enum AutoNetMode : int { kAutoNetHost = 0, kAutoNetClient = 1, kAutoNetDedicated = 2, kAutoNetOther = 3 };
// A non-null text turns autonet on (null: off, mode text empty).
void SetAutoNetModeText(const char* mode);
bool IsAutoNetEnabled();
void SetAutoNetShuffle(bool on);
const char* GetAutoNetScript();
bool GetAutoNetIsLan();
const char* GetAutoNetGameName();
int GetAutoNetPlayerCount();
int GetAutoNetModeWord();
bool GetUseProfileTickRate();
void SetUseProfileTickRate(bool on);
// Ignored when the table holds 256; the name is cut to 12 characters.
void AddAutoNetMission(const char* name, int32_t valueA, int32_t valueB);
int GetAutoNetMissionCount();
bool GetAutoNetMission(int index, const char** name, int32_t* valueA, int32_t* valueB);
void ClearAutoNetMissions();
// The rotation from the table: each mission with its two sides' name keys (the
// fifth character of its name is the side letter; none: null keys), looping,
// shuffled when asked, advanced to its first mission.
void SetupAutoNetMissions();
// The side keys of a mission name (null: none).
void GetAutoNetSideKeys(const char* missionName, const char** team1Key, const char** team2Key);
// Each level load: seeds the session random generator; with autonet the mode
// word and settings are taken from the command line's; `clear` then turns
// autonet off.
void SetupAutoNetSession(bool clear = false);
