// The online service's sign-in, lobbies and pending errors as the session
// flow and the session service reach them: the ticket sign-in and its
// listener, the local online id, the persona name, the lobby halves of
// searching, hosting and joining, and the pending net and join errors (a
// localization key and a code) the shell shows.
//
//   StartOnlineSignIn(0);                       // the sign-in provider's ticket and persona
//   while (!IsOnlineSignInIdle()) ...;          // pumps: the listener finishes it
//   if (IsOnlineSignedIn()) GetLocalOnlineId(); // also player slot 0's online id
//   SetJoinError("ifs.mp.joinerrors.full", 6);
//
// Listeners run only inside PumpOnlineService. Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetSessionService.h"

struct SessionAddress;

// Starts the wrapper when needed and signs in with the provider's ticket;
// true while the sign-in is pending after the call.
bool StartOnlineSignIn(int localPlayer = 0);
// Pumps the service; true when no sign-in is pending.
bool IsOnlineSignInIdle();
bool IsOnlineSignInPending();
bool IsOnlineSignedIn();
// The reason of the last failed sign-in (0: none).
int GetOnlineSignInError();
void ResetOnlineState();
// Null in direct mode or before the wrapper starts; computed once per process:
// each invalid UTF-8 sequence and each character above 128 shows as "?".
const char* GetOnlinePersonaName();
// Kept, and stored as player slot 0's online id.
void SetLocalOnlineId(uint64_t id);
uint64_t GetLocalOnlineId();
// Lets the service process its events (the listeners run inside); false when
// the wrapper is not started or the service reports an error.
bool PumpOnlineService();
// The login name of a local player (0-1) the sign-in filled: "" before.
const char* GetOnlineLoginName(int localPlayer);
// The check value of the join password (0: none).
uint32_t GetJoinPasswordCheck();
// The shell's way back from a game with an error message (a hook the shell
// fills; null: the game only quits to the shell).
using OnlineReturnToShellHook = void (*)(int code, const char* key);
void SetOnlineReturnToShellHook(OnlineReturnToShellHook hook);
// Back to the shell with an error: the hook's message, the online state
// cleared for codes above 7, the session no longer published.
void ReturnToShellWithError(int code, const char* key);
// Tests: the online module's state back to its start (the persona cache too).
void ResetOnlineModule();

// Lobby halves of the session service: the search asks for the lobbies not
// marked cancelled and reads each one's data into the finder; hosting
// creates a lobby and publishes the session's data at the first upkeep and
// every fifth after; joining enters a lobby; leaving cancels a created one.
void StartOnlineLobbySearch();
// Pumps the service; false when it is not usable.
bool PollOnlineLobbies();
// 101 once the lobby list is here, else the data progress in percent.
int GetOnlineLobbySearchProgress();
void StopOnlineLobbySearch();
bool StartOnlineLobbyHosting();
void PublishOnlineLobby();
// True when the current lobby was left.
bool LeaveOnlineLobby();
void JoinOnlineLobby(const SessionAddress& target);
// True while the join waits or went in; otherwise code 11, 1 or 12 of the join-error table.
bool GetOnlineJoinStatus(int* code);
// The request state back to idle, the current lobby forgotten (no leave asked).
void ClearOnlineLobbyState();
// Everything a cancel or a cleared error resets: request, ids, entry, create, leaving, progress.
void ResetOnlineLobbyRequests();
// The eight lobby-side listeners (made at the first sign-in) and their release.
void CreateOnlineLobbyListeners();
void ReleaseOnlineLobbyListeners();
uint64_t GetCreatedLobbyId();
bool IsInLobby();
// The online mode with the lobby list received.
bool IsOnlineSearchComplete();
// 0 idle, 1 list asked, 2 list received, 3 waiting for a lobby entry.
int GetOnlineLobbyRequestState();
// What a lobby's data told: the details record the details reply also fills,
// the password digest and the revision flag. Null for a lobby not read or dropped.
struct OnlineLobbyDetails {
    SessionDetails details;
    uint8_t passwordDigest[64] = {};
    bool revisionIsOne = false;
};
const OnlineLobbyDetails* GetOnlineLobbyDetails(uint64_t lobby);
// Tests: the lobby state, its listeners and what was read back to the start.
void ResetOnlineLobbyModule();

// Pending errors (key null: none). A join error of code 6 or more outside
// the shell ends the game with its message.
void SetJoinError(const char* key, int code);
const char* GetPendingJoinError(int* code);
void ClearJoinError();
void SetNetError(const char* key, int code);
const char* GetNetErrorState(int* code);
void ClearNetError();
// Counts calls; from the fifth on, while the net error's code is 8 or less,
// sets code 9 with the no-cable message of the connect type.
void ReportNoConnection();
