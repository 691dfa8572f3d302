/*
 * Queues one player's voice blocks in a fixed ring and keeps a copy of the last non-empty one to
 * push again.
 */
#include "Source/net/VoiceSourceQueue.h"

#include <cstring>

bool VoiceSourceQueue::Push(const uint8_t* block, int length, bool last) {
    if (length < 0 || length > kBlockBytes || (length > 0 && block == nullptr)) return false;
    void* at = ring_.Push(sizeof(Slot), slots_, kSlots);
    if (at == nullptr) {
        // Overflow discards the queued blocks too and clears the started and ended flags.
        Flush();
        return false;
    }
    Slot* s = static_cast<Slot*>(at);
    if (length > 0) std::memcpy(s->bytes, block, static_cast<size_t>(length));
    s->length = length;
    s->last = last;
    // A bare end marker leaves the stored copy alone, so RepeatLast still has a block.
    if (length > 0) {
        std::memcpy(last_, block, static_cast<size_t>(length));
        lastLength_ = length;
    }
    if (last) ended = true;
    return true;
}

bool VoiceSourceQueue::RepeatLast() {
    if (lastLength_ <= 0) return false;
    // Push copies its input into last_, and memcpy needs source and destination not to overlap.
    uint8_t copy[kBlockBytes];
    std::memcpy(copy, last_, static_cast<size_t>(lastLength_));
    return Push(copy, lastLength_, false);
}

const VoiceSourceQueue::Slot* VoiceSourceQueue::Front() {
    if (Count() == 0) return nullptr;
    return static_cast<const Slot*>(ring_.Peek(sizeof(Slot), slots_, kSlots, 0));
}

void VoiceSourceQueue::Pop() { ring_.Pop(sizeof(Slot), slots_, kSlots); }

void VoiceSourceQueue::Flush() {
    ring_.Reset();
    started_ = false;
    ended = false;
}
