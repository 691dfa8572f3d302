// Fuzz target: a voice packet (the payload of message type 24) as a receiver
// reads it. A packet taken names slots below 50, carries its header and 0 or
// 330 block bytes (exactly its length) and is written back to the same
// header; then every pair of its bytes is run through the sequence rule as a
// (last, arriving) sequence pair, which queues at most two concealment blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Source/net/VoicePacket.h"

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
    return 0;
}
