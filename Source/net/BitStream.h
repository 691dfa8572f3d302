// Bit-packed message writer and reader over a chain of NetPackets. Values are
// packed least significant bit first into 32-bit words; each full word is
// stored low byte first at the current packet's cursor, and a packet that has
// fewer than four bytes left is closed and followed by a new one. The same
// chain (first, last, count) serves as the transport's queues.
//
// The inline paths move two words at a time through a 64-bit accumulator
// while the packet has eight bytes of room; every other operation first
// brings the stream back to one word in hand (Normalize), so the bytes, the
// packet breaks and the positions are those of a word-at-a-time stream.
//
//   BitStream s; s.SetSmallPackets(true);
//   s.BeginWrite(); s.WriteBits(5, 3); s.WriteBool(true); s.EndWrite();
//   s.BeginRead();  uint32_t v = s.ReadBits(3); bool b = s.ReadBool();
//   s.FreePackets();
//
// Reading past the end of the chain yields zeros. A write that finds its
// packet pool empty marks the stream failed and is dropped (NetSendMessage
// then drops the message). Main thread only.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "Source/net/NetPacket.h"
#include "base/QuantizedFloat.h"

// Words are stored low byte first; the inline paths copy them as they lie in memory.
static_assert(std::endian::native == std::endian::little);

class BitStream {
public:
    struct Mark {
        int32_t packetsBefore;
        int32_t bytes;
        int32_t bitPos;
    };

    BitStream() = default;
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    void SetSmallPackets(bool small) { useSmallPackets_ = small; }
    bool UsesSmallPackets() const { return useSmallPackets_; }

    // Empty chain, no current packet, bit position 0. Packets still held are
    // abandoned, not freed (call FreePackets first).
    void BeginWrite();
    void WriteBits(uint32_t value, int n) {
        if (n > 0 && n <= 32) {
            const uint64_t v = n == 32 ? value : (value & ((1u << n) - 1u));
            // Fast path: the field fits the two words being filled.
            if (bitPos_ + n < 64) {
                accumulator_ |= v << bitPos_;
                bitPos_ += n;
                return;
            }
            // Both words fill up: store them inline while the packet has room for both.
            if (current_ != nullptr && !failed_ && current_->end_ - current_->cursor_ >= 8) {
                const uint64_t words = accumulator_ | (v << bitPos_);
                std::memcpy(current_->Buffer() + current_->cursor_, &words, 8);
                current_->cursor_ = static_cast<int16_t>(current_->cursor_ + 8);
                const int used = 64 - bitPos_;
                bitPos_ = n - used;
                accumulator_ = bitPos_ > 0 ? v >> used : 0u;
                return;
            }
        }
        WriteBitsSpill(value, n);
    }
    void WriteBool(bool b) { WriteBits(b ? 1u : 0u, 1); }
    // Flushes a partly filled word and closes the current packet at its cursor.
    void EndWrite();

    void BeginRead();
    void EndRead() {}
    uint32_t ReadBits(int n) {
        if (n > 0 && n <= 32) {
            const int room = loaded_ - bitPos_;
            // The field lies inside the loaded words.
            if (n <= room) {
                const uint32_t v = static_cast<uint32_t>((accumulator_ >> bitPos_) & ((uint64_t{1} << n) - 1u));
                bitPos_ += n;
                return v;
            }
            // The field ends in the next two words of the same packet.
            if (current_ != nullptr && current_->end_ - current_->cursor_ >= 8) {
                const uint64_t low = room > 0 ? accumulator_ >> bitPos_ : 0u;
                std::memcpy(&accumulator_, current_->Buffer() + current_->cursor_, 8);
                current_->cursor_ = static_cast<int16_t>(current_->cursor_ + 8);
                loaded_ = 64;
                const int rest = n - room;
                const uint64_t high = accumulator_ & ((uint64_t{1} << rest) - 1u);
                bitPos_ = rest;
                return static_cast<uint32_t>(low | (high << room));
            }
        }
        return ReadBitsSpill(n);
    }
    bool ReadBool() { return ReadBits(1) != 0; }

    // n bits over [min, max] (base/QuantizedFloat.h); 32 bits and more, or raw floats on, the float's 32 bits.
    void WriteQuantizedFloat(float value, float min, float max, int n) {
        if (rawFloats_ || n >= 32) {
            WriteBits(std::bit_cast<uint32_t>(value), 32);
            return;
        }
        if (n > 0) WriteBits(QuantizeFloatCode(value, min, max, n), n);
    }
    float ReadQuantizedFloat(float min, float max, int n) {
        if (rawFloats_ || n >= 32) return std::bit_cast<float>(ReadBits(32));
        if (n <= 0) return min;
        return DequantizeFloatCode(ReadBits(n), min, max, n);
    }
    // The value a write and read with the same arguments would give.
    static void QuantizeFloatInPlace(float& value, int n, float min, float max);

    // Byte blocks start at a word boundary (the current word is padded with
    // zero bits / the rest of the current word is skipped).
    void WriteBytes(const void* src, int n) {
        // Inline while the padded words in hand and the block fit the packet.
        const int words = (bitPos_ + 31) >> 5;
        if (n > 0 && !reading_ && current_ != nullptr && !failed_ &&
            current_->end_ - current_->cursor_ >= words * 4 + n) {
            uint8_t* at = current_->Buffer() + current_->cursor_;
            std::memcpy(at, &accumulator_, static_cast<size_t>(words) * 4);
            std::memcpy(at + words * 4, src, static_cast<size_t>(n));
            current_->cursor_ = static_cast<int16_t>(current_->cursor_ + words * 4 + n);
            accumulator_ = 0;
            bitPos_ = 0;
            return;
        }
        WriteBytesSpill(src, n);
    }
    // Bytes read; the rest of dst is zeroed when the chain ends first.
    int ReadBytes(void* dst, int n) {
        // Inline when the block lies in the packet after the word being read (a second
        // word loaded but not begun goes back).
        if (n > 0 && reading_ && bitPos_ > 0 && current_ != nullptr) {
            const int start = current_->cursor_ - (loaded_ == 64 && bitPos_ <= 32 ? 4 : 0);
            if (current_->end_ - start >= n) {
                std::memcpy(dst, current_->Buffer() + start, static_cast<size_t>(n));
                current_->cursor_ = static_cast<int16_t>(start + n);
                accumulator_ = 0;
                bitPos_ = 32;
                loaded_ = 32;
                return n;
            }
        }
        return ReadBytesSpill(dst, n);
    }

    // Chain operations.
    void Attach(NetPacket* packet);
    void PushBack(NetPacket* packet);
    void PushFront(NetPacket* packet);
    // Before at; at the back when at is null.
    void InsertBefore(NetPacket* at, NetPacket* packet);
    NetPacket* PopFront();
    NetPacket* PopBack();
    NetPacket* Front() const;
    NetPacket* Back() const;
    void Remove(NetPacket* packet);
    void FreePackets();
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Payload bytes written so far (closed packets up to their end, the current
    // one up to its cursor); 0 without a current packet.
    int GetWrittenBytes() const {
        // One packet, the current one: no walk of the chain.
        if (current_ != nullptr && count_ == 1 && current_->Index() == first_)
            return (!reading_ && bitPos_ >= 32 ? 4 : 0) + current_->cursor_ - current_->payloadStart_;
        return CountWrittenBytes();
    }
    // GetWrittenBytes in bits, with the bits of the word being filled.
    int GetWrittenBits() const { return GetWrittenBytes() * 8 + (bitPos_ & 31); }
    bool AtEnd() const;
    // A read since BeginRead went past the last word (it read zeros). Unlike
    // AtEnd, the bits of the last word in hand still count as data.
    bool ReadPastEnd() const { return pastEnd_; }
    void SavePosition(Mark& mark) const;
    void RestorePosition(const Mark& mark);

    // A write found its pool empty; the stream's content is incomplete.
    bool Failed() const { return failed_; }
    void ClearFailed() { failed_ = false; }

    static void SetRawFloats(bool on) { rawFloats_ = on; }
    static void ClearRawFloats() { SetRawFloats(false); }
    static bool GetRawFloats() { return rawFloats_; }

private:
    // Keeps the words in hand in registers over a run of fields.
    friend class NetFieldBatch;

    // GetWrittenBytes over the whole chain.
    int CountWrittenBytes() const;
    void WriteBitsSpill(uint32_t value, int n);
    uint32_t ReadBitsSpill(int n);
    void WriteBytesSpill(const void* src, int n);
    int ReadBytesSpill(void* dst, int n);
    // Back to one word in hand: a writer stores a full first word, a reader
    // gives back a second word it has not begun (or drops the first it ended).
    void Normalize();
    // The cursor and bit position a word-at-a-time reader would have.
    int CanonicalReadCursor() const;
    int CanonicalReadBitPos() const;
    void StoreWord(uint32_t word);
    void FlushWord();
    // A new current packet appended to the chain; false when the pool is dry.
    bool NewPacket();
    void LoadWord();

    static inline bool rawFloats_ = false;
    bool useSmallPackets_ = false;
    bool failed_ = false;
    bool reading_ = false;
    bool pastEnd_ = false;
    int32_t first_ = -1;
    int32_t last_ = -1;
    int32_t count_ = 0;
    NetPacket* current_ = nullptr;
    // Writing: the bits in hand (0-63); reading: the bits of the loaded words used.
    int32_t bitPos_ = 0;
    // Reading: the bits loaded into the accumulator (32, or 64 after a two-word load).
    int32_t loaded_ = 32;
    uint64_t accumulator_ = 0;
};
