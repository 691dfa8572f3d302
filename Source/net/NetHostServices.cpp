// Stand-in for the network roles and tick services until the network subsystem is built: a local game is the host of its own world.
#include "Source/net/NetHostServices.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetServices.h"
#include "Source/net/PlayerInput.h"
#include "base/ThreadScheduler.h"

namespace {

bool s_host = false;
bool s_sharedWorld = true;
bool s_dedicated = false;
bool s_alternativeTiming = false;
int s_hostTicksReady = 0;
float s_hostTickStep = 0.0f;
float s_interpolation = 0.0f;
float s_clientTime = 0.0f;
NetTickCounts s_counts = {};

}  // namespace

void NetUpdate(int) {
    // Without a session this machine is the host of its own world.
    if (!IsNetworkGame()) s_host = true;
    s_hostTicksReady = 0;
    s_counts = {};
}

bool IsNetHost() { return s_host; }
bool IsNetParticipant() { return s_host || GetNetClientSlot() >= 0; }
int GetNetClientSlot() { return -1; }
bool IsSharedWorld() { return s_sharedWorld; }
void SetSharedWorld(bool shared) { s_sharedWorld = shared; }
bool IsDedicatedServer() { return s_dedicated; }
void SetDedicatedServer(bool dedicated) { s_dedicated = dedicated; }
bool NetClientSimulationActive() { return !s_dedicated; }
bool NetHostGameStarted() { return true; }
bool NetLoadCompleted() { return true; }
bool NetStartWaitEnabled() { return false; }

void NetBeginClientView() {
    if (s_sharedWorld || IsNetClientViewActive()) return;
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

float NetGetTickLength() { return 1.0f / 30.0f; }
float NetGetTickRateScale() { return 1.0f; }
float NetConsumeExtraTime() { return 0.0f; }
bool NetConsumeAccumulatorReset() { return false; }
bool NetIsAlternativeTiming() { return s_alternativeTiming; }
void NetSetAlternativeTiming(bool on) { s_alternativeTiming = on; }

void NetClientStepTicks(int ticks) {
    NetStoreLocalInput();
    if (ticks > 0) s_counts.clientTicks += static_cast<uint32_t>(ticks);
}

void NetClientReceive() {}
void NetClientSendUpdate() {}
void NetSetInterpolationFraction(float fraction) { s_interpolation = fraction; }
float NetGetInterpolationFraction() { return s_interpolation; }
float NetGetClientTime() { return s_clientTime; }
bool NetClientPredict() { return true; }

void NetHostReceive() {}

void NetHostPrepareTicks(float frameStep) {
    // One tick per frame, of the frame's step.
    s_hostTicksReady = s_host ? 1 : 0;
    s_hostTickStep = frameStep;
    s_clientTime += frameStep;
}

bool NetHostTickReady() { return s_hostTicksReady > 0; }
float NetHostTickStep() { return s_hostTickStep; }

void NetHostBeginTick() {
    if (s_hostTicksReady > 0) --s_hostTicksReady;
    ++s_counts.hostTicks;
}

void NetHostEndTick() {}
void NetHostPerPlayerUpdates() {}
void NetHostCheckTiming() {}
void NetHostSend() {}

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
void NetNotifyMissionStarted() {}
void NetPrepareMissionLoad() {}
void NetNotifyLoadFinished() {}
void NetNotifyMissionEnded() {}
void NetResetSessionValue() {}
void ResetLeaderboard() {}
void SetLocalVoicePlayer(int) {}

namespace tz::friends {
void reset() {}
}  // namespace tz::friends

NetTickCounts GetNetTickCounts() { return s_counts; }
