/*
 * Packs and parses the bit-packed voice header and decides who may speak for a source and how a
 * sequence number follows the last one. The functions keep no state; the caller supplies the last
 * sequence and the peer's standing. Writer and reader handle the fields in the same order, so a
 * change to the layout must be made in both.
 */
#include "Source/net/VoicePacket.h"

#include <cstring>

namespace {

constexpr uint64_t kMaskBits = (uint64_t{1} << kVoiceRoutingSlots) - 1;

// Least significant bit first within each byte.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}
    // Clears each byte on entering it, so the output buffer need not be zeroed beforehand.
    void Put(uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++at_) {
            if (at_ % 8 == 0) out_[at_ / 8] = 0;
            if ((value >> i & 1u) != 0) out_[at_ / 8] = static_cast<uint8_t>(out_[at_ / 8] | 1u << (at_ % 8));
        }
    }

private:
    uint8_t* out_;
    int at_ = 0;
};

// Does no bounds check of its own; ReadVoicePacket compares the length with the header size before
// reading.
class BitReader {
public:
    explicit BitReader(const uint8_t* in) : in_(in) {}
    uint64_t Take(int bits) {
        uint64_t value = 0;
        for (int i = 0; i < bits; ++i, ++at_)
            if ((in_[at_ / 8] >> (at_ % 8) & 1u) != 0) value |= uint64_t{1} << i;
        return value;
    }

private:
    const uint8_t* in_;
    int at_ = 0;
};

}  // namespace

int GetVoiceHeaderBytes(bool toAll) { return toAll ? kVoiceMaskHeaderBytes : kVoiceSingleHeaderBytes; }

int WriteVoicePacket(const VoicePacketHeader& h, const uint8_t* block, int blockBytes, uint8_t* out, int capacity) {
    const int headerBytes = GetVoiceHeaderBytes(h.toAll);
    if (out == nullptr || (blockBytes != 0 && blockBytes != kVoiceBlockBytes) || (blockBytes != 0 && block == nullptr))
        return 0;
    if (headerBytes + blockBytes > capacity || h.source >= kVoiceRoutingSlots) return 0;
    if (h.toAll ? (h.targetMask & ~kMaskBits) != 0 : h.target >= kVoiceRoutingSlots) return 0;
    // For example, sequence 1030 is stored as 6; with source 5, target 7 and both flags clear, the
    // header bytes are 0x18, 0x50, 0x1C.
    BitWriter w(out);
    w.Put(h.toAll, 1);
    w.Put(h.lastBlock, 1);
    w.Put(h.sequence % kVoiceSequenceModulo, 10);
    w.Put(h.source, 6);
    if (h.toAll) {
        w.Put(h.targetMask, 50);
        w.Put(0, 4);   // padding to 9 bytes
    } else {
        w.Put(h.target, 6);
    }
    if (blockBytes > 0) std::memcpy(out + headerBytes, block, static_cast<size_t>(blockBytes));
    return headerBytes + blockBytes;
}

VoicePacketCheck ReadVoicePacket(const uint8_t* bytes, int length, VoicePacketView* out) {
    if (bytes == nullptr || out == nullptr || length < 1) return VoicePacketCheck::kShort;
    // The lowest bit of the first byte fixes the header size, so it is read ahead of the rest. The
    // lengths taken are then 3 or 333 for one target and 9 or 339 for a mask.
    const bool toAll = (bytes[0] & 1u) != 0;
    const int headerBytes = GetVoiceHeaderBytes(toAll);
    if (length < headerBytes) return VoicePacketCheck::kShort;
    if (length != headerBytes && length != headerBytes + kVoiceBlockBytes) return VoicePacketCheck::kBadLength;
    BitReader r(bytes);
    VoicePacketView v;
    v.header.toAll = r.Take(1) != 0;
    v.header.lastBlock = r.Take(1) != 0;
    v.header.sequence = static_cast<uint16_t>(r.Take(10));
    v.header.source = static_cast<uint8_t>(r.Take(6));
    if (toAll)
        v.header.targetMask = r.Take(50);
    else
        v.header.target = static_cast<uint8_t>(r.Take(6));
    if (v.header.source >= kVoiceRoutingSlots || (!toAll && v.header.target >= kVoiceRoutingSlots))
        return VoicePacketCheck::kBadSlot;
    v.headerBytes = headerBytes;
    v.blockBytes = length - headerBytes;
    v.block = v.blockBytes > 0 ? bytes + headerBytes : nullptr;
    *out = v;
    return VoicePacketCheck::kTaken;
}

bool IsVoiceSourceAllowed(int source, int peer, int partnerOfPeer, int transportMode, bool peerInSession) {
    if (source < 0 || source >= kVoiceRoutingSlots) return false;
    if (peer == 64) return true;
    if (source == peer || (partnerOfPeer >= 0 && source == partnerOfPeer)) return true;
    return transportMode == 3 && peerInSession && peer >= 0 && peer < 64;
}

int VoiceConcealmentBlocks(bool sourceActive, uint16_t last, uint16_t sequence) {
    last %= kVoiceSequenceModulo;
    sequence %= kVoiceSequenceModulo;
    if (!sourceActive) return 0;
    // A lower number is old unless it lies more than 1003 below, which means the count has
    // wrapped: after 1020, 1015 is old but 2 is new.
    if (sequence <= last && last - sequence <= kVoiceOldSequenceSpan) return -1;
    // Adding twice the modulo keeps the left side positive. After 10, 13 gives 2 lost; after 1020,
    // 2 gives 5, cut to the limit of 2.
    const int lost = (sequence - last - 1 + 2 * kVoiceSequenceModulo) % kVoiceSequenceModulo;
    return lost < kVoiceConcealmentLimit ? lost : kVoiceConcealmentLimit;
}
