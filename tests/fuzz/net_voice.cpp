// Fuzz target: a voice packet (the payload of message type 24) as a receiver
// reads it. A packet taken names slots below 50, carries its header and 0 or
// 330 block bytes (exactly its length) and is written back to the same
// header; then every pair of its bytes is run through the sequence rule as a
// (last, arriving) sequence pair, which queues at most two concealment blocks.
// The same bytes then arrive as a type-24 datagram from a player's machine at
// a host (through the host, mode 4) and at a client (direct, mode 2), each
// with its player bound to voice chat: the host forwards at most one packet
// per listener of a taken block and none of anything else.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSocketIo.h"
#include "Source/net/GameVoiceChat.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoicePacket.h"
#include "Source/net/VoiceRoutingServices.h"

namespace {

int s_sent = 0;
int CountSend(const uint8_t*, int length, const NetAddress&) {
    ++s_sent;
    return length;
}

// Voice chat without a device on either side (no headset, no playback): routing, receiving and
// forwarding only.
void Arrive(const uint8_t* data, size_t size, bool host) {
    NetCloseShell(1);
    NetSetConnectionType(0);
    NetSetSocketIo({FuzzReceive, CountSend});
    NetResetTransport(false);
    NetSetSlotCount(8);
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(host);
    g_fuzzPortSteps = false;
    for (int slot = 0; slot < 8; ++slot) {
        SetPlayerSlotInUse(slot, true);
        NetAddress a{};
        NetAddressSetIpPort(a, htonl(0x7F000001u), static_cast<uint16_t>(41000 + slot));
        NetSetPeerAddress(slot, a);
    }
    VoiceChatStart(false, 20.0f);
    GetVoiceRoutingTable()->SetVoiceTransportMode({host ? 4 : 2, 6}, true);
    VoiceChatStep(1.0f / 30.0f);
    std::vector<uint8_t> d = {24, 3, 0, 0, 1};
    d.insert(d.end(), data, data + size);
    g_fuzzPort = 41003;
    g_fuzzInbound.push_back(d);
    s_sent = 0;
    NetReceivePending();
    VoiceChatStep(1.0f / 30.0f);
    NetFlushSendQueues();
    // At most one packet to each of the eight players but the sender.
    if (s_sent > 7) std::abort();
    if (!host && GetVoiceChatCounts().forwarded != 0) std::abort();
    VoiceChatStop();
    g_fuzzInbound.clear();
    for (int slot = 0; slot < 8; ++slot) {
        SetPlayerSlotInUse(slot, false);
        NetResetPeer(slot);
    }
    SetNetGameActive(false);
    SetNetGamePending(false);
    NetSetAmHost(false);
    NetSetSocketIo({});
    g_fuzzPortSteps = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    VoicePacketView v;
    if (ReadVoicePacket(data, static_cast<int>(size), &v) == VoicePacketCheck::kTaken) {
        if (v.header.source >= kVoiceRoutingSlots) std::abort();
        if (!v.header.toAll && v.header.target >= kVoiceRoutingSlots) std::abort();
        if (v.header.targetMask >> kVoiceRoutingSlots != 0) std::abort();
        if (v.blockBytes != 0 && v.blockBytes != kVoiceBlockBytes) std::abort();
        if (static_cast<size_t>(v.headerBytes + v.blockBytes) != size) std::abort();
        uint8_t out[kVoicePacketMaxBytes];
        const int n = WriteVoicePacket(v.header, v.block, v.blockBytes, out, sizeof out);
        VoicePacketView again;
        if (n != static_cast<int>(size) || ReadVoicePacket(out, n, &again) != VoicePacketCheck::kTaken) std::abort();
        if (again.header.sequence != v.header.sequence || again.header.source != v.header.source ||
            again.header.targetMask != v.header.targetMask || again.header.target != v.header.target ||
            again.header.lastBlock != v.header.lastBlock)
            std::abort();
        if (v.blockBytes > 0 && std::memcmp(again.block, v.block, static_cast<size_t>(v.blockBytes)) != 0) std::abort();
    }
    for (size_t i = 0; i + 3 < size && i < 64; i += 4) {
        const uint16_t last = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
        const uint16_t next = static_cast<uint16_t>(data[i + 2] | data[i + 3] << 8);
        const int blocks = VoiceConcealmentBlocks((data[i] & 1) != 0, last, next);
        if (blocks < -1 || blocks > kVoiceConcealmentLimit) std::abort();
    }
    Arrive(data, size, true);
    Arrive(data, size, false);
    return 0;
}
