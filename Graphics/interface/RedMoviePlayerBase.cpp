/*
 * Streams a movie's segments from disk to a decoder and tracks the decoded frames until the
 * display gives them back. Repeated StreamStep calls issue one read at a time and poll the flags
 * that OnReadDone sets on the file thread; ReadStream then takes the bytes out. Two ring views
 * share one buffer: during a switch ringB_ receives the new segment while the decoder finishes the
 * old one from ringA_, and CommitSwitch merges them. Frames move by index through a free stack, a
 * ready ring and held marks. Open must succeed before segments are queued or frames created.
 */
#include "Graphics/interface/RedMoviePlayerBase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Graphics/interface/MovieSegmentTable.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "sound/FilePlatform.h"

namespace {

KtlList<RedMoviePlayerBase> s_players;
uint32_t s_nextSerial = 1;

bool ReadFileAt(void* user, uint64_t offset, void* out, uint32_t n) {
    auto* f = static_cast<Snd::FilePlatform*>(user);
    if (offset + n > f->GetSize()) return false;
    f->SeekTo(static_cast<uint32_t>(offset));
    return f->Read(out, n) == n;
}

// With 2,048-byte sectors, 5,000 bytes become 6,144; an exact multiple stays as it is.
uint32_t RoundUp(uint32_t n, uint32_t unit) { return unit == 0 ? n : (n + unit - 1) / unit * unit; }

}  // namespace

RedMoviePlayerBase::RedMoviePlayerBase(uint32_t sectorSize)
    : sectorSize_(sectorSize == 0 ? 2048 : sectorSize), serial_(s_nextSerial++) {
    // The list node and the file callback both keep this address, so a player must stay where it
    // was built.
    s_players.InsertTail(&playerLink_, this);
    asyncFile_.SetCallback(&RedMoviePlayerBase::OnReadDone, this);
}

RedMoviePlayerBase::~RedMoviePlayerBase() {
    Close();
    s_players.Remove(&playerLink_);
}

uint32_t RedMoviePlayerBase::PlayerCount() { return s_players.Count(); }

void RedMoviePlayerBase::DropIn(const void* begin, const void* end) {
    for (KtlList<RedMoviePlayerBase>::Iterator it(s_players); it.Get() != nullptr;) {
        RedMoviePlayerBase* p = it.Get();
        // The iterator moves on first, because unlinking the node it stands on would lose the way
        // to the next one.
        it.Next();
        if (LiesInSpan(p, begin, end)) s_players.Remove(&p->playerLink_);
    }
    MovieSegmentTable::DropIn(begin, end);
}

// Each frame takes a pointer and three 32-bit entries: three frames need 48 bytes with 4-byte
// pointers and 60 with 8-byte ones.
uint32_t RedMoviePlayerBase::FrameTableBytes(uint32_t frames) {
    return frames * static_cast<uint32_t>(sizeof(void*) + 3 * sizeof(uint32_t));
}

// Runs on the file thread and touches nothing but the two atomics. The result is stored before the
// release store of readDone_, so once the acquire load in ReadCompleted sees true, readOk_ belongs
// to the same read.
void RedMoviePlayerBase::OnReadDone(Snd::AsyncFile*, void* context, bool success) {
    auto* self = static_cast<RedMoviePlayerBase*>(context);
    self->readOk_.store(success, std::memory_order_relaxed);
    self->readDone_.store(true, std::memory_order_release);
}

// The frame table and the ring stay the caller's memory and are used until Close. A refused call
// leaves the player closed, whatever was open before, with the reason in error_.
bool RedMoviePlayerBase::Open(const char* path, void* frameTable, uint32_t frameCount, int heap, uint8_t* ring,
                              uint32_t ringSize, uint32_t readUnit, uint8_t fileFlags) {
    Close();
    error_[0] = 0;
    auto fail = [&](const char* why) {
        std::snprintf(error_, sizeof error_, "%s", why);
        SK_LOG(LOG_WARNING, "Movie '%s' not opened: %s", path != nullptr ? path : "", why);
        return false;
    };
    if (path == nullptr || path[0] == 0) return fail("no file name");
    if (frameTable == nullptr || frameCount == 0 || frameCount > kMaxFrames) return fail("no frame table");
    // With read units of 131,072 bytes the smallest ring accepted is 262,144, so one unit can fill
    // while the decoder empties the other.
    if (ring == nullptr || readUnit == 0 || readUnit % sectorSize_ != 0 || ringSize < 2 * readUnit ||
        ringSize % readUnit != 0)
        return fail("the ring is not whole read units of whole sectors");
    Snd::FilePlatform file;
    if (!file.Open(path, Snd::FilePlatform::kRead | Snd::FilePlatform::kDirect, 0, 1, 1))
        return fail("the file cannot be opened");
    char why[96] = {};
    segmentTable_ = MovieSegmentTable::Load(&ReadFileAt, &file, file.GetSize(), heap, why, sizeof why);
    file.Close();
    if (segmentTable_ == nullptr) return fail(why);
    readDone_.store(false);
    if (!asyncFile_.OpenAsync(path, Snd::FilePlatform::kRead | Snd::FilePlatform::kDirect | fileFlags, 0, 1, 1)) {
        MovieSegmentTable::Drop(segmentTable_);
        segmentTable_ = nullptr;
        return fail("the file cannot be opened for streaming");
    }
    readDone_.store(false);
    heap_ = heap;
    frameCount_ = frameCount;
    auto* bytes = static_cast<uint8_t*>(frameTable);
    // For three frames with 4-byte pointers the objects start at byte 0, the free stack at 12, the
    // ready ring at 24 and the held marks at 36.
    frames_ = reinterpret_cast<void**>(bytes);
    freeStack_ = reinterpret_cast<uint32_t*>(bytes + sizeof(void*) * frameCount);
    readyRing_ = freeStack_ + frameCount;
    heldMarks_ = readyRing_ + frameCount;
    ClearFrameTable();
    ringA_.Reset(ring, ringSize);
    ringB_.Reset(ring, ringSize);
    activeRing_ = &ringA_;
    skipPending_ = 0;
    readUnit_ = readUnit;
    currentSegment_ = 0;
    filePosition_ = 0;
    requests_.Reset();
    // A loop set while the player was closed survives Open; one set on an open player went with
    // the Close above. kSeekPending makes StreamStep begin at the start of segment 0.
    streamFlags_ = (streamFlags_ & kLoop) | kSeekPending;
    playState_ = kStopped;
    command_ = kNoCommand;
    return true;
}

// Forgets the frame pointers without releasing the frames. Close also runs from the base
// destructor, where the derived ReleaseFrame can no longer be called, so ReleaseFrames has to come
// before it.
void RedMoviePlayerBase::ClearFrameTable() {
    for (uint32_t i = 0; i < frameCount_; ++i) {
        frames_[i] = nullptr;
        freeStack_[i] = 0;
        readyRing_[i] = 0;
        heldMarks_[i] = 0;
    }
    freeCount_ = 0;
    readyHead_ = 0;
    readyCount_ = 0;
    heldCount_ = 0;
    staleFrames_ = 0;
}

void RedMoviePlayerBase::Close() {
    if (segmentTable_ == nullptr) return;
    CommitSwitch();
    // Comes before the file and the frame table go: it ends the read into the ring and puts ready
    // frames back through the table.
    Flush();
    MovieSegmentTable::Drop(segmentTable_);
    segmentTable_ = nullptr;
    asyncFile_.Close();
    ringA_.Reset(nullptr, 0);
    ringB_.Reset(nullptr, 0);
    activeRing_ = &ringA_;
    skipPending_ = 0;
    if (frames_ != nullptr) ClearFrameTable();
    frames_ = nullptr;
    freeStack_ = readyRing_ = heldMarks_ = nullptr;
    frameCount_ = 0;
    requests_.Reset();
    streamFlags_ = 0;
    currentSegment_ = -1;
    playState_ = kStopped;
    command_ = kStop;
}

bool RedMoviePlayerBase::QueueSegment(uint32_t segmentId, bool wait) {
    if (segmentTable_ == nullptr) return false;
    const int index = segmentTable_->IndexOf(segmentId);
    if (index < 0) return false;
    auto* slot = static_cast<Request*>(requests_.Push(sizeof(Request), requestSlots_, kRequestSlots));
    if (slot == nullptr) return false;
    slot->segment = static_cast<uint32_t>(index);
    slot->wait = wait ? 1 : 0;
    return true;
}

void RedMoviePlayerBase::SetLoop(bool on) {
    if (on) streamFlags_ |= kLoop;
    else streamFlags_ &= ~kLoop;
}

void RedMoviePlayerBase::RequestStop() {
    command_ = kStop;
    requests_.Reset();
}

void RedMoviePlayerBase::SendEvent(int event) {
    if (eventCallback_ != nullptr) eventCallback_(this, event, eventUser_);
}

// filePosition_ moves on when a read is issued, so bytes in flight no longer count. A segment of
// 10,000 bytes at offset 4,096 has 5,904 left at position 8,192.
uint32_t RedMoviePlayerBase::SegmentBytesLeft() const {
    if (segmentTable_ == nullptr || currentSegment_ < 0) return 0;
    const MovieSegment& s = segmentTable_->segments[currentSegment_];
    const uint64_t end = uint64_t(s.offset) + s.size;
    return filePosition_ >= end ? 0 : static_cast<uint32_t>(end - filePosition_);
}

uint32_t RedMoviePlayerBase::Available() const {
    // While a switch is under way the decoder reads the old segment's bytes.
    return ringA_.fill;
}

// During a switch ringB_ started as a copy of ringA_, so each old byte consumed must leave both
// views, or its space would stay closed to the new segment.
uint32_t RedMoviePlayerBase::ReadStream(void* out, uint32_t length, bool consume) {
    const uint32_t n = ringA_.Read(out, length, consume);
    if (consume && activeRing_ == &ringB_) {
        const uint32_t skipped = std::min(n, skipPending_);
        skipPending_ -= skipped;
        ringB_.Consume(skipped);
    }
    return n;
}

// Both tests come before any change, so a refused switch can be tried again later. The padding
// puts the new segment on a read unit boundary: with units of 8,192, 5,000 old bytes from the
// ring's start need 3,192 more, skipPending_ becomes 8,192, and 3,192 remain for CommitSwitch once
// the decoder has used the old bytes.
bool RedMoviePlayerBase::PrepareSwitch() {
    if (activeRing_ != &ringA_) return false;
    const uint32_t pad = ringA_.PaddingTo(readUnit_);
    if (ringA_.AlignedFree(readUnit_) < readUnit_) return false;
    ringB_ = ringA_;
    ringB_.Produce(pad);
    skipPending_ = ringB_.fill;
    activeRing_ = &ringB_;
    return true;
}

// Ends the old segment for the decoder: its unread bytes and the padding are dropped. Clearing
// kEndReported allows the next segment's end to be reported.
void RedMoviePlayerBase::CommitSwitch() {
    if (activeRing_ == &ringB_) {
        ringB_.Consume(skipPending_);
        skipPending_ = 0;
        ringA_ = ringB_;
        activeRing_ = &ringA_;
    }
    streamFlags_ &= ~(kSwitchAtEnd | kSwitchEarly | kEndReported);
}

void RedMoviePlayerBase::AcknowledgeRead() {
    streamFlags_ &= ~kReadInFlight;
    bytesInFlight_ = 0;
    readDone_.store(false, std::memory_order_relaxed);
}

// Can block the caller for about kFlushWaitMs. The data of the pending read is discarded, and
// filePosition_ is left to the caller to set. Ready frames are popped before they are returned,
// since ReturnFrame refuses a frame still in the ready ring.
void RedMoviePlayerBase::Flush() {
    if (streamFlags_ & kReadInFlight) {
        for (uint32_t i = 0; i < kFlushWaitMs && !ReadCompleted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The file thread lets go of the ring before it is reused or freed.
        if (!ReadCompleted()) asyncFile_.CancelRequest();
        AcknowledgeRead();
    }
    CommitSwitch();
    ringA_.Empty();
    ringB_.Empty();
    skipPending_ = 0;
    streamFlags_ &= ~kWaiting;
    while (readyCount_ > 0) ReturnFrame(PopReadyFrame());
}

const RedMoviePlayerBase::Request* RedMoviePlayerBase::OldestRequest() const {
    if (requests_.IsEmpty()) return nullptr;
    return static_cast<const Request*>(requests_.Peek(sizeof(Request), const_cast<Request*>(requestSlots_), kRequestSlots, 0));
}

// A call that takes in a finished read leaves the next read to the following call. Further passes
// are made only when the event callback has queued a segment.
void RedMoviePlayerBase::StreamStep() {
    if (segmentTable_ == nullptr) return;
    for (int pass = 0; pass < 4; ++pass) {
        bool again = false;
        if (playState_ == kStopped) {
            // Set again on each stopped step, so that playback resumes from the first byte of the
            // current segment.
            streamFlags_ |= kSeekPending;
            streamFlags_ &= ~kWaiting;
            if ((streamFlags_ & kReadInFlight) && ReadCompleted()) AcknowledgeRead();
        } else if (streamFlags_ & kReadInFlight) {
            if (ReadCompleted()) {
                const bool ok = readOk_.load(std::memory_order_relaxed);
                // bytesInFlight_ excludes the bytes read merely to fill the last sector, so they
                // do not reach the decoder. A read overtaken by a seek is not produced at all.
                if (ok && !(streamFlags_ & kSeekPending)) activeRing_->Produce(bytesInFlight_);
                if (!ok && !(streamFlags_ & kSeekPending)) {
                    // The rest of the segment cannot be read: its end comes now.
                    SK_LOG(LOG_WARNING, "Movie read of %u bytes at %u failed", bytesInFlight_,
                           filePosition_ - bytesInFlight_);
                    // The failed read belongs to currentSegment_, because a switch is prepared
                    // only while no read is in flight.
                    const MovieSegment& seg = segmentTable_->segments[currentSegment_];
                    filePosition_ = seg.offset + seg.size;
                }
                AcknowledgeRead();
            }
        } else if (!(streamFlags_ & kSeekPending)) {
            uint32_t c = activeRing_->ContiguousFree();
            uint32_t d = SegmentBytesLeft();
            const Request* r = OldestRequest();
            if (d == 0 || (r != nullptr && r->wait == 0)) {
                // This branch runs on every step until the switch, so the flag keeps the event to
                // one for each segment.
                if (!(streamFlags_ & kEndReported)) {
                    streamFlags_ |= kEndReported;
                    const uint32_t before = GetQueuedRequests();
                    SendEvent(kEventSegmentEnd);
                    // The callback may have closed the player, which leaves no table to go on
                    // with.
                    if (segmentTable_ == nullptr) return;
                    if (GetQueuedRequests() > before) {
                        again = true;
                        continue;
                    }
                }
                r = OldestRequest();
                const bool follows = r != nullptr || (streamFlags_ & kLoop);
                // One switch is prepared at a time; later requests stay queued until CommitSwitch.
                // A queued request goes before the loop, and it is popped only after PrepareSwitch
                // succeeds, so a full ring does not lose it.
                if (follows && !IsSwitchPrepared()) {
                    if (!PrepareSwitch()) return;
                    int next = currentSegment_;
                    if (r != nullptr) {
                        next = static_cast<int>(r->segment);
                        requests_.Pop(sizeof(Request), requestSlots_, kRequestSlots);
                    }
                    streamFlags_ |= d > 0 ? kSwitchEarly : kSwitchAtEnd;
                    currentSegment_ = next;
                    filePosition_ = segmentTable_->segments[next].offset;
                    c = activeRing_->ContiguousFree();
                    d = SegmentBytesLeft();
                }
            }
            const uint32_t n = std::min(std::min(readUnit_, d), c);
            const uint32_t rounded = RoundUp(n, sectorSize_);
            // If ring space rather than the segment's end cuts the read short, it waits for the
            // decoder to free more. A final 5,000 bytes are read as 6,144 with 2,048-byte sectors,
            // and all 6,144 must fit.
            if ((n < readUnit_ && d > n) || rounded == 0 || rounded > c) {
                streamFlags_ |= kWaiting;
            } else {
                streamFlags_ &= ~kWaiting;
                // Cleared before ReadAsync, since the file thread may finish the read before that
                // call returns.
                readDone_.store(false, std::memory_order_relaxed);
                streamFlags_ |= kReadInFlight;
                bytesInFlight_ = n;
                asyncFile_.SetPosition(filePosition_);
                filePosition_ += n;
                // Whole sectors, never past the end of the file.
                const uint64_t fileSize = asyncFile_.GetSize();
                uint32_t size = rounded;
                // In a file of 100,000 bytes, a read of 1,600 at 98,304 rounds to 2,048 and would
                // pass the end, so 1,696 are requested.
                if (uint64_t(asyncFile_.GetPosition()) + size > fileSize)
                    size = static_cast<uint32_t>(std::max<uint64_t>(fileSize - asyncFile_.GetPosition(), n));
                asyncFile_.ReadAsync(activeRing_->WritePointer(), size);
            }
        }
        // The seek waits until no read is in flight, so the Flush here does not block on the disk.
        if ((streamFlags_ & kSeekPending) && !(streamFlags_ & kReadInFlight)) {
            const uint32_t start = segmentTable_->segments[currentSegment_].offset;
            if (filePosition_ != start) {
                filePosition_ = start;
                Flush();
            }
            streamFlags_ &= ~kSeekPending;
        }
        if (!again) break;
    }
}

// Fills empty slots only: after a failure the frames already made stay, and another call continues
// with the rest.
bool RedMoviePlayerBase::CreateFrames(uint32_t width, uint32_t height, uint32_t depth, uint32_t flags) {
    if (frames_ == nullptr) return false;
    frameWidth_ = width;
    frameHeight_ = height;
    frameDepth_ = depth;
    frameFlags_ = flags;
    for (uint32_t i = 0; i < frameCount_; ++i) {
        if (frames_[i] != nullptr) continue;
        uint32_t name = 0;
        if (flags & 1) {
            char text[64];
            // The line break is part of the hashed text, so removing it would change the names.
            std::snprintf(text, sizeof text, "RedMoviePlayer_0x%08x_0x%08x\n", serial_, i);
            name = HashName(text);
        }
        frames_[i] = CreateFrame(name, width, height, depth, i, flags);
        if (frames_[i] == nullptr) return false;
        freeStack_[freeCount_++] = i;
        heldMarks_[i] = 0;
    }
    return true;
}

void RedMoviePlayerBase::ReleaseFrames(bool force, uint32_t flags) {
    if (frames_ == nullptr) return;
    heldCount_ = 0;
    staleFrames_ = 0;
    for (uint32_t i = 0; i < frameCount_; ++i) {
        if (frames_[i] == nullptr) continue;
        // Frames in the ready ring carry a held mark too, so Flush comes first if they are to be
        // released as well.
        if (heldMarks_[i] && !force) {
            ++heldCount_;   // the display still shows it: released once returned
            staleFrames_ |= 1u << i;
            continue;
        }
        ReleaseFrame(frames_[i], i, flags);
        frames_[i] = nullptr;
        heldMarks_[i] = 0;
    }
    // Only the frames kept stay on the free stack (none: they are all held).
    freeCount_ = 0;
    readyCount_ = 0;
    readyHead_ = 0;
}

// Called again until it returns true. If frame 1 of three was held at the release, heldCount_ is 1
// and staleFrames_ is 2; once that frame is returned it is released here and all three are made
// anew. With nothing held over it makes no frames.
bool RedMoviePlayerBase::RecreateFrames() {
    if (frames_ == nullptr || heldCount_ == 0) return true;
    for (uint32_t i = 0; i < frameCount_; ++i) {
        if (!(staleFrames_ & (1u << i)) || frames_[i] == nullptr || heldMarks_[i]) continue;
        // Kept at the release and returned since: it was made for the old segment.
        staleFrames_ &= ~(1u << i);
        // The returned frame's index has to leave the free stack, or TopFreeFrame would offer an
        // empty slot. The last entry fills the gap, as the order does not matter.
        for (uint32_t k = 0; k < freeCount_; ++k) {
            if (freeStack_[k] != i) continue;
            freeStack_[k] = freeStack_[--freeCount_];
            break;
        }
        ReleaseFrame(frames_[i], i, frameFlags_);
        frames_[i] = nullptr;
        --heldCount_;
    }
    if (heldCount_ > 0) return false;
    return CreateFrames(frameWidth_, frameHeight_, frameDepth_, frameFlags_);
}

int RedMoviePlayerBase::FrameIndex(const void* frame) const {
    if (frame == nullptr || frames_ == nullptr) return -1;
    for (uint32_t i = 0; i < frameCount_; ++i)
        if (frames_[i] == frame) return static_cast<int>(i);
    return -1;
}

// Only looks at the top. CommitFrame takes whatever is on top at that time, so no ReturnFrame may
// come between the two calls.
void* RedMoviePlayerBase::TopFreeFrame() const {
    if (freeCount_ == 0 || readyCount_ >= frameCount_) return nullptr;
    return frames_[freeStack_[freeCount_ - 1]];
}

bool RedMoviePlayerBase::CommitFrame() {
    if (freeCount_ == 0 || readyCount_ >= frameCount_) return false;
    const uint32_t index = freeStack_[--freeCount_];
    readyRing_[(readyHead_ + readyCount_) % frameCount_] = index;
    ++readyCount_;
    // The mark lasts from here until ReturnFrame, covering both the wait in the ready ring and the
    // time on screen.
    heldMarks_[index] = 1;
    return true;
}

void* RedMoviePlayerBase::PopReadyFrame() {
    if (readyCount_ == 0) return nullptr;
    const uint32_t index = readyRing_[readyHead_];
    readyHead_ = (readyHead_ + 1) % frameCount_;
    --readyCount_;
    return frames_[index];
}

void RedMoviePlayerBase::ReturnFrame(void* frame) {
    const int index = FrameIndex(frame);
    // A second return of the same frame stops here; its index twice on the free stack would give
    // one frame to two pictures.
    if (index < 0 || !heldMarks_[index] || freeCount_ >= frameCount_) return;
    // A frame still in the ready ring is not returned: it has not been shown.
    for (uint32_t k = 0; k < readyCount_; ++k)
        if (readyRing_[(readyHead_ + k) % frameCount_] == uint32_t(index)) return;
    heldMarks_[index] = 0;
    freeStack_[freeCount_++] = static_cast<uint32_t>(index);
}

bool RedMoviePlayerBase::IsFrameHeld(const void* frame) const {
    const int index = FrameIndex(frame);
    return index >= 0 && heldMarks_[index] != 0;
}
