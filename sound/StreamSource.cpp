/*
 * Fills a ring of buffers from a file region by asynchronous reads and hands them out in order.
 * GetBuffer takes the slot at read_ and calls ReadNext, which applies requests and jumps and
 * starts one read into the slot at fill_. Completed then gives that slot its length and moves
 * fill_ on; it starts no read itself, so the pulls keep the stream going. Attach comes first,
 * since it creates the lock the other calls wait on.
 */
#include "sound/StreamSource.h"

#include <cstring>
#include <thread>

#include "base/Log.h"

namespace Snd {

StreamSource::~StreamSource() { Close(); }

uint32_t StreamSource::RoundUp(uint32_t n) const {
    if (granularity_ <= 1) return n;
    // With granularity 2048, 5000 becomes 7047 and is cut to 6144. The mask works only for powers
    // of two; other granularities take the division.
    return (flags_ & kPowerOfTwo) ? (n + granularity_ - 1) & ~(granularity_ - 1)
                                  : (n + granularity_ - 1) / granularity_ * granularity_;
}

bool StreamSource::Attach(AsyncFile& file, uint32_t bytesPerRead, uint32_t count, StreamBuffer* buffers,
                          uint32_t granularity) {
    granularity_ = granularity ? granularity : 1;
    flags_ = static_cast<uint8_t>((granularity_ & (granularity_ - 1)) == 0 ? kPowerOfTwo : 0);
    // Buffers of an earlier ring still lent out are forced free.
    for (uint32_t i = 0; i < count_ && buffers_; ++i) buffers_[i].count = 0;
    if (!lock_.IsValid() && !lock_.Create(1, 1)) return false;
    file_.TakeOver(file);
    file_.SetCallback(&StreamSource::OnRead, this);
    // Slots of whole granules: a read rounded up to the granularity never runs past its slot.
    per_read_ = bytesPerRead >= granularity_ ? bytesPerRead / granularity_ * granularity_ : 0;
    // The ring indices are bytes, so the count is capped at 255.
    count_ = static_cast<uint8_t>(count > 255 ? 255 : count);
    buffers_ = buffers;
    for (uint32_t i = 0; i < count_; ++i) {
        buffers_[i].length = 0;
        buffers_[i].count = 0;
        buffers_[i].flags = 0;
    }
    fill_ = read_ = 0;
    failures_ = 0;
    return per_read_ != 0 && count_ != 0 && buffers_ != nullptr;
}

void StreamSource::SetRegion(uint32_t start, uint32_t length, uint32_t trailing) {
    lock_.Wait();
    // Only next_ changes here: a read in flight still works with region_, which ReadNext replaces
    // when it carries out the jump. A trailing part as long as the region or longer counts as 0.
    next_ = Region{start, length, trailing < length ? trailing : 0};
    lock_.Release();
    Seek(0);
}

void StreamSource::Seek(uint32_t offset) {
    uint32_t o = offset < next_.length ? offset : next_.length;
    // Rounding up can put the target past the region's end; ReadNext then finds nothing left to
    // read and treats it as the end.
    o = RoundUp(o);
    lock_.Wait();
    // While playing, the jump waits for the next read that delivers data, so that its buffer can
    // be marked as a boundary. Otherwise the next ReadNext that can start a read takes it.
    if ((flags_ & kStarted) && GetState() != kStop) flags_ |= kJumpAtCompletion;
    else flags_ |= kJumpNow;
    seek_ = o;
    lock_.Release();
}

void StreamSource::SetLooping(bool on) {
    lock_.Wait();
    flags_ = static_cast<uint8_t>(on ? (flags_ | kLooping) : (flags_ & ~kLooping));
    lock_.Release();
}

void StreamSource::ReadNext() {
    if (!file_.IsOpen() || count_ == 0) return;
    const int request = GetRequest();
    if (transport_ & kPositionSet) {
        transport_ &= static_cast<uint16_t>(~kPositionSet);
        // Seek takes the lock itself, so this has to happen before the lock is taken below.
        Seek(static_cast<uint32_t>(position_));
    }
    lock_.Wait();
    // Without a region or seek there is nothing to play, and the request stays pending.
    if (request == kPlay && (flags_ & (kStarted | kJumpNow | kJumpAtCompletion))) {
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetState(kPlay);
    } else if (request == kPause) {
        transport_ &= static_cast<uint16_t>(~kRequests);
        SetStarved(false);
        if ((flags_ & kInFlight) || buffers_[fill_].length > 0) {
            SetState(kPause);
        } else {
            // Nothing is read or on its way yet: this state still lets a read start below, and the
            // request is raised again so that a later call can complete the pause.
            SetState(kPausingState);
            transport_ |= kPauseRequest;
        }
    } else if (request == kStop) {
        transport_ &= static_cast<uint16_t>(~kRequests);
        flags_ &= static_cast<uint8_t>(~kEndReached);
        SetStarved(false);
        SetState(kStop);
        lock_.Release();
        // Drain takes the lock, hence the release above. The flushing test keeps the ReadNext that
        // Drain calls from draining again.
        if (!IsFlushing()) Drain();
        return;
    }
    const int state = GetState();
    if ((state != kPlay && state != kPause && state != kPausingState) || (flags_ & kInFlight) ||
        !buffers_[fill_].IsFree()) {
        lock_.Release();
        return;
    }
    if (flags_ & kJumpNow) {
        region_ = next_;
        file_position_ = region_.start + seek_;
        flags_ = static_cast<uint8_t>((flags_ & ~(kJumpNow | kEndReached)) | kStarted);
    }
    if (flags_ & kEndReached) {
        if (!(flags_ & kLooping)) {
            lock_.Release();
            return;
        }
        file_position_ = region_.start;
        flags_ &= static_cast<uint8_t>(~kEndReached);
    }
    StreamBuffer& slot = buffers_[fill_];
    slot.flags = 0;
    slot.context = 0;
    const uint32_t end = region_.start + region_.length;
    uint32_t size = per_read_;
    // Comparing with the remainder avoids overflow in position plus size. A 20000-byte region in
    // 8192-byte slots gives reads of 8192, 8192 and 3616; a remainder of exactly one slot is also
    // the last read. With 100 trailing bytes, the last slot gets a length of 3516.
    if (file_position_ >= end || size >= end - file_position_) {
        size = file_position_ < end ? end - file_position_ : 0;
        slot.flags = static_cast<uint16_t>(StreamBuffer::kBoundary | ((flags_ & kLooping) ? 0 : StreamBuffer::kEnd));
        slot.context = region_.trailing < size ? region_.trailing : 0;
        flags_ |= kEndReached;
    }
    slot.position = static_cast<int32_t>(file_position_ - region_.start);
    position_ = slot.position;
    requested_ = size;
    flags_ |= kInFlight;
    const uint32_t at = file_position_;
    file_position_ += size;
    uint32_t bytes = RoundUp(size);
    if (bytes > per_read_) bytes = per_read_;
    // The completion takes the lock too, so it is released before the read starts or Completed is
    // called.
    lock_.Release();
    if (size == 0) {
        Completed(true);   // an empty region: its end at once
        return;
    }
    file_.SetPosition(at);
    file_.ReadAsync(slot.data, bytes);
}

void StreamSource::OnRead(AsyncFile*, void* context, bool ok) { static_cast<StreamSource*>(context)->Completed(ok); }

void StreamSource::Completed(bool ok) {
    lock_.Wait();
    if (flags_ & kInFlight) {
        StreamBuffer& slot = buffers_[fill_];
        // A short last read fails at the end of the file with what it needs in place.
        const bool got = ok || file_.GetCount() >= requested_;
        if (got) {
            failures_ = 0;
            slot.length = requested_ - slot.context;
        } else if (++failures_ >= kFailuresEndingRegion) {
            DebugPrint("Snd::StreamSource : a read at %u failed %d times: the region ends\n",
                       region_.start + static_cast<uint32_t>(slot.position), failures_);
            failures_ = 0;
            // What the last try read stays; with nothing read, silence in its place.
            const uint32_t read = file_.GetCount() < requested_ ? file_.GetCount() : requested_;
            if (read == 0) std::memset(slot.data, 0, requested_);
            slot.length = read ? read : requested_;
            slot.flags = StreamBuffer::kEnd | StreamBuffer::kBoundary;
            // Looping goes off too, or ReadNext would wrap to the region's start after the end
            // flag.
            flags_ = static_cast<uint8_t>((flags_ | kEndReached) & ~kLooping);
        } else {
            // The same read again.
            file_position_ = region_.start + static_cast<uint32_t>(slot.position);
            flags_ &= static_cast<uint8_t>(~kEndReached);
            slot.flags = 0;
        }
        // With no data fill_ stays, so a retry goes into the same slot.
        if (slot.length > 0) {
            if (flags_ & kJumpAtCompletion) {
                flags_ = static_cast<uint8_t>((flags_ & ~kJumpAtCompletion) | kJumpNow);
                slot.flags |= StreamBuffer::kBoundary;
            }
            fill_ = static_cast<uint8_t>((fill_ + 1) % count_);
        }
    }
    flags_ &= static_cast<uint8_t>(~kInFlight);
    lock_.Release();
}

StreamBuffer* StreamSource::GetBuffer(int) {
    if (!file_.IsOpen() || count_ == 0) return nullptr;
    // A stopped source lets the pull through when a play request is pending, because the ReadNext
    // below is what applies it.
    if (GetState() == kStop && !IsFlushing() && GetRequest() != kPlay) return nullptr;
    lock_.Wait();
    StreamBuffer* b = &buffers_[read_];
    if (!b->IsReady()) {
        SetStarved(true);
        lock_.Release();
        if (!IsFlushing()) ReadNext();
        return nullptr;
    }
    SetStarved(false);
    // Handing out the last buffer posts the stop, which the ReadNext below then picks up.
    if (b->flags & StreamBuffer::kEnd) PostStop();
    read_ = static_cast<uint8_t>((read_ + 1) % count_);
    b->count = 1;
    lock_.Release();
    if (!IsFlushing()) ReadNext();   // keeps the ring filling
    return b;
}

// Waits until Completed has cleared kInFlight, so it must not run on the thread that delivers
// completions, nor with the lock held.
void StreamSource::Drain() {
    for (;;) {
        lock_.Wait();
        const bool busy = (flags_ & kInFlight) != 0;
        lock_.Release();
        if (!busy) break;
        std::this_thread::yield();
    }
    BeginFlush();
    // The bound is above the 255 slots a ring can have.
    for (int i = 0; i < 256; ++i) {
        lock_.Wait();
        StreamBuffer* b = &buffers_[read_];
        const bool ready = b->IsReady();
        if (ready) {
            read_ = static_cast<uint8_t>((read_ + 1) % count_);
            b->count = 1;
        }
        lock_.Release();
        if (!ready) break;
        ReleaseBuffer(b);
    }
    lock_.Wait();
    // The drained buffers may include the one whose hand-out would have posted the stop, so the
    // stop is posted here. After a stop request or in Close the state is already kStop and this is
    // skipped.
    const bool ended = (flags_ & kEndReached) && GetState() != kStop;
    if (ended) flags_ &= static_cast<uint8_t>(~kEndReached);
    if (flags_ & kJumpAtCompletion) flags_ = static_cast<uint8_t>((flags_ & ~kJumpAtCompletion) | kJumpNow);
    lock_.Release();
    if (ended) {
        PostStop();
        ReadNext();
    }
    EndFlush();
}

void StreamSource::Close() {
    if (!lock_.IsValid()) return;
    // Stopped first, so that Drain starts no further read. The ring's memory must still be valid
    // here, as Drain goes through it; a second Close returns at the lock test.
    SetState(kStop);
    if (count_ && buffers_) Drain();
    file_.Close();
    lock_.Close();
    flags_ = fill_ = read_ = count_ = 0;
    region_ = next_ = Region{};
    per_read_ = requested_ = seek_ = 0;
    buffers_ = nullptr;
}

}  // namespace Snd
