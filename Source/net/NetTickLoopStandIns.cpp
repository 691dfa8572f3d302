// Stand-in for the networked tick loops (client updates, control collection, rewind): their offline branches are real; networked, the local tick advances, the host runs one tick per local tick without collecting controls, sends the game updates and a client reads them. Both sides step the load step until it is done.
#include "Source/net/NetTickLoop.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTransport.h"
#include "Source/net/PlayerInput.h"

namespace {

float s_tickFraction = 0.0f;
float s_localSeconds = 0.0f;
float s_frameTime = 0.0f;
bool s_waitForLateMoves = false;
uint32_t s_lastHostTickHeard = 0;
uint32_t s_ticksPerHostStep = 0;
NetTickCounts s_counts = {};

}  // namespace

void NetClientStepTicks(int n) {
    NetStoreLocalInput();
    if (n <= 0) return;
    s_counts.clientTicks += static_cast<uint32_t>(n);
    if (!IsNetworkGame()) {
        SetLocalNetTick(GetLocalNetTick() + static_cast<uint32_t>(n));
        s_localSeconds += s_frameTime;
        return;
    }
    SetLocalNetTick(GetLocalNetTick() + static_cast<uint32_t>(n));
}

// Of the game updates waiting, only the newest is read.
void NetClientReceive() {
    if (!IsNetworkGame() || IsNetParticipant()) return;
    NetReceivePending();
    // The load step runs until every player has loaded (deleted once done).
    if (NetHasLoadGame() && !NetLoadGameComplete()) return;
    BitStream newest;
    BitStream next;
    int32_t newestTick = -1;
    while (NetReceiveMessage(next, kNetGameUpdateType)) {
        const int32_t tick = PeekGameUpdateTick(next);
        if (newest.Empty() || static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(newestTick)) > 0) {
            newest.FreePackets();
            while (NetPacket* p = next.PopFront()) newest.PushBack(p);
            newestTick = tick;
        }
        next.FreePackets();
    }
    if (!newest.Empty()) ReadGameUpdateMessage(newest);
    FixCharacterSlots();
}
void NetClientSendUpdate() {}
bool NetClientPredict() { return true; }

void SetNetTickFraction(float fraction) { s_tickFraction = GetNetFrameLock() ? 0.0f : fraction; }
float GetNetTickFraction() { return s_tickFraction; }

float GetNetSimTime() {
    if (IsNetworkGame())
        return (static_cast<float>(GetLocalNetTick()) + s_tickFraction) * GetNetTickLength();
    return s_localSeconds;
}

uint32_t NetGetLastHostTickHeard() { return s_lastHostTickHeard; }
void NetSetLastHostTickHeard(uint32_t tick) { s_lastHostTickHeard = tick; }

void NetHostReceive() {}
void NetHostSend() {
    NetHostSendClientUpdates();
    NetLoadGameComplete();   // the load step's update; deleted once done
}
int GetHostTicksPerFrame() { return 4; }

bool NetBeginHostTick() {
    if (!IsNetworkGame()) {
        if (GetLocalNetTick() == GetNetHostTick()) return false;
        SetNetHostTick(GetLocalNetTick());
        ++s_counts.hostTicks;
        return true;
    }
    // One host tick per local tick; every client counts as having delivered its controls.
    s_ticksPerHostStep = 0;
    if (!IsNetParticipant() || GetNetHostTick() > GetLocalNetTick()) return false;
    s_ticksPerHostStep = 1;
    SetTickCodeReference(GetNetHostTick());
    ++s_counts.hostTicks;
    return true;
}

void NetRecordControlledStates() {}

void NetEndHostTick() { SetNetHostTick(GetNetHostTick() + s_ticksPerHostStep); }

void NetReplayLateMoves() {}
bool IsNetReplayObject(GameObject*) { return false; }

void CountNetPlayerTickStamp();

void NetStampPlayerTick(int slot) {
    if (slot >= 0) CountNetPlayerTickStamp();
    if (slot < 0 || !IsNetworkGame() || !IsNetParticipant()) return;
    GetNetPlayer(slot).lastResetTick_ = GetNetHostTick();
}

void SetNetWaitForLateMoves(bool on) { s_waitForLateMoves = on; }
bool GetNetWaitForLateMoves() { return s_waitForLateMoves; }

float GetNetTickSeconds() {
    if (IsNetworkGame()) return static_cast<float>(s_ticksPerHostStep) * GetNetTickLength();
    return s_frameTime;
}

void NetSetFrameTime(float seconds) { s_frameTime = seconds; }

void NetResetTickClocks() {
    s_tickFraction = 0.0f;
    s_localSeconds = 0.0f;
    ResetClientClock();
    ResetPlayerTransferStatsSchedule();
    SetNetReplayTick(false, 0);
    s_lastHostTickHeard = 0;
    s_ticksPerHostStep = 0;
    s_counts = {};
    SetLocalNetTick(0);
    SetNetHostTick(0);
}

NetTickCounts GetNetTickCounts() { return s_counts; }
