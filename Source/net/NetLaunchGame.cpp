/*
 * Runs the launch handshake that blocks the level load until both sides know the launch was heard.
 * Each Update pumps the network, sends what is due and then takes queued packets by type; the host
 * gathers acknowledgements per slot, and a client waits for a launch info that carries its own
 * acknowledgement back. Time limits on both sides end the step without an answer, and
 * RunNetLaunchGame adds a cap on updates in case the clock does not move.
 */
#include "Source/net/NetLaunchGame.h"

#include <new>

#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "base/Log.h"
#include "platform/win32/Win32.h"

namespace {

constexpr int kSlots = 64;
constexpr int kSendsPerUpdate = 8;
constexpr float kResend = 0.2f;
constexpr float kClientWait = 5.0f;
constexpr float kHostWait = 15.0f;
constexpr float kHostLinger = 0.5f;
// The loop sleeps between updates; a network clock that does not move (a
// test's) still ends it after this many updates (over 20 s of sleeps).
constexpr int kLoopSleepMs = 2;
// At 2 ms of sleep each, this is about 20 s, beyond the host's longest run of 15 s plus the 0.5 s
// linger.
constexpr int kLoopUpdates = 10000;

void DropQueued(int type) {
    while (NetPacket* p = NetTakePacket(type)) FreeNetPacket(p);
}

}  // namespace

CNetLaunchGame::CNetLaunchGame(bool host) : host_(host) {
    NetAdvanceClock(true);
    start_ = GetNetTime();
    // A second in the past is longer than kResend, so every slot is due on the first update.
    for (float& t : lastSent_) t = start_ - 1.0f;
    if (GetLocalPlayerSlot(0) >= 0) SendLaunchSignal(kLaunchAckType);
    MarkNetLaunchStarted();
}

// Runs once per loop pass. The sending comes before any early return, so the host goes on
// answering during its linger.
void CNetLaunchGame::Update() {
    NetAdvanceClock(true);
    const float now = GetNetTime();
    NetPump();
    for (int type = 0; type <= 6; ++type) DropQueued(type);
    // Dropping an early loaded signal costs nothing, because CNetLoadGame repeats it every 0.1 s.
    if (host_) DropQueued(kLoadedType);

    if (host_) SendLaunchInfos(now);

    BitStream in;
    // Both sides drain and answer these messages, but only a client that is not done applies them.
    // A finished client still acknowledges, in case the host missed its earlier signals.
    while (NetReceiveMessage(in, kLaunchInfoType)) {
        if (!host_ && !done_) {
            in.BeginRead();
            LaunchInfo info;
            ReadLaunchInfo(in, &info);
            ApplyLaunchInfo(info);
            if (info.acknowledged) {
                done_ = true;
                SK_LOG(LOG_INFORM, "launch: the host heard this player; loading %s", info.missionName);
            }
        }
        in.FreePackets();
        if (GetLocalPlayerSlot(0) >= 0) SendLaunchSignal(kLaunchAckType);
    }

    if (!host_) {
        bool update = false;
        while (NetPacket* p = NetTakePacket(12)) {
            FreeNetPacket(p);
            update = true;
        }
        // Type 12 packets end the wait even without a launch info; otherwise the client goes on
        // alone after kClientWait.
        if (!done_ && (update || now - start_ >= kClientWait)) {
            done_ = true;
            SK_LOG(LOG_INFORM, "launch: %s", update ? "the game already runs" : "no word from the host within 5 s");
        }
        return;
    }

    while (NetPacket* p = NetTakePacket(kLaunchAckType)) {
        const int a = p->peer_;
        FreeNetPacket(p);
        if (a < 0 || a >= kSlots) continue;
        acknowledged_[a] = true;
        // One acknowledgement covers the sender's extra slots too: if slot 9 has primary slot 3, a
        // signal from 3 marks both. Without this the host would wait for 9 until the time limit,
        // since extra slots are sent no launch info.
        for (int slot = 0; slot < kSlots; ++slot)
            if (GetPrimarySlot(slot) == a) acknowledged_[slot] = true;
    }
    // The linger leaves time for two more resends at 0.2 s, which now carry the acknowledged flag.
    if (allAcknowledged_) {
        if (now > finish_) done_ = true;
        return;
    }
    const bool everyone = EveryActiveSlotAcknowledged();
    if (everyone || now - start_ >= kHostWait) {
        allAcknowledged_ = true;
        finish_ = now + kHostLinger;
        if (everyone)
            SK_LOG(LOG_INFORM, "launch: every player acknowledged");
        else
            SK_LOG(LOG_WARNING, "launch: not every player acknowledged within %.0f s", kHostWait);
    }
}

// Inactive slots are skipped, so a player who leaves does not hold up the launch.
bool CNetLaunchGame::EveryActiveSlotAcknowledged() const {
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && !acknowledged_[slot]) return false;
    return true;
}

// Only active primary slots are candidates. Stamping lastSent_ after each send makes the next pass
// pick another slot, and the info is built per slot because its acknowledged flag differs.
void CNetLaunchGame::SendLaunchInfos(float now) {
    uint64_t candidates = 0;
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kSlots; ++slot)
        if (NetIsPeerActive(slot) && GetPrimarySlot(slot) < 0) candidates |= uint64_t{1} << slot;
    for (int n = 0; n < kSendsPerUpdate; ++n) {
        const int pick = PickStalestSlot(candidates, lastSent_, now, kResend);
        if (pick < 0) return;
        const LaunchInfo info = MakeLaunchInfo(pick, acknowledged_[pick]);
        BitStream s;
        s.BeginWrite();
        WriteLaunchInfo(s, info);
        s.EndWrite();
        NetSendMessage(pick, kLaunchInfoType, s);
        lastSent_[pick] = now;
    }
}

// Returns null when memory runs out; the caller owns the result.
NetLaunchGame* CreateNetLaunchGame(bool host) { return new (std::nothrow) CNetLaunchGame(host); }

void RunNetLaunchGame(bool participant) {
    CNetLaunchGame step(participant);
    SK_LOG(LOG_INFORM, "launch: %s", participant ? "sending the launch to every player" : "waiting for the host's launch");
    for (int n = 0; !step.IsDone(); ++n) {
        if (n == kLoopUpdates) {
            SK_LOG(LOG_WARNING, "launch: the network clock stood still; the load goes on");
            return;
        }
        step.Update();
        if (!step.IsDone()) Sleep(kLoopSleepMs);
    }
}
