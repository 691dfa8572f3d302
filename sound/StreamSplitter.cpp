/*
 * Shares each source buffer among several outputs by counting holds on it. GetBuffer pulls a
 * buffer into the slot at write_ and raises the pending count of every output; each output then
 * takes its own oldest one, and the last to do so makes the splitter drop its hold. Flush runs
 * through the same path with pulling turned off.
 */
#include "sound/StreamSplitter.h"

namespace Snd {

StreamSplitter::~StreamSplitter() { SetSlots(nullptr, nullptr, 0, nullptr, 0); }

void StreamSplitter::SetSlots(StreamBuffer** slots, uint16_t* handed, uint16_t slotCount, uint16_t* pending,
                              uint16_t outputCount) {
    if (slots && handed && pending && slotCount != 0 && outputCount != 0) {
        // Flush still works on the old arrays, so they must be valid until this call returns.
        Flush();
        slots_ = slots;
        handed_ = handed;
        slot_count_ = slotCount;
        pending_ = pending;
        outputs_ = outputCount;
        for (uint16_t i = 0; i < slotCount; ++i) {
            slots_[i] = nullptr;
            handed_[i] = 0;
        }
        for (uint16_t o = 0; o < outputCount; ++o) pending_[o] = 0;
        write_ = 0;
        return;
    }
    Flush();
    slots_ = nullptr;
    handed_ = nullptr;
    pending_ = nullptr;
    slot_count_ = 0;
    outputs_ = 0;
    write_ = 0;
}

StreamBuffer* StreamSplitter::GetBuffer(int output) {
    if (!flushing_ && GetRequest() != kNone) ApplyRequest(false);
    if (GetState() == kStop && !flushing_) return nullptr;
    if (output < 0 || output >= outputs_ || slot_count_ == 0) return nullptr;
    if (slots_[write_] == nullptr && !flushing_) {
        if (StreamBuffer* b = GetSourceBuffer()) {
            slots_[write_] = b;
            handed_[write_] = 0;
            write_ = static_cast<uint16_t>((write_ + 1) % slot_count_);
            for (uint16_t o = 0; o < outputs_; ++o)
                if (pending_[o] < slot_count_) ++pending_[o];
        }
    }
    uint16_t& pending = pending_[output];
    if (pending == 0) return nullptr;
    // Steps back from write_ by what this output still has to take: with 4 slots, write_ 1 and 2
    // pending, (1 + 4 - 2) % 4 is slot 3.
    const uint16_t at = static_cast<uint16_t>((write_ + slot_count_ - pending) % slot_count_);
    StreamBuffer* b = slots_[at];
    if (b == nullptr) return nullptr;
    --pending;
    // Counted before the release below, so the buffer keeps a hold for the consumer.
    ++b->count;   // the consumer's hold
    if (++handed_[at] >= outputs_) {
        ReleaseBuffer(b);   // every output has it: the splitter's own hold goes
        slots_[at] = nullptr;
        handed_[at] = 0;
    }
    return b;
}

void StreamSplitter::Flush() {
    // Lets GetBuffer work in the stopped state and keeps it from pulling or applying requests.
    flushing_ = true;
    for (uint16_t o = 0; o < outputs_; ++o)
        while (pending_[o] > 0) {
            if (StreamBuffer* b = GetBuffer(o)) ReleaseBuffer(b);
            else pending_[o] = 0;
        }
    // Drops the splitter's holds on buffers that not every output has taken.
    for (uint16_t i = 0; i < slot_count_; ++i) {
        if (slots_[i]) ReleaseBuffer(slots_[i]);
        slots_[i] = nullptr;
        handed_[i] = 0;
    }
    write_ = 0;
    flushing_ = false;
}

}  // namespace Snd
