// Stand-in for the online sign-in and lobbies until they are built: never signed in, no lobby ever found, hosted or joined; the pending errors are recorded.
#include "Source/net/NetOnlineLobby.h"

namespace {

const char* s_joinKey = nullptr;
int s_joinSeverity = 0;
const char* s_netKey = nullptr;
int s_netSeverity = 0;

}  // namespace

bool StartOnlineSignIn() { return false; }
bool IsOnlineSignInIdle() { return true; }
bool IsOnlineSignedIn() { return false; }
void ResetOnlineState() {}
const char* GetOnlinePersonaName() { return nullptr; }

void StartOnlineLobbySearch() {}
bool PollOnlineLobbies() { return false; }
int GetOnlineLobbySearchProgress() { return 0; }
bool StartOnlineLobbyHosting() { return false; }
void PublishOnlineLobby() {}
void LeaveOnlineLobby() {}
void JoinOnlineLobby(const SessionAddress&) {}
bool GetOnlineJoinStatus(int* code) {
    if (code != nullptr) *code = 12;
    return false;
}
void ClearOnlineLobbyState() {}

void SetJoinError(const char* key, int severity) {
    s_joinKey = key;
    s_joinSeverity = severity;
}
const char* GetPendingJoinError(int* severity) {
    if (severity != nullptr) *severity = s_joinKey != nullptr ? s_joinSeverity : 0;
    return s_joinKey;
}
void ClearJoinError() {
    s_joinKey = nullptr;
    s_joinSeverity = 0;
}
void SetNetError(const char* key, int severity) {
    s_netKey = key;
    s_netSeverity = severity;
}
const char* GetNetErrorState(int* severity) {
    if (severity != nullptr) *severity = s_netKey != nullptr ? s_netSeverity : 0;
    return s_netKey;
}
void ClearNetError() {
    s_netKey = nullptr;
    s_netSeverity = 0;
}
