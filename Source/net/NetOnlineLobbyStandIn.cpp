// Stand-in for the online lobbies until they are built: no lobby is ever found, hosted or joined.
#include "Source/net/NetOnlineLobby.h"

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
