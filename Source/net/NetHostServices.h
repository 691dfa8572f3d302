// The network roles and the host and client tick services. A local game runs them the way a host does:
// the network update of every load (NetUpdate) makes this machine the host of
// its own world, with one host tick ready per frame whose step is the frame's
// game step, and a client simulation that takes one tick per frame.
//
//   NetUpdate(kind);                       // each load: host of the own world
//   NetHostPrepareTicks(gameDt);           // each frame
//   while (NetHostTickReady()) { float dt = NetHostTickStep(); NetHostBeginTick(); ... NetHostEndTick(); }
//   NetBeginClientView(); ... NetEndClientView();   // no effect with the shared world
#pragma once

#include <cstdint>

// Roles (IsNetworkGame lives in NetServices.h).
void NetUpdate(int loadKind);
bool IsNetHost();
// Host, or holding a client slot.
bool IsNetParticipant();
int GetNetClientSlot();
// Host and client view share one world (set by default).
bool IsSharedWorld();
void SetSharedWorld(bool shared);
bool IsDedicatedServer();
void SetDedicatedServer(bool dedicated);
bool NetClientSimulationActive();
bool NetHostGameStarted();
bool NetLoadCompleted();
bool NetStartWaitEnabled();

// Client view and presentation marks.
void NetBeginClientView();
void NetEndClientView();
void NetBeginPresent();
void NetEndPresent();

// Client ticks.
float NetGetTickLength();
float NetGetTickRateScale();
float NetConsumeExtraTime();
bool NetConsumeAccumulatorReset();
bool NetIsAlternativeTiming();
void NetSetAlternativeTiming(bool on);
void NetClientStepTicks(int ticks);
void NetClientReceive();
void NetClientSendUpdate();
void NetSetInterpolationFraction(float fraction);
float NetGetInterpolationFraction();
float NetGetClientTime();
// The client prediction step; false when there is nothing to present.
bool NetClientPredict();

// Host ticks.
void NetHostReceive();
void NetHostPrepareTicks(float frameStep);
bool NetHostTickReady();
float NetHostTickStep();
void NetHostBeginTick();
void NetHostEndTick();
void NetHostPerPlayerUpdates();
void NetHostCheckTiming();
void NetHostSend();

// Session.
bool NetEndMayProceed();
bool NetSessionEnded();
bool HasNetSession();
void CloseNetSession();

// Load and mission notices of the network subsystem.
void NetResetReplication();
void NetClearLoadCounter();
void NetClearHeroFlags();
void NetCreateQualityDisplay();
void NetSetupQualityDisplay();
void NetFinishQualityDisplay();
void NetDestroyQualityDisplay();
void NetNotifyMissionStarted();
void NetPrepareMissionLoad();
void NetNotifyLoadFinished();
void NetNotifyMissionEnded();
void NetResetSessionValue();
void ResetLeaderboard();
// Binds the local talker to a player slot (255: none).
void SetLocalVoicePlayer(int slot);
namespace tz::friends {
void reset();
}

// Counters for tests: host ticks begun, client ticks stepped, since the last NetUpdate.
struct NetTickCounts {
    uint32_t hostTicks;
    uint32_t clientTicks;
};
NetTickCounts GetNetTickCounts();
