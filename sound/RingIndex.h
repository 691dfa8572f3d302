// Ring index: the read and write indices of a queue of fixed slots that the
// caller owns (slot size and count are passed to every call).
//
//   Packet slots[16]; Snd::RingIndex ring;             // reset by construction
//   if (void* s = ring.Push(sizeof(Packet), slots, 16)) Fill(*static_cast<Packet*>(s));
//   while (void* s = ring.Pop(sizeof(Packet), slots, 16)) Send(*static_cast<Packet*>(s));
//
// A full ring holds `capacity` slots (the full bit tells full from empty).
// Capacities above 65535 are refused. One producer and one consumer on one
// thread, or under the caller's lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Snd {

class RingIndex {
public:
    // Returns false to stop draining; the slot handed over then stays queued.
    using DrainCallback = bool (*)(void* slot, void* argument);

    RingIndex() { Reset(); }

    void Reset();
    // The slot at the write index (advanced), or null while full.
    void* Push(size_t slotSize, void* slots, uint32_t capacity);
    // The oldest slot (removed), or null while empty.
    void* Pop(size_t slotSize, void* slots, uint32_t capacity);
    // Hands the filled slots, oldest first, to `callback`, removing each one
    // it accepts, until it returns false or the ring is empty. Without a
    // callback the ring is emptied at once.
    void Drain(size_t slotSize, void* slots, uint32_t capacity, DrainCallback callback, void* argument);
    uint32_t Count(uint32_t capacity) const;
    bool IsEmpty() const { return !IsFull() && write_ == read_; }
    bool IsFull() const { return (flags_ & kFull) != 0; }
    // The slot `offset` places after the oldest; null when offset >= capacity.
    void* Peek(size_t slotSize, void* slots, uint32_t capacity, uint32_t offset) const;

    uint16_t WriteIndex() const { return write_; }
    uint16_t ReadIndex() const { return read_; }

private:
    static constexpr uint8_t kFull = 0x01;

    uint16_t write_;
    uint16_t read_;
    uint8_t flags_;
};

}  // namespace Snd
