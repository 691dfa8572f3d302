/*
 * Runs a first-in, first-out queue over slots the caller owns, storing just two wrapping indices
 * and a full bit. Push and Pop move their index before the caller touches the returned slot, so a
 * popped slot must be used before later pushes reach it. A ring in use needs the same capacity on
 * every call.
 */
#include "sound/RingIndex.h"

namespace Snd {
namespace {

bool ValidCapacity(void* slots, uint32_t capacity) {
    return slots != nullptr && capacity != 0 && capacity <= 0xFFFFu;
}

void* SlotAt(size_t slotSize, void* slots, uint32_t index) {
    return static_cast<uint8_t*>(slots) + slotSize * index;
}

}  // namespace

void RingIndex::Reset() {
    write_ = 0;
    read_ = 0;
    flags_ = 0;
}

void* RingIndex::Push(size_t slotSize, void* slots, uint32_t capacity) {
    if (!ValidCapacity(slots, capacity) || IsFull()) return nullptr;
    if (write_ >= capacity || read_ >= capacity) return nullptr;   // capacity changed under us
    void* slot = SlotAt(slotSize, slots, write_);
    uint32_t next = write_ + 1u;
    write_ = static_cast<uint16_t>(next >= capacity ? 0 : next);
    // Equal indices alone read as empty, so a push that catches up with the read index must mark
    // the ring full.
    if (write_ == read_) flags_ |= kFull;
    return slot;
}

void* RingIndex::Pop(size_t slotSize, void* slots, uint32_t capacity) {
    if (!ValidCapacity(slots, capacity) || IsEmpty()) return nullptr;
    if (read_ >= capacity) return nullptr;
    void* slot = SlotAt(slotSize, slots, read_);
    uint32_t next = read_ + 1u;
    read_ = static_cast<uint16_t>(next >= capacity ? 0 : next);
    flags_ &= static_cast<uint8_t>(~kFull);
    return slot;
}

void RingIndex::Drain(size_t slotSize, void* slots, uint32_t capacity, DrainCallback callback,
                      void* argument) {
    if (callback == nullptr) {
        Reset();
        return;
    }
    while (!IsEmpty()) {
        void* slot = Peek(slotSize, slots, capacity, 0);
        if (slot == nullptr || !callback(slot, argument)) return;
        // Removed only after the callback returns, so the slot cannot be handed out by a push
        // meanwhile.
        Pop(slotSize, slots, capacity);
    }
}

uint32_t RingIndex::Count(uint32_t capacity) const {
    if (IsFull()) return capacity;
    if (write_ >= read_) return uint32_t(write_) - read_;
    // Wrapped case: capacity 8, write 2 and read 6 give 2 + 8 - 6 = 4.
    return uint32_t(write_) + capacity - read_;
}

void* RingIndex::Peek(size_t slotSize, void* slots, uint32_t capacity, uint32_t offset) const {
    if (!ValidCapacity(slots, capacity) || offset >= capacity || read_ >= capacity) return nullptr;
    uint32_t index = uint32_t(read_) + offset;
    if (index >= capacity) index -= capacity;
    return SlotAt(slotSize, slots, index);
}

}  // namespace Snd
