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
// Tests: the online module's state back to its start (the persona cache too).
void ResetOnlineModule();

// Lobby halves of the session service.
void StartOnlineLobbySearch();
// Pumps the service; false when it is not usable.
bool PollOnlineLobbies();
int GetOnlineLobbySearchProgress();
bool StartOnlineLobbyHosting();
void PublishOnlineLobby();
void LeaveOnlineLobby();
void JoinOnlineLobby(const SessionAddress& target);
bool GetOnlineJoinStatus(int* code);
void ClearOnlineLobbyState();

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
