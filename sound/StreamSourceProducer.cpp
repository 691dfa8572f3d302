/*
 * Hands buffers from a producer to a consumer through a ring kept in caller memory. The producer
 * takes the slot at write_ with AcquireFreeBuffer, fills it and publishes it with CommitBuffer;
 * GetBuffer lends the slots out in the same order from read_. The N-output and N-input classes
 * forward by index to arrays of producers or sources, which they don't own.
 */
#include "sound/StreamNode.h"

namespace Snd {

StreamSourceProducer::~StreamSourceProducer() { Drain(); }

void StreamSourceProducer::SetBuffers(uint32_t capacity, StreamBuffer* buffers, uint32_t count) {
    if (capacity == 0 || buffers == nullptr || count == 0) {
        buffers_ = nullptr;
        count_ = 0;
        capacity_ = 0;
        return;
    }
    buffers_ = buffers;
    count_ = count;
    capacity_ = capacity;
    // The ring indices are not reset, which is why they are reduced by count_ at each use: index 5
    // in a ring of 4 means slot 1.
    for (uint32_t i = 0; i < count; ++i) buffers[i].length = 0;
}

StreamBuffer* StreamSourceProducer::AcquireFreeBuffer() {
    if (count_ == 0) return nullptr;
    StreamBuffer* b = &buffers_[write_ % count_];
    // Only the slot next in turn is offered, even if another is free, so that buffers keep their
    // order.
    return b->IsFree() ? b : nullptr;
}

void StreamSourceProducer::CommitBuffer(StreamBuffer* buffer, uint32_t length, bool end, bool boundary,
                                        int32_t position) {
    buffer->length = length;
    buffer->position = position;
    buffer->flags = static_cast<uint16_t>((buffer->flags & ~(StreamBuffer::kEnd | StreamBuffer::kBoundary)) |
                                          (end ? StreamBuffer::kEnd : 0) | (boundary ? StreamBuffer::kBoundary : 0));
    // write_ moves on whichever buffer was passed, so it must be the one AcquireFreeBuffer just
    // gave.
    if (count_ != 0) write_ = (write_ + 1) % count_;
}

StreamBuffer* StreamSourceProducer::GetBuffer(int) {
    if (count_ == 0) return nullptr;
    StreamBuffer* b = &buffers_[read_ % count_];
    if (!b->IsReady()) return nullptr;
    b->count = 1;
    read_ = (read_ + 1) % count_;
    return b;
}

uint32_t StreamSourceProducer::CountBusyBuffers() const {
    uint32_t n = 0;
    // Counts slots filled but not yet taken as well as those lent out.
    for (uint32_t i = 0; i < count_; ++i)
        if (buffers_[i].length > 0 || buffers_[i].count > 0) ++n;
    return n;
}

// The qualified call bypasses overrides of GetBuffer, which could produce new buffers while the
// ring is being emptied.
void StreamSourceProducer::Drain() {
    while (StreamBuffer* b = StreamSourceProducer::GetBuffer(0)) ReleaseBuffer(b);
}

StreamBuffer* StreamSourceNProducer::GetBuffer(int output) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (output < 0 || static_cast<uint32_t>(output) >= count_) return nullptr;
    return outputs_[output].GetBuffer(output);
}

void StreamSourceNProducer::SetOutputs(StreamSourceProducer* outputs, uint32_t count) {
    // Pointer and count are cleared together, so testing an index against the count is enough
    // elsewhere.
    outputs_ = (outputs && count) ? outputs : nullptr;
    count_ = (outputs && count) ? count : 0;
}

StreamBuffer* StreamSourceNProducer::AcquireFreeBuffer(uint32_t output) {
    return output < count_ ? outputs_[output].AcquireFreeBuffer() : nullptr;
}

void StreamSourceNProducer::CommitBuffer(uint32_t output, StreamBuffer* buffer, uint32_t length, bool end,
                                         bool boundary, int32_t position) {
    if (output < count_) outputs_[output].CommitBuffer(buffer, length, end, boundary, position);
}

void StreamNodeSinkNInput::Init(Slot* slots, uint32_t count) {
    slots_ = (slots && count) ? slots : nullptr;
    slot_count_ = (slots && count) ? count : 0;
    for (uint32_t i = 0; i < slot_count_; ++i) slots_[i] = Slot{};
}

// A null source disconnects the slot: GetInputBuffer then gives null for it.
void StreamNodeSinkNInput::SetInput(StreamNodeSource* source, int output, uint32_t slot) {
    if (slot >= slot_count_) return;
    slots_[slot].source = source;
    slots_[slot].output = output;
}

StreamNodeSource* StreamNodeSinkNInput::GetInputSource(uint32_t slot) const {
    return slot < slot_count_ ? slots_[slot].source : nullptr;
}

StreamBuffer* StreamNodeSinkNInput::GetInputBuffer(uint32_t slot) const {
    if (slot >= slot_count_ || slots_[slot].source == nullptr) return nullptr;
    return slots_[slot].source->GetBuffer(slots_[slot].output);
}

}  // namespace Snd
