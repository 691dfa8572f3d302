/*
 * Hands out fixed datagram buffers from two static pools and moves bytes in and out of them
 * through a cursor bounded by an end offset. An allocated packet leaves its free list reset for
 * writing; WriteHeader then fills the bytes in front of the payload. A received datagram goes the
 * other way: PlaceReceived copies it in, ReadHeader decodes the fields and leaves the cursor at
 * the payload for the Read calls. The pools build themselves on first use, and nothing here locks.
 */
#include "Source/net/NetPacket.h"

#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTransport.h"
#include "base/Log.h"

namespace {

uint8_t s_largeBuffers[NetPacket::kLargeCount][NetPacket::kLargeCapacity];
uint8_t s_smallBuffers[NetPacket::kSmallCount][NetPacket::kSmallCapacity];
NetPacket s_packets[NetPacket::kCount];
BitStream s_freeLarge;
BitStream s_freeSmall;
bool s_initialised = false;
uint32_t s_shortages = 0;

BitStream& FreeList(bool small) { return small ? s_freeSmall : s_freeLarge; }

}  // namespace

void InitNetPacketPools() {
    // Raised first because NetPacketFromIndex calls this function while the flag is false; a
    // lookup during the rebuild would start it again.
    s_initialised = true;
    // Chains are rebuilt from scratch: nothing that held packets survives.
    s_freeLarge.BeginWrite();
    s_freeSmall.BeginWrite();
    for (int i = 0; i < NetPacket::kCount; ++i) {
        NetPacket& p = s_packets[i];
        p = NetPacket{};
        // The assignment above zeroed the index, and IsSmall depends on it, so it is set before
        // the packet picks its list. Packet 300 gets small buffer 44.
        p.index_ = static_cast<int16_t>(i);
        p.buffer_ = i < NetPacket::kLargeCount ? s_largeBuffers[i]
                                               : s_smallBuffers[i - NetPacket::kLargeCount];
        FreeList(p.IsSmall()).PushBack(&p);
    }
}

NetPacket* AllocNetPacket(bool small) {
    if (!s_initialised) InitNetPacketPools();
    BitStream& list = FreeList(small);
    if (list.Empty()) {
        NetFreeSimulatorPackets();
        NetReleaseRecordedStates();
        NetFreeReceivedPackets();
    }
    NetPacket* p = list.PopFront();
    if (p == nullptr) {
        // One counter serves both pools: only the first shortage of either is logged, though each
        // one is counted.
        if (s_shortages++ == 0)
            SK_LOG(LOG_WARNING, "network %s packet pool exhausted", small ? "small" : "large");
        return nullptr;
    }
    p->Reset();
    return p;
}

void FreeNetPacket(NetPacket* packet) {
    if (packet == nullptr) return;
    // The links live in the packet itself, so it must be out of every other chain and be freed
    // only once.
    FreeList(packet->IsSmall()).PushBack(packet);
}

NetPacket* NetPacketFromIndex(int index) {
    if (index < 0 || index >= NetPacket::kCount) return nullptr;
    if (!s_initialised) InitNetPacketPools();
    return &s_packets[index];
}

int GetFreeNetPacketCount(bool small) {
    if (!s_initialised) InitNetPacketPools();
    return FreeList(small).Count();
}

uint32_t GetNetPacketShortageCount() { return s_shortages; }

// Leaves the buffer bytes, chain links, destination and release time as they were. Writing may run
// to the full capacity until Truncate lowers the end.
void NetPacket::Reset() {
    sequence_ = 0xFFFF;
    type_ = 0;
    peer_ = 0;
    partIndex_ = 0;
    partCount_ = 0;
    flag_ = 0;
    headerStart_ = kHeaderOffset;
    payloadStart_ = kPayloadOffset;
    cursor_ = kPayloadOffset;
    end_ = static_cast<int16_t>(Capacity());
}

bool NetPacket::WriteByte(uint8_t b) {
    if (cursor_ + 1 > end_) return false;
    buffer_[cursor_++] = b;
    return true;
}

bool NetPacket::WriteU16(uint16_t v) {
    if (cursor_ + 2 > end_) return false;
    buffer_[cursor_] = static_cast<uint8_t>(v);
    buffer_[cursor_ + 1] = static_cast<uint8_t>(v >> 8);
    cursor_ += 2;
    return true;
}

bool NetPacket::WriteU32(uint32_t v) {
    if (cursor_ + 4 > end_) return false;
    // Low byte first on any processor: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) buffer_[cursor_ + i] = static_cast<uint8_t>(v >> (8 * i));
    cursor_ += 4;
    return true;
}

int NetPacket::WriteBytes(const void* src, int n) {
    if (n <= 0) return 0;
    // A block may be cut short: with 10 bytes left, a request for 25 copies 10 and returns 10, so
    // callers must compare the count.
    const int k = n < end_ - cursor_ ? n : end_ - cursor_;
    if (k <= 0) return 0;
    std::memcpy(buffer_ + cursor_, src, static_cast<size_t>(k));
    cursor_ = static_cast<int16_t>(cursor_ + k);
    return k;
}

bool NetPacket::ReadByte(uint8_t* b) {
    if (cursor_ + 1 > end_) return false;
    *b = buffer_[cursor_++];
    return true;
}

bool NetPacket::ReadU16(uint16_t* v) {
    if (cursor_ + 2 > end_) return false;
    *v = static_cast<uint16_t>(buffer_[cursor_] | (buffer_[cursor_ + 1] << 8));
    cursor_ += 2;
    return true;
}

bool NetPacket::ReadU32(uint32_t* v) {
    if (cursor_ + 4 > end_) return false;
    uint32_t x = 0;
    // The cast comes before the shift because a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    for (int i = 0; i < 4; ++i) x |= static_cast<uint32_t>(buffer_[cursor_ + i]) << (8 * i);
    *v = x;
    cursor_ += 4;
    return true;
}

int NetPacket::ReadBytes(void* dst, int n) {
    if (n <= 0) return 0;
    const int k = n < end_ - cursor_ ? n : end_ - cursor_;
    if (k <= 0) return 0;
    std::memcpy(dst, buffer_ + cursor_, static_cast<size_t>(k));
    cursor_ = static_cast<int16_t>(cursor_ + k);
    return k;
}

void NetPacket::WriteHeader() {
    // Needs a payload start of at least 5; the usual 14 puts the header at 9.
    headerStart_ = static_cast<uint8_t>(payloadStart_ - kHeaderSize);
    uint8_t* h = buffer_ + headerStart_;
    h[0] = type_;
    h[1] = static_cast<uint8_t>(sequence_);
    h[2] = static_cast<uint8_t>(sequence_ >> 8);
    h[3] = partIndex_;
    // The count has seven bits, so 127 is the largest that survives. Three parts with the flag set
    // give 0x83.
    h[4] = static_cast<uint8_t>((partCount_ & 0x7F) | (flag_ != 0 ? 0x80 : 0));
}

bool NetPacket::ReadHeader() {
    // A datagram too short for a header leaves the fields and cursor unchanged.
    if (end_ - headerStart_ < kHeaderSize) return false;
    const uint8_t* h = buffer_ + headerStart_;
    type_ = h[0];
    sequence_ = static_cast<uint16_t>(h[1] | (h[2] << 8));
    partIndex_ = h[3];
    partCount_ = h[4] & 0x7F;
    flag_ = (h[4] & 0x80) != 0 ? 1 : 0;
    payloadStart_ = static_cast<uint8_t>(headerStart_ + kHeaderSize);
    cursor_ = payloadStart_;
    return true;
}

// The end of a chain is -1, which the lookup turns into null.
NetPacket* NetPacket::Next() const { return NetPacketFromIndex(next_); }

bool NetPacket::PlaceReceived(const uint8_t* bytes, int length, int offset) {
    if (length < 0 || offset < 0 || offset + length > Capacity()) return false;
    std::memcpy(buffer_ + offset, bytes, static_cast<size_t>(length));
    // Header and payload start both point at the first byte, so a datagram without this header can
    // be read at once; for a game datagram at offset 3, ReadHeader moves the payload start to 8.
    headerStart_ = static_cast<uint8_t>(offset);
    payloadStart_ = static_cast<uint8_t>(offset);
    cursor_ = static_cast<int16_t>(offset);
    end_ = static_cast<int16_t>(offset + length);
    return true;
}
