// Stand-in for the presentation marks, the session object and the quality display until those parts of the network subsystem are built.
#include "Source/net/NetHostServices.h"

bool NetHostGameStarted() { return true; }
bool NetLoadCompleted() { return true; }
bool NetStartWaitEnabled() { return false; }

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
