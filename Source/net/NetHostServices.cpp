// Stand-in for the client-view bracket, presentation marks, the session object and the quality display until those parts of the network subsystem are built.
#include "Source/net/NetHostServices.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "base/ThreadScheduler.h"

bool NetHostGameStarted() { return true; }
bool NetLoadCompleted() { return true; }
bool NetStartWaitEnabled() { return false; }

void NetBeginClientView() {
    if (IsSingleWorldNet() || IsNetClientViewActive()) return;
    SelectClientViewThreadSchedules();
    SetNetClientViewActive(true);
}

void NetEndClientView() {
    if (!IsNetClientViewActive()) return;
    SelectMainThreadSchedules();
    SetNetClientViewActive(false);
}

void NetBeginPresent() {}
void NetEndPresent() {}

bool NetEndMayProceed() { return true; }
bool NetSessionEnded() { return false; }
bool HasNetSession() { return false; }
void CloseNetSession() {}

void NetResetReplication() {}
void NetClearLoadCounter() {}
void NetClearHeroFlags() {}
void NetCreateQualityDisplay() {}
void NetSetupQualityDisplay() {}
void NetFinishQualityDisplay() {}
void NetDestroyQualityDisplay() {}
void NetPrepareMissionLoad() {}
void NetResetSessionValue() {}
void ResetLeaderboard() {}
void SetLocalVoicePlayer(int) {}

namespace tz::friends {
void reset() {}
}  // namespace tz::friends
