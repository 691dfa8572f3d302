// The host endpoints of a session (peers 64-66): the main host (kind 0)
// simulates; a state mirror (kind 1) receives the main host's whole world
// state (type 13, reassembled as type 14) and serves its players from it; a
// control mirror (kind 2) receives every player's controls (type 15) and
// simulates in step. The main host uploads each world state once, to the
// state mirror with the lowest index, which relays every part to the others.
// A world state carries the main host's tick in 32 bits; a state mirror's
// host tick follows it.
//
//   NetSendEndpointInputs(); NetSendEndpointWorld();        // main host, NetHostSend
//   NetReceiveEndpointWorld(); NetReceiveEndpointInputs();  // endpoints, NetHostReceive
//
// Host-link mode (a world write or read for a peer endpoint) is process-wide
// state set around each of them. Main thread only.
#pragma once

#include <cstdint>

class BitStream;

constexpr int kEndpointWorldType = 13;
constexpr int kEndpointWorldWholeType = 14;
constexpr int kEndpointInputsType = 15;
// A forwarded control history ends after this many records.
constexpr int kForwardedHistoryLimit = 32;

namespace net_host_link {
inline bool on = false;
}  // namespace net_host_link
// The update being written or read is one for a peer host endpoint (read inline: every object's update asks).
inline bool IsHostLinkUpdate() { return net_host_link::on; }
inline void SetHostLinkUpdate(bool on) { net_host_link::on = on; }

// The tick an endpoint reported in its client update (only raised).
void NoteEndpointAcknowledgedTick(int endpoint, uint32_t tick);
uint32_t GetEndpointAcknowledgedTick(int endpoint);

void WriteInputHistoryForward(BitStream& s, int slot, uint32_t fromTick);
// The last tick read; records land in the host's control ring.
uint32_t ReadInputHistoryForward(BitStream& s, int slot, uint32_t fromTick);

// A slot's latency estimate as the main host forwarded it (endpoints).
int32_t GetForwardedLatency(int slot);
// World states built since the level load (tests: none without a state mirror).
uint32_t GetEndpointWorldsSent();
