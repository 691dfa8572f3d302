#include "sound/SubstreamSplitter.h"

namespace Snd {

bool SubstreamSplitter::SetLayout(uint32_t substreams, uint32_t blockBytes, StreamBuffer* slots, uint16_t* write,
                                  uint16_t* read, uint32_t totalSlots) {
    if (slots_) Flush();
    if (totalSlots > kMaxSlots) totalSlots = kMaxSlots;
    if (substreams < 1 || substreams > kMaxSubstreams || blockBytes == 0 || !slots || !write || !read ||
        totalSlots < substreams) {
        slots_ = nullptr;
        write_ = read_ = nullptr;
        total_ = per_ = substreams_ = block_ = 0;
        return false;
    }
    slots_ = slots;
    write_ = write;
    read_ = read;
    total_ = totalSlots;
    substreams_ = substreams;
    per_ = totalSlots / substreams;
    block_ = blockBytes;
    for (uint32_t i = 0; i < total_; ++i) {
        slots_[i] = StreamBuffer();
        origin_[i] = nullptr;
    }
    for (uint32_t s = 0; s < substreams_; ++s) write_[s] = read_[s] = 0;
    return true;
}

void SubstreamSplitter::Reclaim() {
    for (uint32_t i = 0; i < substreams_ * per_; ++i)
        if (origin_[i] && slots_[i].IsFree()) {
            ReleaseBuffer(origin_[i]);
            origin_[i] = nullptr;
        }
}

bool SubstreamSplitter::AnyWriteSlotHolds() const {
    for (uint32_t s = 0; s < substreams_; ++s) {
        const uint32_t at = s * per_ + write_[s];
        if (!slots_[at].IsFree() || origin_[at]) return true;
    }
    return false;
}

StreamBuffer* SubstreamSplitter::GetBuffer(int substream) {
    if (slots_ == nullptr || substream < 0 || static_cast<uint32_t>(substream) >= substreams_) return nullptr;
    Reclaim();
    switch (GetRequest()) {
    case kPlay:
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetState(kPlay);
        break;
    case kStop:
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetState(kStop);
        break;
    case kPause:
        if (AnyWriteSlotHolds()) {
            transport_ &= static_cast<uint16_t>(~kRequests);
            SetState(kPause);
        } else {
            SetState(kPausingState);
        }
        break;
    default: break;
    }
    const int state = GetState();
    if (state != kPlay && state != kPausingState) return nullptr;
    while (!AnyWriteSlotHolds()) {
        StreamBuffer* from = GetSourceBuffer();
        if (from == nullptr) break;
        const uint32_t group = block_ * substreams_;
        const uint32_t shortfall = from->length < group ? (group - from->length) / substreams_ : 0;
        for (uint32_t i = 0; i < substreams_; ++i) {
            const uint32_t at = i * per_ + write_[i];
            StreamBuffer& slot = slots_[at];
            slot.data = from->data + i * block_;
            slot.length = block_ - shortfall;
            slot.flags = from->flags & (StreamBuffer::kEnd | StreamBuffer::kBoundary);
            slot.position = from->position / static_cast<int32_t>(substreams_);
            slot.release = nullptr;
            slot.count = 0;
            ++from->count;
            origin_[at] = from;
            write_[i] = static_cast<uint16_t>((write_[i] + 1) % per_);
            // A block cut to nothing is handed back at once.
            if (slot.length == 0) {
                ReleaseBuffer(from);
                origin_[at] = nullptr;
            }
        }
        ReleaseBuffer(from);
    }
    if (GetState() != kPlay) return nullptr;
    const uint32_t at = static_cast<uint32_t>(substream) * per_ + read_[substream];
    StreamBuffer& slot = slots_[at];
    if (!slot.IsReady()) return nullptr;
    ++slot.count;
    read_[substream] = static_cast<uint16_t>((read_[substream] + 1) % per_);
    return &slot;
}

void SubstreamSplitter::Flush() {
    if (slots_ == nullptr) return;
    const uint16_t held = transport_;
    for (uint32_t i = 0; i < total_; ++i) {
        while (slots_[i].count > 0) ReleaseBuffer(&slots_[i]);
        slots_[i].length = 0;
        slots_[i].flags = 0;
        if (origin_[i]) ReleaseBuffer(origin_[i]);
        origin_[i] = nullptr;
    }
    for (uint32_t s = 0; s < substreams_; ++s) write_[s] = read_[s] = 0;
    transport_ = held;
}

}  // namespace Snd
