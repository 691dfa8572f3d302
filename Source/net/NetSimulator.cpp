/*
 * Outgoing packets pass through three timed stages held in file-level chains, which own each
 * packet until it is freed or handed to NetDeliverPacket. NetSimulatorQueue stamps a packet with
 * the moment its lane finishes sending it. NetSimulatorStep then moves due packets onward, and
 * nothing leaves without a step. Both work from the time of the last step or reset.
 */
#include "Source/net/NetSimulator.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetTransportLocal.h"
#include "base/RandomGenerator.h"

namespace {

NetSimulatorSettings s_settings;
BitStream s_lanes[3];
float s_laneRelease[3] = {};
BitStream s_delay;
BitStream s_dropStage;
float s_simNow = 0.0f;

bool IsOwnEndpoint(int destination) {
    return destination == kNetHostPeer || destination == GetLocalPlayerSlot(0);
}

int LaneOf(int destination) {
    // A machine that is not the host shares one lane, and so one bit-rate budget, among all
    // destinations.
    if (!GetAmHost()) return 2;
    if (destination == kNetHostPeer) return 1;
    if (destination == GetLocalPlayerSlot(0)) return 0;
    return 2;
}

void FreeChain(BitStream& chain) {
    while (NetPacket* p = chain.PopFront()) FreeNetPacket(p);
}

}  // namespace

NetSimulatorSettings& NetGetSimulatorSettings() { return s_settings; }

bool NetSimulatorApplies(int destination) {
    return s_settings.enabled && (s_settings.simulateOwnTraffic || !GetAmHost() || !IsOwnEndpoint(destination));
}

// Takes over the packet; a null one is ignored.
void NetSimulatorQueue(NetPacket* packet, int destination) {
    if (packet == nullptr) return;
    const bool fast = GetAmHost() && IsOwnEndpoint(destination);
    const float bitRate = fast ? 1572864.0f : static_cast<float>(s_settings.bitRateKbit) * 1024.0f;
    const int lane = LaneOf(destination);
    // A busy lane makes the packet wait its turn. At 8000 kbit a 1024-byte datagram takes 8192 /
    // 8192000 s = 1 ms, so two queued at 10.000 get 10.001 and 10.002.
    const float start = s_simNow > s_laneRelease[lane] ? s_simNow : s_laneRelease[lane];
    const float release =
        start + (bitRate > 0.0f ? static_cast<float>(packet->DatagramLength()) * 8.0f / bitRate : 0.0f);
    s_laneRelease[lane] = release;
    packet->destination_ = static_cast<uint8_t>(destination);
    packet->releaseTime_ = release;
    s_lanes[lane].PushBack(packet);
}

void NetSimulatorStep(float netTime) {
    s_simNow = netTime;
    for (BitStream& lane : s_lanes) {
        while (NetPacket* p = lane.Front()) {
            // Release times never fall within a lane, so the first packet not yet due ends the
            // search.
            if (p->releaseTime_ > s_simNow) break;
            lane.PopFront();
            const bool fast = GetAmHost() && IsOwnEndpoint(p->destination_);
            const float latencyMs = fast ? 2.5f : static_cast<float>(s_settings.latencyMs);
            const float x = static_cast<float>(s_settings.jitterPercent) * latencyMs / 100.0f;
            const float jitterMs = (RandomFloat() * 2.0f - 1.0f) * x;
            // The delay counts from the release time, not from this step, so a late step adds
            // none. With 200 ms and 10 percent jitter, a draw of 0.75 gives 210 ms.
            p->releaseTime_ += (latencyMs + jitterMs) * 0.001f;
            // Before the first packet with a later delivery time; equal times keep their order.
            NetPacket* after = s_delay.Front();
            while (after != nullptr && after->releaseTime_ <= p->releaseTime_)
                after = after == s_delay.Back() ? nullptr : after->Next();
            s_delay.InsertBefore(after, p);
        }
    }
    while (NetPacket* p = s_delay.Front()) {
        if (p->releaseTime_ > s_simNow) break;
        s_dropStage.PushBack(s_delay.PopFront());
    }
    while (NetPacket* p = s_dropStage.PopFront()) {
        const float r = RandomFloat();
        // At 25 percent loss a draw of 0.2 frees the packet and 0.3 delivers it.
        if (static_cast<float>(s_settings.lossPercent) > r * 100.0f) FreeNetPacket(p);
        else NetDeliverPacket(p, p->destination_);
    }
}

int NetSimulatorHeldCount() {
    return s_lanes[0].Count() + s_lanes[1].Count() + s_lanes[2].Count() + s_delay.Count() + s_dropStage.Count();
}

void NetResetSimulator() {
    // Packets queued before the next step are timed from the current clock.
    s_simNow = GetNetTime();
    for (int i = 0; i < 3; ++i) {
        s_laneRelease[i] = 0.0f;
        s_lanes[i].BeginWrite();
    }
    s_delay.BeginWrite();
    s_dropStage.BeginWrite();
    NetClearLoopback(false);
}

void NetShutdownSimulator() {
    NetFreeSimulatorPackets();
    s_simNow = 0.0f;
    for (float& r : s_laneRelease) r = 0.0f;
}

void NetFreeSimulatorPackets() {
    for (BitStream& lane : s_lanes) FreeChain(lane);
    FreeChain(s_delay);
    FreeChain(s_dropStage);
    NetClearLoopback(true);
}
