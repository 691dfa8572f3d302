// Datagram buffers of the network transport: two static pools of 256 packets
// each (large: 1012-byte buffers, small: 116-byte buffers), named by a pool
// index 0-511 (small packets are 256-511) and linked into chains by 16-bit
// indices. A packet being written carries its 5-byte datagram header at
// offsets 9-13 and its payload from offset 14; a received game datagram is
// copied in at offset 3 (header 3-7, payload from 8), any other at offset 0.
//
//   NetPacket* p = AllocNetPacket(true);   // small; null only when the pool stays dry
//   p->Reset();                            // every packet is reset before it is written
//   p->WriteU32(0x12345678u);              // low byte first; false past the end
//   FreeNetPacket(p);
//
// Main thread only.
#pragma once

#include <cstdint>

class NetPacket {
public:
    static constexpr int kLargeCount = 256;
    static constexpr int kSmallCount = 256;
    static constexpr int kCount = kLargeCount + kSmallCount;
    static constexpr int kLargeCapacity = 1012;
    static constexpr int kSmallCapacity = 116;
    static constexpr int kHeaderOffset = 9;
    static constexpr int kPayloadOffset = 14;
    static constexpr int kLargePayload = kLargeCapacity - kPayloadOffset;   // 998
    static constexpr int kSmallPayload = kSmallCapacity - kPayloadOffset;   // 102
    static constexpr int kHeaderSize = 5;
    static constexpr int kReceivedGameOffset = 3;

    // Header fields cleared (sequence 0xFFFF), payload start and cursor 14,
    // end 14 + payload size.
    void Reset();
    // end := cursor.
    void Truncate() { end_ = cursor_; }
    // cursor := payload start.
    void Rewind() { cursor_ = payloadStart_; }

    // Single values fail (false, cursor unchanged) when they would pass the end;
    // the block operations move min(n, end - cursor) bytes and return that count.
    bool WriteByte(uint8_t b);
    bool WriteU16(uint16_t v);
    bool WriteU32(uint32_t v);
    int WriteBytes(const void* src, int n);
    bool ReadByte(uint8_t* b);
    bool ReadU16(uint16_t* v);
    bool ReadU32(uint32_t* v);
    int ReadBytes(void* dst, int n);

    // Writes the datagram header in front of the payload: header start :=
    // payload start - 5; type, sequence (low byte first), part index, part
    // count with bit 7 set when the flag is non-zero.
    void WriteHeader();
    // Reads the header at header start into the fields; payload start := the
    // byte after it. False when fewer than 5 bytes lie between header start and end.
    bool ReadHeader();

    NetPacket* Next() const;
    void SetParts(uint16_t sequence, uint8_t partIndex, uint8_t partCount) {
        sequence_ = sequence;
        partIndex_ = partIndex;
        partCount_ = partCount;
    }

    int Index() const { return index_; }
    bool IsSmall() const { return index_ >= kLargeCount; }
    int Capacity() const { return IsSmall() ? kSmallCapacity : kLargeCapacity; }
    uint8_t* Buffer() const { return buffer_; }
    // Bytes from header start to end: the datagram as sent or received.
    int DatagramLength() const { return end_ - headerStart_; }
    // Places a received datagram: copies length bytes at offset (3 for game
    // datagrams, 0 otherwise); false when it does not fit.
    bool PlaceReceived(const uint8_t* bytes, int length, int offset);

    int16_t next_ = -1;
    int16_t prev_ = -1;
    int16_t cursor_ = kPayloadOffset;
    int16_t end_ = kPayloadOffset;
    uint8_t headerStart_ = kHeaderOffset;
    uint8_t payloadStart_ = kPayloadOffset;
    uint16_t sequence_ = 0xFFFF;
    uint8_t type_ = 0;
    uint8_t peer_ = 0;
    uint8_t partIndex_ = 0;
    uint8_t partCount_ = 0;
    uint8_t flag_ = 0;
    // Condition simulator: destination and release or delivery time.
    uint8_t destination_ = 0;
    float releaseTime_ = 0.0f;

private:
    friend void InitNetPacketPools();
    int16_t index_ = 0;
    uint8_t* buffer_ = nullptr;
};

// Links every packet into its pool's free list (the transport reset at every
// level load rebuilds them; whatever was queued anywhere is abandoned).
void InitNetPacketPools();
// The first packet of the pool's free list. An empty list first releases held
// packets (the simulator's and loopback queues, the host's recorded states,
// received packets), then retries once; null when the pool is still empty:
// no packet that a chain still holds is ever handed out twice.
NetPacket* AllocNetPacket(bool small);
// Back to its pool's free list (appended at the back). Null does nothing.
void FreeNetPacket(NetPacket* packet);
// Null for a negative index or one above 511.
NetPacket* NetPacketFromIndex(int index);
// Free packets left in a pool.
int GetFreeNetPacketCount(bool small);
// Allocations that found their pool empty after every release.
uint32_t GetNetPacketShortageCount();
