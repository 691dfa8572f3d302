/*
 * Condenses lag samples into one estimate per player on the host, and steers the client's clock by
 * the estimate it gets back. RecordLatencySample feeds both a sample ring and a pair of running
 * averages in the NetPlayer; GetLatencyEstimate reads one or the other, depending on the lag
 * version. On the client the received figure waits in s_clock until UpdateClientClockRate turns it
 * into a rate, which the tick accumulation collects along with the reset request. The functions
 * after that are independent helpers for the net tick, keep-alive axes, mask counts, object
 * clear-out and transfer counters.
 */
#include "Source/net/NetLatency.h"

#include <algorithm>
#include <vector>

#include "Source/control/ControlRecord.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"

namespace {

constexpr int kLagHistory = 20;

bool s_dropLagJumps = false;
int s_lagVersion = 0;

// The rate doubles as the phase: exactly 1 means the clock is measuring, anything else means a
// correction is running. The stable flag latches at five good evaluations and falls only on an
// error of half a second or more, so stability can drop below 5 while the flag stays set.
struct ClientClock {
    float rate = 1.0f;
    float bonus = 0.0f;
    bool resetRequest = false;
    int32_t received = 0;
    float nextEvaluation = 0.0f;
    int stability = 0;
    bool stable = false;
    uint32_t correctionTick = 0;
};
ClientClock s_clock;

bool s_replaying = false;
uint32_t s_replayTick = 0;

float s_nextTransferStats = 0.0f;

bool IsSecondaryEndpoint() { return GetHostEndpointIndex() >= 0 && !GetAmHost(); }

// Ticks the estimate may lie below zero without a correction. A count of 7 gives 2, so -2 to 0
// pass; from 15 on only 0 passes.
int Tolerance(int stability) { return stability < 5 ? 3 : stability < 10 ? 2 : stability < 15 ? 1 : 0; }

// Highest set bit plus one: binary 1010 gives 4, and an empty mask still gives 1.
int CountFromMask(uint64_t mask) {
    int count = 0;
    for (int b = 63; b >= 0; --b)
        if ((mask >> b) & 1u) {
            count = b + 1;
            break;
        }
    return count < 1 ? 1 : count;
}

}  // namespace

void SetDropLagJumps(bool on) { s_dropLagJumps = on; }
bool GetDropLagJumps() { return s_dropLagJumps; }
void SetLagVersion(int version) { s_lagVersion = version; }
int GetLagVersion() { return s_lagVersion; }

// The averages are kept in seconds and the ring in ticks. The mean moves by 1/8 of each error and
// the deviation by 1/4, so the deviation reacts faster to a change in lag.
void RecordLatencySample(int player, int32_t lagTicks, uint32_t clientTick) {
    if (player < 0 || player >= kNetPlayerSlots) return;
    NetPlayer& p = GetNetPlayer(player);
    const float offset = static_cast<float>(lagTicks) * GetNetTickLength() - p.lagOffset_;
    const float deviation = offset < 0.0f ? -offset : offset;
    // Judged before this sample alters the deviation: with a deviation of 0.02 s, a sample 0.05 s
    // off the mean is an outlier.
    const bool outlier = s_dropLagJumps && deviation >= 2.0f * p.lagDeviation_;
    p.lagOffset_ += offset * 0.125f;
    p.lagDeviation_ += (deviation - p.lagDeviation_) * 0.25f;
    // An outlier stays out of the ring but has already moved the averages, so a lasting change in
    // lag widens the deviation until its samples are accepted.
    if (outlier) return;
    const int i = p.lagIndex_ >= 0 && p.lagIndex_ < kLagHistory ? p.lagIndex_ : 0;
    p.lagSamples_[i] = lagTicks;
    p.lagClientTicks_[i] = static_cast<int32_t>(clientTick);
    p.lagIndex_ = i + 1 < kLagHistory ? i + 1 : 0;
}

int32_t GetLatencyEstimate(int player) {
    if (player < 0 || player >= kNetPlayerSlots) return 0;
    const NetPlayer& p = GetNetPlayer(player);
    // A secondary endpoint returns the first ring entry as it stands, whatever the lag version.
    if (IsSecondaryEndpoint()) return p.lagSamples_[0];
    const int tps = GetNetTicksPerSecond();
    const int version = s_lagVersion;
    // Versions 1 to 3 look only at ring samples within about a second of the newest client tick;
    // the others use the averages and ignore the ring.
    if (version >= 1 && version <= 3) {
        const int newest = (p.lagIndex_ + kLagHistory - 1) % kLagHistory;
        const uint32_t newestTick = static_cast<uint32_t>(p.lagClientTicks_[newest]);
        int32_t counted[kLagHistory];
        int n = 0;
        for (int i = 0; i < kLagHistory; ++i) {
            const uint32_t tick = static_cast<uint32_t>(p.lagClientTicks_[i]);
            // Client tick 0 marks an empty entry.
            if (tick == 0) continue;
            // Unsigned on purpose of the window test: an entry ahead of the newest one, say tick
            // 100 against 90, wraps to a huge age and falls outside.
            const uint32_t age = newestTick - tick;
            const bool inside = version == 1 ? age <= static_cast<uint32_t>(tps) : age < static_cast<uint32_t>(tps);
            if (inside) counted[n++] = p.lagSamples_[i];
        }
        if (n == 0) return 0;
        if (version == 1) {
            std::sort(counted, counted + n, [](int32_t a, int32_t b) { return a > b; });
            // Third largest lag, so up to two spikes are ignored: 9, 7, 4, 2 gives 4. With one or
            // two samples it is the smallest.
            return n < 3 ? counted[n - 1] : counted[2];
        }
        if (version == 2) {
            int64_t sum = 0;
            for (int i = 0; i < n; ++i) sum += counted[i];
            return static_cast<int32_t>(sum / n);
        }
        return *std::max_element(counted, counted + n);
    }
    if (version == 4) return static_cast<int32_t>(static_cast<float>(tps) * p.lagOffset_);
    // Any other version, the default 0 included, adds the deviation as a margin. At 30 ticks a
    // second, 0.10 s plus 0.05 s is 4.5 and truncates to 4.
    return static_cast<int32_t>(static_cast<float>(tps) * (p.lagOffset_ + p.lagDeviation_));
}

void SetReceivedLatencyEstimate(int32_t ticks) { s_clock.received = ticks; }
int32_t GetReceivedLatencyEstimate() { return s_clock.received; }

// Alternates between two phases: measure at rate 1, then, if the estimate is outside the band, run
// one second at a corrected rate and return to 1. An evaluation that finds the estimate inside the
// band measures again a second later.
void UpdateClientClockRate() {
    if (!IsNetworkGame() || GetAmHost()) return;
    const float now = GetNetTime();
    if (now < s_clock.nextEvaluation) return;
    const int tps = GetNetTicksPerSecond();
    if (s_clock.rate == 1.0f) {
        const int d = Tolerance(s_clock.stability);
        const int32_t b = s_clock.received;
        // The band is one-sided: a positive estimate means the client is behind the host and is
        // corrected at any size, while being ahead is tolerated down to -d.
        if (b < -d || b > 0) {
            int32_t f = 2 * tps / 3;
            const int32_t half = tps / 2;
            // Half a second or more off counts as a jump: stability starts over and the wide limit
            // applies even to a clock that was stable.
            if (b <= -half || b >= half) {
                s_clock.stable = false;
                s_clock.stability = 0;
            } else if (s_clock.stable) {
                f = 1;
            }
            // At 30 ticks a second an estimate of 5 gives 35/30, which gains 5 ticks over the
            // second. The limit is 20 ticks, or 1 once stable, which gives 31/30.
            s_clock.rate = static_cast<float>(tps + std::clamp(b, -f, f)) / static_cast<float>(tps);
            s_clock.correctionTick = GetLocalNetTick();
        } else {
            ++s_clock.stability;
            if (s_clock.stability >= 5 && !s_clock.stable) {
                s_clock.stable = true;
                SK_LOG(LOG_INFORM, "session: client clock steady at rate 1 (tick %u)", static_cast<unsigned>(GetLocalNetTick()));
            }
        }
        s_clock.nextEvaluation = now + 1.0f;
        // Cleared so that the check at the end of a correction sees only an estimate that arrived
        // meanwhile; 0 counts as inside the band.
        s_clock.received = 0;
        return;
    }
    s_clock.rate = 1.0f;
    s_clock.bonus = 0.0f;
    s_clock.resetRequest = true;
    s_clock.nextEvaluation = now + 0.5f;
    const int d = Tolerance(s_clock.stability);
    // The correction did not bring the estimate into the band, so five steps of stability are
    // lost, which may widen the tolerance again.
    if (s_clock.received > 0 || s_clock.received < -d) s_clock.stability = std::max(0, s_clock.stability - 5);
}

void ResetClientClock() {
    s_clock = ClientClock{};
    // Gives the first estimate a second to arrive; the default of 0 would evaluate at once.
    s_clock.nextEvaluation = GetNetTime() + 1.0f;
}

float GetNetClockRate() { return s_clock.rate; }
float TakeNetClockBonus() {
    const float b = s_clock.bonus;
    s_clock.bonus = 0.0f;
    return b;
}
void RequestNetClockReset() { s_clock.resetRequest = true; }

bool TakeNetClockReset() {
    const bool r = s_clock.resetRequest;
    s_clock.resetRequest = false;
    return r;
}
bool IsClientClockStable() { return s_clock.stable; }
int GetClientClockStabilityCount() { return s_clock.stability; }

// The order matters: a client's own tick wins over a replay tick.
uint32_t GetNetTick() {
    if (IsMultiplayerClient()) return GetLocalNetTick();
    if (s_replaying) return s_replayTick;
    return GetNetHostTick();
}

void SetNetReplayTick(bool replaying, uint32_t tick) {
    s_replaying = replaying;
    s_replayTick = tick;
}

// Reader and writer must agree on axis order, range and bit width, or everything read after the
// axes is shifted.
void WriteKeepAliveControl(BitStream& s, const ControlRecord& control) {
    for (float axis : control.axes) WriteNetFloat(s, axis, -1.0f, 1.0f, 3);
}

void ReadKeepAliveControl(BitStream& s, ControlRecord* control) {
    *control = ControlRecord{};
    for (float& axis : control->axes) axis = ReadNetFloat(s, -1.0f, 1.0f, 3);
}

void ClearControlFlagBit8(ControlRecord* control) { control->bits &= ~(1u << 8); }

// With keepCurrent the count can grow but not shrink: 6 slots and mask binary 11 add bit 5 and
// stay at 6. The range check keeps the shift within 64 bits.
void SetPlayerCountFromMask(uint64_t mask, bool keepCurrent) {
    if (keepCurrent) {
        const int highest = NetGetSlotCount() - 1;
        if (highest >= 0 && highest < 64) mask |= uint64_t{1} << highest;
    }
    NetSetSlotCount(CountFromMask(mask));
}

void SetHostEndpointCountFromMask(uint32_t mask, bool keepCurrent) {
    // Only three endpoint bits count, so the result is 1 to 3.
    mask &= 7u;
    if (keepCurrent) {
        const int highest = NetGetHostEndpointCount() - 1;
        if (highest >= 0 && highest < 3) mask |= 1u << highest;
    }
    NetSetHostEndpointCount(CountFromMask(mask));
}

void ClearEndpointObjects() {
    if (!IsSecondaryEndpoint()) return;
    // Gathered first and deleted afterwards, so the walk does not depend on what a delete does to
    // the list.
    std::vector<GameObject*> doomed;
    for (int i = 0; i <= NetObjectListHighest(); ++i) {
        const NetObjectEntry* e = NetObjectListEntry(i);
        if (e == nullptr || e->object == nullptr) continue;
        const int32_t kind = e->object->GetObjectKind();
        if ((kind >= 1 && kind <= 9) || kind == 20 || kind == 21) doomed.push_back(e->object);
    }
    for (GameObject* o : doomed) delete o;
}

void UpdatePlayerTransferStats() {
    if (!IsNetParticipant()) return;
    const float now = GetNetTime();
    if (now < s_nextTransferStats) return;
    s_nextTransferStats = now + 10.0f;
    const int endpoint = GetHostEndpointIndex();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if (!IsPlayerSlotInUse(slot)) continue;
        NetPlayer& p = GetNetPlayer(slot);
        // The main host covers every slot in use, a secondary endpoint only the slots assigned to
        // it.
        if (!GetAmHost() && p.assignedEndpoint_ != endpoint) continue;
        // Halving both counters keeps their ratio, apart from rounding, and gives newer traffic
        // more weight: 1200 sent and 60 lost become 600 and 30.
        if (p.sentCount_ > 1000u) {
            p.sentCount_ /= 2u;
            p.lostCount_ /= 2u;
        }
    }
}

void ResetPlayerTransferStatsSchedule() { s_nextTransferStats = 0.0f; }
