// The online service's sign-in, lobbies and pending errors as the session
// flow and the session service reach them: sign-in state, the persona name,
// the lobby halves of searching, hosting and joining, and the pending net
// and join errors (a localization key and a severity) the shell shows.
//
//   if (!IsOnlineSignedIn()) StartOnlineSignIn();
//   SetJoinError("ifs.mp.joinerrors.full", 6);
//
// Main thread only.
#pragma once

#include <cstdint>

struct SessionAddress;

bool StartOnlineSignIn();
bool IsOnlineSignInIdle();
bool IsOnlineSignedIn();
void ResetOnlineState();
// Null when not signed in.
const char* GetOnlinePersonaName();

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

// Pending errors (key null: none).
void SetJoinError(const char* key, int severity);
const char* GetPendingJoinError(int* severity);
void ClearJoinError();
void SetNetError(const char* key, int severity);
const char* GetNetErrorState(int* severity);
void ClearNetError();
