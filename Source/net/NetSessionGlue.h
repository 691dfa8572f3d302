// The small accessors the session and lobby code share: the game tag and
// version text, the host-name text of the session details, the counts and
// limits, the password check value, the running finder's session list
// (AddSession, RemoveSession, UpdateSession) reached without including it,
// the special join the shell keeps, the lobby's host-change questions and
// the host-list buttons.
//
//   FinderAddSession(address);            // false when the finder lists it already
//   FinderUpdateSession(found);           // its details
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/SessionAddress.h"

// The session name of SetNetGameName ("HXSK2" until set).
const char* GetNetGameTag();
// "1.1": the version the finder and the lobby compare.
const char* GetNetVersionText();
const char* GetNetMissionName();
// The host-name text of the session details; the game tag while none is set.
const char* GetNetHostNameText();
void SetNetHostNameText(const char* text);
// Player peers 0-63 that are active.
int CountActivePeers();
int GetNetPlayerLimit();
// Session rules the details reply carries beside the network settings: team
// damage (on by default) and the spawn invincibility seconds (0).
bool GetNetTeamDamage();
void SetNetTeamDamage(bool on);
int GetNetSpawnInvincibility();
void SetNetSpawnInvincibility(int seconds);
// Crc32Block over the text's bytes from 0; 0 for no text.
uint32_t GetPasswordCheckValue(const char* text);

// What a session reply or a lobby tells the finder of one session.
struct NetSessionSummary {
    int32_t playerCount = 0;
    int32_t playerLimit = 0;
};
struct OnlineLobbyDetails;
struct FoundSession {
    SessionAddress address;
    uint32_t word = 0;         // the reply's first reserved word
    uint64_t sessionId = 0;
    char version[8] = {};
    char gameName[64] = {};
    char sessionName[32] = {};
    NetSessionSummary summary;
    uint64_t lobbyId = 0;
    // An online lobby's data (map name, password flag and digest, server type); null for a LAN reply.
    const OnlineLobbyDetails* lobbyData = nullptr;
};
// The running finder's AddSession, UpdateSession and RemoveSession
// (NetFindGame.h); false and nothing when no finder runs.
bool FinderAddSession(const SessionAddress& address);
void FinderUpdateSession(const FoundSession& session);
void FinderRemoveSession(const SessionAddress& address);

// The special join (an invitation or a friend's game): the session id and
// pending flag the shell keeps (its "ScriptCB_BeginJoinSpecial" reads them).
constexpr int kSpecialJoinIdBytes = 8;
void CopySpecialJoinAddress(uint8_t out[kSpecialJoinIdBytes]);
void SetSpecialJoinPending(bool on);
bool IsSpecialJoinPending();

// Whether the player of a slot may move to the next or previous host
// endpoint: never.
bool LobbyNextHostAllowed(int slot);
bool LobbyPreviousHostAllowed(int slot);
// The host-list buttons of the lobby ("ScriptCB_NextHost" +1,
// "ScriptCB_PreviousHost" -1) for the row "lobby_listbox_layout".SelectedIdx
// (from 1): a joiner counts a lobby action; on the host the row's player may
// not move, so nothing changes.
void LobbySelectHost(int direction);
