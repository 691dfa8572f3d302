/*
 * Cuts a block of memory into pieces of whole frames and lends them through the producer's ring.
 * SetData works out the frame size and the usable end; Produce then fills the free slots, keeps
 * its place in position_ as a frame number, and applies the pending request last. The pieces point
 * into data_ itself, so that memory must stay valid while a buffer is out.
 */
#include "sound/StreamSourceMemory.h"

namespace Snd {

void StreamSourceMemory::SetData(const StreamFormat& format, const uint8_t* data, uint32_t size,
                                 uint32_t bufferBytes, StreamBuffer* buffers, uint32_t count, bool giveBuffers) {
    format_ = format;
    data_ = data;
    size_ = size;
    if (giveBuffers) SetBuffers(bufferBytes, buffers, count);
    if (data != nullptr) {
        frame_bytes_ = format.BlockBytes();
        if (frame_bytes_ == 0) frame_bytes_ = 1;
        // A partial last frame is cut off: 1001 bytes in 4-byte frames end at 1000.
        end_ = size / frame_bytes_ * frame_bytes_;
    } else {
        end_ = 0;
    }
}

bool StreamSourceMemory::IsDrainedToEnd() const {
    if (looping_ || end_ == 0 || GetState() != kPlay || GetRequest() != kStop) return false;
    // position_ counts frames, so the byte offset is computed in 64 bits to keep it from wrapping.
    const uint64_t at = static_cast<uint64_t>(frame_bytes_) * static_cast<uint32_t>(position_);
    return at >= end_ && CountBusyBuffers() == 0;
}

void StreamSourceMemory::Produce() {
    if (IsFlushing()) return;
    // Whole frames per buffer, at least one.
    const uint32_t piece = Capacity() / frame_bytes_ * frame_bytes_;
    if (data_ == nullptr || piece == 0 || end_ == 0) {
        PostStop();
        ApplyRequest(false);
        return;
    }
    const int request = GetRequest();
    const int state = GetState();
    bool marked = false;
    if (state == kPlay || state == kPausingState || request == kPlay) {
        const uint64_t start = static_cast<uint64_t>(frame_bytes_) * static_cast<uint32_t>(position_);
        // At the end already (its last buffer went out with the end flag): nothing more to lend.
        const bool atEnd = start >= end_ && !(transport_ & kPositionSet);
        if (atEnd && !looping_) marked = true;
        // A looping source, or a newly set position, at or past the end starts again from frame 0.
        uint32_t offset = start < end_ ? static_cast<uint32_t>(start) : 0;
        while (!(atEnd && !looping_)) {
            StreamBuffer* slot = AcquireFreeBuffer();
            if (slot == nullptr) break;
            // With an end at 1000, 4-byte frames and 512-byte buffers, the pieces are 512 and 488
            // bytes, stamped 0 and 128.
            const uint32_t n = end_ - offset < piece ? end_ - offset : piece;
            slot->data = const_cast<uint8_t*>(data_) + offset;
            const int32_t stamp = static_cast<int32_t>(offset / frame_bytes_);
            offset += n;
            bool end = false;
            if (offset >= end_) {
                if (looping_) offset = 0;
                else end = true;
            }
            position_ = static_cast<int32_t>(offset / frame_bytes_);
            // A pending pause or stop lends one more piece, marked as a boundary, and then ends
            // the loop.
            const bool boundary = request == kPause || request == kStop;
            CommitBuffer(slot, n, end, boundary, stamp);
            if (boundary || end) {
                marked = true;
                break;
            }
        }
    }
    transport_ &= static_cast<uint16_t>(~kPositionSet);
    if (request == kPlay) {
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetState(kPlay);
    } else if (request == kPause) {
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetState(kPausingState);
    } else if (request == kStop && (marked || state != kPlay)) {
        transport_ &= static_cast<uint16_t>(~kRequests);
        position_ = 0;
        SetState(kStop);
    }
}

}  // namespace Snd
