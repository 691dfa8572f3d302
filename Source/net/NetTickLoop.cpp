/*
 * Runs the tick clocks and the message flow of a session for both roles. On a client,
 * NetClientReceive applies the newest game update, NetClientStepTicks records controls and
 * advances the local tick, and NetClientPredict simulates from the host's state tick towards the
 * local one through the installed callback. On the host, NetHostReceive takes in requests and
 * input and drops silent slots, and NetHostSend sends the results. All of them share the
 * file-level clocks, which NetResetTickClocks puts back to zero.
 */
#include "Source/net/NetTickLoop.h"

#include <algorithm>

#include "Source/control/ControlRecord.h"
#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetHostFrameStats.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetViewSlots.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/Log.h"

namespace {

constexpr int kPreGameRequestType = 16;
constexpr int kPreGameInfoType = 10;
constexpr int kHeartbeatType = 20;
constexpr uint32_t kTickLimit = 522240;
constexpr float kHostSilence = 15.0f;
constexpr float kLeavingSilence = 5.0f;
constexpr float kPresenceSeconds = 3.0f;
constexpr float kReportSeconds = 10.0f;
constexpr float kActiveRegionRadius = 200.0f;
constexpr int kCatchUpDivisor = 4;
constexpr float kExtraRunSeconds = 0.0001f;

float s_tickFraction = 0.0f;
float s_localSeconds = 0.0f;
float s_frameTime = 0.0f;
uint32_t s_lastHostTickHeard = 0;
bool s_stalled = false;
bool s_ended = false;
// Network time until which the host counts as present; game updates and heartbeats with their bit
// set push it forward.
float s_presenceDeadline = 0.0f;
float s_lastReport = 0.0f;
float s_lastShotReport = 0.0f;
NetTickCounts s_counts = {};
// Client re-stepping.
uint32_t s_stateTick = 0;
// The next tick to be simulated for the first time. Ticks from s_stateTick up to this one have
// been stepped before and are replays.
uint32_t s_steppedTick = 0;
int s_divisor = 0;
bool s_repeatedStep = false;
// Outside NetClientPredict's steps (before the first too) the four flags read as set.
NetClientSteps s_steps = {true, true, true, true, 0.0f, 0u, 0.0f};
void (*s_simulate)(float, bool) = nullptr;

// Compares through the signed difference, so the order holds across the wrap: 2 is newer than
// 0xFFFFFFFF, as the difference is 3.
bool Newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

int HostEndpointPeer() {
    const int endpoint = GetNetPlayer(GetLocalPlayerSlot(0)).assignedEndpoint_;
    return kNetHostPeer + std::clamp(endpoint, 0, 2);
}

// The next catch-up segment: a share (1 / divisor) of the ticks between the
// host state and the stepped tick, rounded up.
void StartCatchUpSegment(float length) {
    const uint32_t behind = s_steppedTick - s_stateTick;
    const uint32_t divisor = static_cast<uint32_t>(std::max(s_divisor, 1));
    // The divisor falls by one per segment, so the last one takes all that is left. A backlog of
    // 10 ticks splits into 3, 3, 2 and 2 with divisors 4, 3, 2 and 1.
    const uint32_t n = (behind + divisor - 1) / divisor;
    s_steps.segmentEnd = s_stateTick + n;
    s_steps.segmentSeconds = static_cast<float>(n) * length;
    --s_divisor;
}

// Where local player 0 looks (the origin when it watches nothing).
Vector3 LocalViewTarget() {
    const int slot = GetLocalPlayerSlot(0);
    const PlayerView* view = slot >= 0 && slot < kNetPlayerSlots ? GetPlayerView(slot) : nullptr;
    Trackable* target = view != nullptr ? view->GetTarget() : nullptr;
    const GameObject* entity = target != nullptr ? target->GetEntity() : nullptr;
    return entity != nullptr ? entity->GetMatrix().Row(3) : Vector3(0.0f, 0.0f, 0.0f);
}

// A replica the host's updates keep sits in a view slot.
bool HostStateInWorld() {
    for (int slot = 0; slot < kViewSlotCount; ++slot)
        if (GetViewSlotObject(slot) != nullptr) return true;
    return false;
}

// Each connected slot's input for the step: a local player's recorded
// controls, a remote player's last controls the host reported.
void SetStepInputs(uint32_t tick) {
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if ((GetClientConnectedMask() & (uint64_t{1} << slot)) == 0) continue;
        ControlRecord* in = GetPlayerInput(slot);
        if (in == nullptr) continue;
        const int localPlayer = GetLocalPlayerIndex(slot);
        // Local controls are looked up by tick, so a replay uses the same input as the first run.
        // A remote slot with no reported controls keeps what its record already holds.
        if (localPlayer == 0 || localPlayer == 1) *in = *GetClientControls(tick, localPlayer);
        else if (const ControlRecord* nearby = GetNearbyControls(slot)) *in = *nearby;
    }
}

void SendOneBit(int peer, int type) {
    BitStream s;
    s.BeginWrite();
    s.WriteBool(false);
    s.EndWrite();
    NetSendMessage(peer, type, s);
}

void SendPreGameInfo(int peer) {
    BitStream s;
    s.BeginWrite();
    WritePreGameInfo(s);
    s.EndWrite();
    NetSendMessage(peer, kPreGameInfoType, s);
}

// Of every type-12 message waiting, the one with the newest tick (the others freed unread).
bool TakeNewestGameUpdate(BitStream& newest) {
    BitStream next;
    int32_t newestTick = 0;
    bool have = false;
    while (NetReceiveMessage(next, kNetGameUpdateType)) {
        const int32_t tick = PeekGameUpdateTick(next);
        // The first message is taken whatever its tick, since newestTick holds no real tick until
        // then.
        if (!have || Newer(static_cast<uint32_t>(tick), static_cast<uint32_t>(newestTick))) {
            // The previous best is freed and the packets are moved over one by one, which leaves
            // the later FreePackets on next nothing of the kept message to free.
            newest.FreePackets();
            while (NetPacket* p = next.PopFront()) newest.PushBack(p);
            newestTick = tick;
            have = true;
        }
        next.FreePackets();
    }
    return have;
}

void ReadHeartbeats(float now) {
    BitStream s;
    while (NetReceiveMessage(s, kHeartbeatType)) {
        s.BeginRead();
        const bool inUse = s.ReadBool();
        ReadHostChat(s);
        // A heartbeat with its bit clear is still read for chat but doesn't prolong the host's
        // presence.
        if (inUse) s_presenceDeadline = now + kPresenceSeconds;
        s.FreePackets();
    }
}

void DropSilentPlayers(float now) {
    const int count = std::clamp(NetGetSlotCount(), 0, kNetPlayerSlots);
    for (int slot = 0; slot < count; ++slot) {
        if (!NetIsPeerActive(slot) || !IsPlayerSlotInUse(slot)) continue;
        // The host's own players send it nothing: they are never silent.
        if (GetLocalPlayerIndex(slot) >= 0) continue;
        // A slot that has said it is leaving gets 5 seconds of silence instead of 15.
        const float limit = GetNetPlayer(slot).leaving_ != 0 ? kLeavingSilence : kHostSilence;
        if (now - NetGetPeerLastHeard(slot) <= limit) continue;
        SK_LOG(LOG_INFORM, "session: slot %d dropped: silent", slot);
        DropNetPlayer(slot);
    }
}

// Every 10 s of a running game: each remote player's controls the host had
// to guess (none arrived in time) and the late-move rewinds so far.
void ReportControls(float now) {
    if (now < s_lastReport) s_lastReport = now;   // the network clock started again
    // The time mark stands still until the game may start, so the first report may come less than
    // 10 seconds after that.
    if (!MayGameStart() || now - s_lastReport < kReportSeconds) return;
    s_lastReport = now;
    const NetRewindCounts rewinds = GetNetRewindCounts();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if (!IsPlayerSlotInUse(slot) || GetLocalPlayerIndex(slot) >= 0) continue;
        SK_LOG(LOG_INFORM, "session: slot %d: %u controls guessed, %u late-move rewinds (%u ticks)", slot,
               static_cast<unsigned>(GetNetPlayer(slot).missedControls_), static_cast<unsigned>(rewinds.rewinds),
               static_cast<unsigned>(rewinds.ticksReplayed));
        uint32_t beyond = 0;
        const uint32_t sent = GetFireEventsSent(slot, &beyond);
        SK_LOG(LOG_INFORM, "fire events: slot %d: %u sent, %u beyond its reach", slot, static_cast<unsigned>(sent),
               static_cast<unsigned>(beyond));
    }
}

// Every 10 s of a client's game: the shots read from the host.
void ReportShotsRead(float now) {
    if (now < s_lastShotReport) s_lastShotReport = now;
    if (!MayGameStart() || now - s_lastShotReport < kReportSeconds) return;
    s_lastShotReport = now;
    SK_LOG(LOG_INFORM, "fire events: %u read", static_cast<unsigned>(GetFireEventsRead()));
}

// Every slot in use that this machine does not play has said it is leaving.
bool EveryRemotePlayerLeaving() {
    // With no remote player in use the loop finds nobody to wait for, and the result is true.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsPlayerSlotInUse(slot) && GetLocalPlayerIndex(slot) < 0 && GetNetPlayer(slot).leaving_ == 0) return false;
    return true;
}

}  // namespace

void NetCountHostTick() { ++s_counts.hostTicks; }

void NetEndSessionWithJoinError(const char* key) {
    // The first reason wins: later calls do nothing until NetResetTickClocks clears the flag.
    if (s_ended) return;
    s_ended = true;
    SK_LOG(LOG_INFORM, "session: ended: %s", key);
    SetInNetGame(false);
    SetJoinError(key, 6);
}
void SetNetClientSimulation(void (*simulate)(float seconds, bool newTick)) { s_simulate = simulate; }

void NetClientStepTicks(int n) {
    // Outside a network game input is stored even on frames that complete no tick, so this comes
    // before the test of n.
    if (!IsNetworkGame()) NetStoreLocalInput();
    if (n <= 0) return;
    if (!IsNetworkGame()) {
        s_counts.clientTicks += static_cast<uint32_t>(n);
        SetLocalNetTick(GetLocalNetTick() + static_cast<uint32_t>(n));
        // Adds the frame's time once, whatever n is, and not at all on frames without a tick.
        s_localSeconds += s_frameTime;
        return;
    }
    if (!MayGameStart()) {
        // A waiting client repeats the request on each call with a tick due, until the game may
        // start.
        if (!NetHasLoadGame() && IsNetGameRunning() && !IsNetParticipant()) SendOneBit(kNetHostPeer, kPreGameRequestType);
        return;
    }
    // A dedicated server has no local controls to record, so only its count and clock move.
    if (IsNetParticipant() && IsDedicatedServer()) {
        s_counts.clientTicks += static_cast<uint32_t>(n);
        SetLocalNetTick(GetLocalNetTick() + static_cast<uint32_t>(n));
        return;
    }
    // At most three ticks are recorded per call; with n = 5 the other two are dropped.
    n = std::min(n, 3);
    if (IsNetParticipant() && IsSingleWorldNet()) {
        // With a single world the host is its own source, so it marks itself as just heard and the
        // silence of a peer can't stall it.
        s_lastHostTickHeard = GetNetHostTick();
        if (float* heard = NetGetPeerLastHeardRef(kNetHostPeer)) *heard = GetNetTime();
    }
    const uint32_t lead = 3u * static_cast<uint32_t>(GetNetTicksPerSecond());
    const uint32_t heard = s_lastHostTickHeard;
    uint32_t local = GetLocalNetTick();
    if (heard == 0 && local > lead + 10) {
        // Nothing heard yet this far in: no stall.
    } else if (local + static_cast<uint32_t>(n) > heard + lead) {
        // The clock may run three seconds ahead of the last host tick heard. At 30 ticks per
        // second, with 100 heard, local 189 and n = 2, it is set back to 188, and the loop below
        // ends at the limit of 190. While the host stays silent, the same last ticks are recorded
        // again on each call.
        local = heard + lead >= static_cast<uint32_t>(n) ? heard + lead - static_cast<uint32_t>(n) : 0;
        SetLocalNetTick(local);
        // The sent mark moves back with the clock, to the tick just before the next one recorded.
        SetNetLastTickSent(local - 1);
        s_stalled = true;
    } else {
        s_stalled = false;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t tick = GetLocalNetTick();
        NetRecordLocalControls(tick, i > 0);
        // The host side files its own players' controls directly.
        if (IsNetParticipant())
            for (int localPlayer = 0; localPlayer < 2; ++localPlayer) {
                const int slot = GetLocalPlayerSlot(localPlayer);
                if (slot < 0) continue;
                HostControlsFor(tick, slot) = *GetClientControls(tick, localPlayer);
                // Marked as delivered after the controls are in place, so the mark never stands
                // for an unfilled entry.
                MarkHostControlsDelivered(tick, slot);
            }
        // Advanced last, because the controls above are filed under the tick that is now finished.
        SetLocalNetTick(tick + 1);
        ++s_counts.clientTicks;
    }
}

void NetClientReceive() {
    if (!IsNetworkGame() || IsNetParticipant()) return;
    NetPump();
    // During loading the messages are pumped but left unread here, and the silence test below
    // doesn't run.
    if (NetHasLoadGame()) return;
    const float now = GetNetTime();
    const int endpoint = HostEndpointPeer();
    if (!MayGameStart()) {
        BitStream s;
        while (NetReceiveMessage(s, kPreGameInfoType)) {
            s.BeginRead();
            ReadPreGameInfo(s);
            s.FreePackets();
        }
    }
    BitStream newest;
    if (TakeNewestGameUpdate(newest)) {
        ReadGameUpdateMessage(newest);
        if (float* heard = NetGetPeerLastHeardRef(endpoint)) *heard = now;
        s_presenceDeadline = now + kPresenceSeconds;
    }
    // Comes after the update is taken in, so one that arrived this frame counts before the host is
    // judged silent. Once the mission is over, silence no longer ends the session.
    if (!IsMissionOver() && now - NetGetPeerLastHeard(endpoint) > kHostSilence) {
        NetEndSessionWithJoinError("ifs.mp.joinerrors.connectlost");
        NetResetPeer(endpoint);
    }
    ReadHeartbeats(now);
    FixCharacterSlots();
    NetDumpNearObjects();
    ReportShotsRead(now);
}

bool NetClientPredict() {
    // With no separate client world there is nothing to predict, so the caller is told it is
    // caught up.
    if (!IsNetworkGame() || (IsNetParticipant() && IsSingleWorldNet())) return true;
    NetMarkTreeGridActiveRegion(LocalViewTarget(), kActiveRegionRadius);
    const uint32_t local = GetLocalNetTick();
    const float length = GetNetTickLength();
    // If the host's state is past the last predicted tick, the ticks between are already part of
    // it, and new ticks start from there.
    if (Newer(s_stateTick, s_steppedTick)) s_steppedTick = s_stateTick;
    uint32_t cursor = s_stateTick;
    s_divisor = kCatchUpDivisor;
    StartCatchUpSegment(length);
    // A replay re-steps from the host state applied to the replicas; with
    // none in this world it would run the world's own ticks twice.
    const bool hostState = HostStateInWorld();
    bool anyNew = false;
    bool anyStep = false;
    // Limits the steps of one call but allows at least one. If the limit cuts the run short the
    // result is false, and the next call goes on from the tick reached in s_stateTick.
    int budget = std::max(GetNetCatchUpLimit(), 1);
    while (budget-- > 0 && Newer(local, cursor)) {
        SetStepInputs(cursor);
        // With state tick 10, stepped tick 13 and local tick 14, ticks 10 to 12 run with newTick
        // false, 12 sets lastReplayTick, and 13 sets both newTick and lastNewTick.
        s_steps.newTick = cursor == s_steppedTick;
        s_steps.replayTick = cursor == s_stateTick;
        // The time at the end of the tick, hence the added one.
        s_steps.sampleTime = static_cast<float>(cursor + 1) * length;
        s_steps.lastNewTick = s_steps.newTick && cursor + 1 == local;
        s_steps.lastReplayTick = s_steps.replayTick && cursor + 1 == s_steppedTick;
        SetNetNewestStep(s_steps.newTick);   // a replayed tick makes no shot of its own
        // Without host state a replayed tick still moves the counters below but isn't simulated.
        if (s_simulate != nullptr && (s_steps.newTick || hostState)) s_simulate(length, s_steps.newTick);
        anyNew = anyNew || s_steps.newTick;
        anyStep = true;
        const bool replay = s_steps.replayTick;
        if (s_steps.newTick) ++s_steppedTick;
        if (replay) ++s_stateTick;
        ++cursor;
        // Tested after the counters have moved, since the next segment is measured from the new
        // s_stateTick.
        if (replay && cursor == s_steps.segmentEnd && s_divisor > 0) StartCatchUpSegment(length);
    }
    const bool caughtUp = cursor == local;
    // When the limit ran out among replays, no step of this call was a new tick. One very short
    // step of 0.0001 seconds is run with the new-tick flags set, and NetIsRepeatedTickStep reads
    // true while it lasts; the tick counters don't move.
    if (anyStep && !anyNew && s_simulate != nullptr) {
        s_steps.newTick = s_steps.lastNewTick = true;
        s_steps.replayTick = s_steps.lastReplayTick = false;
        SetNetNewestStep(true);
        s_repeatedStep = true;
        s_simulate(kExtraRunSeconds, true);
        s_repeatedStep = false;
    }
    s_steps.newTick = s_steps.replayTick = s_steps.lastNewTick = s_steps.lastReplayTick = true;
    SetNetNewestStep(true);
    // Closes the region opened at the start, so an early return added between the two would leave
    // it active.
    NetEndTreeGridActiveRegion();
    return caughtUp;
}

const NetClientSteps& GetNetClientSteps() { return s_steps; }
bool NetIsFramesNewestTick() { return s_steps.lastNewTick; }
bool NetIsRepeatedTickStep() { return s_repeatedStep; }
uint32_t NetGetClientSteppedTick() { return s_steppedTick; }

void SetNetTickFraction(float fraction) {
    if (GetNetFrameLock()) {
        s_tickFraction = 0.0f;
        return;
    }
    // While stalled the tick stands still, so the fraction may only rise: going from 0.8 to 0.1
    // would make GetNetSimTime run backwards. The negated compare also turns away a NaN.
    if (s_stalled && !(fraction > s_tickFraction)) return;
    s_tickFraction = fraction;
}
float GetNetTickFraction() { return s_tickFraction; }

float GetNetSimTime() {
    if (IsNetworkGame()) return (static_cast<float>(GetLocalNetTick()) + s_tickFraction) * GetNetTickLength();
    return s_localSeconds;
}

uint32_t NetGetLastHostTickHeard() { return s_lastHostTickHeard; }
void NetSetLastHostTickHeard(uint32_t tick) { s_lastHostTickHeard = tick; }
void NetSetClientStateTick(uint32_t tick) { s_stateTick = tick; }
uint32_t NetGetClientStateTick() { return s_stateTick; }
bool IsNetClockStalled() { return s_stalled; }
bool IsNetHostPresent() { return GetNetTime() < s_presenceDeadline; }

void NetHostReceive() {
    if (!IsNetworkGame() || !IsNetParticipant()) return;
    // Opens the frame that NetHostSend closes at its end, so the two belong together in this
    // order.
    NetHostFrameBegin();
    NetAdvanceClock(true);
    NetPump();
    RemoteAdminProcessRequests();
    // Past the tick limit a random draw makes team 1 or team 2 the winner, as mask 2 or 4.
    if (GetNetHostTick() > kTickLimit) SetWinnerMask(1u << ((NextSessionRandom() & 1u) != 0 ? 1 : 2));
    // Pre-game timing requests are answered to player peers only, and only before the game runs.
    const bool answer = !MayGameStart() && !NetHasLoadGame();
    while (NetPacket* p = NetTakePacket(kPreGameRequestType)) {
        // The peer is copied out first, because the packet is freed before the answer is sent.
        // Requests that get no answer are taken and freed as well, so they don't pile up.
        const int peer = p->peer_;
        FreeNetPacket(p);
        if (answer && peer < kNetPlayerSlots && NetIsPeerActive(peer)) SendPreGameInfo(peer);
    }
    NetHostReadClientUpdates();
    NetReceiveEndpointInputs();
    NetReceiveEndpointWorld();
    // Runs after the pump and the reads, so what arrived this frame is taken in before a slot is
    // judged silent.
    if (IsNetMainHost() && !NetHasLoadGame()) DropSilentPlayers(GetNetTime());
    if (IsNetQuitDue() && EveryRemotePlayerLeaving()) SetNetLeaveNow();
}

void NetHostSend() {
    if (!IsNetworkGame() || !IsNetParticipant()) return;
    NetAdvanceClock(true);
    UpdateKickVote();
    NetHostSendClientUpdates();
    NetSendEndpointInputs();
    NetSendEndpointWorld();
    NetLoadGameComplete();   // the load step's update; deleted once done
    if (g_netPostLoadHostGame != nullptr) g_netPostLoadHostGame->Update();   // admits players joining the running game
    UpdateClientClockRate();
    UpdatePlayerTransferStats();
    NetDumpNearObjects();
    ReportControls(GetNetTime());
    NetHostFrameEnd();
}

int GetHostTicksPerFrame() { return 4; }

float GetNetTickSeconds() {
    // Covers all the ticks of one host step, so with 2 ticks per step the result is two tick
    // lengths.
    if (IsNetworkGame()) return static_cast<float>(GetNetTicksPerHostStep()) * GetNetTickLength();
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
    s_stalled = false;
    s_ended = false;
    s_presenceDeadline = 0.0f;
    // Starts from the current network time, so the next controls report is at least a full
    // interval away unless that clock restarts.
    s_lastReport = GetNetTime();
    s_stateTick = 0;
    s_steppedTick = 0;
    s_divisor = 0;
    s_steps = {};
    // The empty value above clears the flags, so they are set again here for code that reads them
    // before the first predicted step.
    s_steps.newTick = s_steps.replayTick = s_steps.lastNewTick = s_steps.lastReplayTick = true;
    s_counts = {};
    SetLocalNetTick(0);
    SetNetHostTick(0);
    ResetHostTickState();
    ResetClientUpdateState();
    ResetNearbyControls();
    ResetRecentTargets();
    ResetGameUpdateState();
}

NetTickCounts GetNetTickCounts() { return s_counts; }
