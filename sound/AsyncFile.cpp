/*
 * Opens a sound file and reads it asynchronously, with optional read-ahead blocks filled before
 * the caller needs them. OpenAsync does its work on the calling thread; ReadAsync answers from
 * filled blocks when it can and otherwise queues the file, and Service later carries the request
 * out and reports through the callback. The position, count and operation describe the one request
 * in flight and are guarded by the file lock, while each block's state hands its contents from one
 * thread to another. Quiesce has to take the file out of the queue before an open, takeover,
 * cancel or close changes that shared state.
 */
#include "sound/AsyncFile.h"

#include <cstring>

#include "base/Log.h"
#include "base/NameHash.h"
#include "platform/win32/Win32.h"
#include "sound/SoundFileThread.h"
#include "sound/SoundHooks.h"

namespace Snd {

AsyncFile::AsyncFile() { Init(nullptr, nullptr); }

AsyncFile::AsyncFile(Callback callback, void* context) { Init(callback, context); }

void AsyncFile::Init(Callback callback, void* context) {
    callback_ = callback;
    context_ = context;
    // One means free and zero means held.
    lock_.store(1);
}

AsyncFile::~AsyncFile() {
    Quiesce(true);   // a request still queued is dropped with the file
    LockFile();
    FreeReadAhead();
    if (IsOpen()) FilePlatform::Close();
    name_hash_ = 0;
    UnlockFile();
}

bool AsyncFile::IsQueued() const { return queued_.load(); }

// Swaps 1 for 0 to take the lock. The weak exchange may fail although the lock is free, so the
// thread sleeps only when it really saw 0. A failed exchange overwrites the expected value, which
// is why it is reset each round. The acquire order pairs with the release in UnlockFile.
void AsyncFile::LockFile() {
    uint32_t expected = 1;
    while (!lock_.compare_exchange_weak(expected, 0, std::memory_order_acquire, std::memory_order_relaxed)) {
        if (expected == 0) lock_.wait(0, std::memory_order_relaxed);
        expected = 1;
    }
}

void AsyncFile::UnlockFile() {
    lock_.store(1, std::memory_order_release);
    lock_.notify_one();
}

// The closing flag is set first so that HasAheadWork and FillAheadStep start no new block while
// this waits. The flag stays set on return; a caller that goes on using the file clears it again.
void AsyncFile::Quiesce(bool dropRequest) {
    closing_.store(true);
    while (SoundFileQueueRelease(this, dropRequest)) Sleep(0);
}

// A missing neighbour means the file was at that end of the list, so head or tail moves instead.
// Removing the only file leaves both null.
void AsyncFile::UnlinkFrom(AsyncFile*& head, AsyncFile*& tail) {
    if (prev_) prev_->next_ = next_;
    else head = next_;
    if (next_) next_->prev_ = prev_;
    else tail = prev_;
    next_ = nullptr;
    prev_ = nullptr;
    queued_.store(false);
}

// Only records the wish; the next open applies it. Zero for either value turns read-ahead off, and
// at least two blocks are used, so one can be filled while another is being read.
void AsyncFile::SetReadAhead(uint32_t blockBytes, uint32_t blocks) {
    if (blockBytes == 0 || blocks == 0) {
        want_ahead_bytes_ = 0;
        want_ahead_blocks_ = 0;
        return;
    }
    want_ahead_bytes_ = blockBytes < kMaxReadAheadBytes ? blockBytes : kMaxReadAheadBytes;
    want_ahead_blocks_ = blocks < 2 ? 2 : blocks > kMaxReadAheadBlocks ? kMaxReadAheadBlocks : blocks;
}

// On failure the block size stays 0, which sends later reads down the plain path in CarryOut.
bool AsyncFile::SetUpReadAhead() {
    FreeReadAhead();
    const uint64_t unit = BlockSize() ? BlockSize() : 1;
    const uint64_t align = Alignment() ? Alignment() : 1;
    // Blocks are rounded up to whole device units, then spaced by the alignment. A wish of 10000
    // bytes with unit 4096 and alignment 8192 gives blocks of 12288 bytes placed 16384 apart.
    const uint64_t bytes = (uint64_t(want_ahead_bytes_) + unit - 1) / unit * unit;
    const uint64_t stride = (bytes + align - 1) / align * align;
    const uint32_t count = want_ahead_blocks_;
    if (bytes == 0 || bytes > kMaxReadAheadBytes + unit) return false;
    void* memory = HookAlloc(kHookPairSound, size_t(stride * count + align));
    if (memory == nullptr) return false;
    const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
    // The allocation has one alignment's worth of spare bytes, so the first block can move up to a
    // boundary: address 1000 with alignment 512 moves 24 bytes to 1024. The outer remainder keeps
    // an aligned address where it is.
    uint8_t* base = static_cast<uint8_t*>(memory) + (align - address % align) % align;
    for (uint32_t i = 0; i < count; ++i) {
        ahead_[i].data = base + stride * i;
        ahead_[i].number = 0;
        ahead_[i].fill = 0;
        ahead_[i].failed = false;
        ahead_[i].state.store(kEmpty);
    }
    ahead_memory_ = memory;
    ahead_bytes_ = static_cast<uint32_t>(bytes);
    ahead_count_ = count;
    // The size is taken once here, and every read-ahead end-of-file test uses this value.
    file_size_ = GetSize();
    ahead_base_.store(0);
    ahead_fills_.store(0);
    return true;
}

void AsyncFile::FreeReadAhead() {
    if (ahead_memory_) HookFree(kHookPairSound, ahead_memory_);
    ahead_memory_ = nullptr;
    for (Block& b : ahead_) {
        b.data = nullptr;
        b.fill = 0;
        b.failed = false;
        b.state.store(kEmpty);
    }
    ahead_bytes_ = 0;
    ahead_count_ = 0;
    file_size_ = 0;
    ahead_base_.store(0);
}

// A slot is reused for different blocks over time, so being ready is not enough; its number must
// match too.
bool AsyncFile::IsBlockReady(uint32_t number) const {
    if (ahead_bytes_ == 0) return false;
    const Block& s = SlotOf(number);
    return s.state.load(std::memory_order_acquire) == kReady && s.number == number;
}

// The last block ends with the file: with 4096-byte blocks and a 10000-byte file, block 2 ends at
// 10000 and not at 12288. The 64-bit product keeps a high block number from wrapping.
uint32_t AsyncFile::BlockEnd(uint32_t number) const {
    const uint64_t end = (uint64_t(number) + 1) * ahead_bytes_;
    return end < file_size_ ? static_cast<uint32_t>(end) : file_size_;
}

// Copies what is already in memory and stops at the first block that is not ready, without waiting
// or reading. With 4096-byte blocks, 200 bytes at 4000 take 96 from block 0 and 104 from block 1.
// The acquire load makes the number, fill and data written before the state visible here.
uint32_t AsyncFile::CopyReady(uint32_t position, uint8_t* out, uint32_t count) const {
    uint32_t done = 0;
    while (done < count) {
        const uint64_t p = uint64_t(position) + done;
        if (p >= file_size_) break;
        const uint32_t number = static_cast<uint32_t>(p / ahead_bytes_);
        const Block& s = SlotOf(number);
        if (s.state.load(std::memory_order_acquire) != kReady || s.number != number) break;
        const uint32_t offset = static_cast<uint32_t>(p - uint64_t(number) * ahead_bytes_);
        if (offset >= s.fill) break;
        uint32_t n = s.fill - offset;
        if (n > count - done) n = count - done;
        memcpy(out + done, s.data + offset, n);
        done += n;
    }
    return done;
}

// Each try starts over from the same position, so the result is what the last try delivered. The
// tried argument counts failures the caller already had, which shortens the loop and keeps the
// logged number of tries right.
uint32_t AsyncFile::ReadWithRetries(uint32_t position, uint8_t* out, uint32_t count, int tried) {
    uint32_t got = 0;
    for (int attempt = tried;; ++attempt) {
        got = ReadRawAt(position, out, count);
        if (got == count) break;
        if (attempt >= kReadRetries) {
            SK_LOG(LOG_WARNING, "Read of %u bytes at %u (file %08X) failed after %d tries", count, position,
                   name_hash_, attempt + 1);
            break;
        }
    }
    return got;
}

// Serves a queued read in up to three ways: from a ready block, straight into the caller's memory,
// or by filling a slot first. Reaching the end of the file returns true with fewer bytes, so
// CarryOut also compares the count. Delivered bytes are added to done even on failure.
bool AsyncFile::ServeAhead(uint32_t position, uint8_t* out, uint32_t count, uint32_t& done) {
    const uint32_t bytes = ahead_bytes_;
    uint32_t got = 0;
    bool ok = true;
    while (got < count) {
        const uint64_t p = uint64_t(position) + got;
        if (p >= file_size_) break;   // end of file: what is there was delivered
        const uint32_t number = static_cast<uint32_t>(p / bytes);
        const uint32_t start = static_cast<uint32_t>(uint64_t(number) * bytes);
        const uint32_t offset = static_cast<uint32_t>(p - start);
        Block& s = SlotOf(number);
        // The caller waits for this request, so every slot is ours to use.
        const bool held = s.state.load(std::memory_order_acquire) == kReady && s.number == number;
        if (held && offset < s.fill) {
            uint32_t n = s.fill - offset;
            if (n > count - got) n = count - got;
            memcpy(out + got, s.data + offset, n);
            got += n;
            continue;
        }
        if (held && !s.failed) break;   // the file is shorter than at the open
        const uint32_t left = count - got;
        // Needs a block boundary, at least one full block to go and an aligned destination. With
        // 10000 bytes left and 4096-byte blocks, 8192 go directly and the other 1808 through a
        // slot.
        if (!held && offset == 0 && left >= bytes && reinterpret_cast<uintptr_t>(out + got) % Alignment() == 0) {
            // Whole blocks go straight into the caller's memory.
            uint64_t whole = left - left % bytes;
            if (whole > file_size_ - p) whole = file_size_ - p;
            const uint32_t n = ReadWithRetries(static_cast<uint32_t>(p), out + got, static_cast<uint32_t>(whole), 0);
            got += n;
            if (n < whole) {
                ok = false;
                break;
            }
            continue;
        }
        // Through the block's slot; a failed read-ahead counts as the first try.
        const int tried = held && s.failed ? 1 : 0;
        const uint32_t expected = BlockEnd(number) - start;
        // Marked as filling before the contents change, so the slot does not pass for ready with
        // its old number. The release store of ready comes after number, fill and failed are
        // written.
        s.state.store(kFilling, std::memory_order_relaxed);
        const uint32_t n = ReadWithRetries(start, s.data, expected, tried);
        s.number = number;
        s.fill = n;
        s.failed = n < expected;
        s.state.store(kReady, std::memory_order_release);
        if (n < expected) {
            // A short block may still hold bytes the caller asked for; those are delivered, and
            // the read succeeds if they complete it.
            if (offset < n) {
                uint32_t part = n - offset;
                if (part > left) part = left;
                memcpy(out + got, s.data + offset, part);
                got += part;
            }
            ok = got == count;
            break;
        }
    }
    done += got;
    return ok;
}

// The window starts at the block holding the last byte read. With four 4096-byte blocks, byte 9000
// puts it at blocks 2 to 5 and empties slots outside that range. A slot still being filled is left
// alone; FillAheadStep checks the window again when it finishes.
bool AsyncFile::MoveWindow(uint32_t lastByte) {
    const uint32_t base = lastByte / ahead_bytes_;
    if (base == ahead_base_.load(std::memory_order_relaxed)) return false;
    ahead_base_.store(base);
    for (uint32_t i = 0; i < ahead_count_; ++i) {
        Block& s = ahead_[i];
        if (s.state.load(std::memory_order_acquire) == kReady && !(s.number >= base && s.number - base < ahead_count_))
            s.state.store(kEmpty, std::memory_order_release);
    }
    return true;
}

bool AsyncFile::HasAheadWork() const {
    if (ahead_bytes_ == 0 || closing_.load()) return false;
    const uint32_t base = ahead_base_.load();
    for (uint32_t i = 0; i < ahead_count_; ++i) {
        const uint64_t number = uint64_t(base) + i;
        if (number * ahead_bytes_ >= file_size_) break;
        if (SlotOf(static_cast<uint32_t>(number)).state.load(std::memory_order_acquire) == kEmpty) return true;
    }
    return false;
}

// Fills at most one block per call, so that Service can look for a pending read between blocks.
void AsyncFile::FillAheadStep() {
    if (ahead_bytes_ == 0 || closing_.load()) return;
    const uint32_t base = ahead_base_.load();
    for (uint32_t i = 0; i < ahead_count_; ++i) {
        const uint64_t at = (uint64_t(base) + i) * ahead_bytes_;
        if (at >= file_size_) break;
        const uint32_t number = base + i;
        Block& s = SlotOf(number);
        uint8_t empty = kEmpty;
        // The exchange claims an empty slot for this thread; a ready or already claimed slot is
        // passed over.
        if (!s.state.compare_exchange_strong(empty, kFilling, std::memory_order_acq_rel)) continue;
        const uint32_t expected = BlockEnd(number) - static_cast<uint32_t>(at);
        const uint32_t n = ReadRawAt(static_cast<uint32_t>(at), s.data, expected);
        ahead_fills_.fetch_add(1, std::memory_order_relaxed);
        s.number = number;
        s.fill = n;
        s.failed = n < expected;   // tried again by the read that needs it
        // The window may have moved during the read, in which case the block is dropped. The first
        // comparison keeps the unsigned subtraction below from wrapping.
        const uint32_t now = ahead_base_.load();
        const bool inWindow = number >= now && number - now < ahead_count_;
        s.state.store(inWindow ? kReady : kEmpty, std::memory_order_release);
        return;
    }
}

void AsyncFile::Service() {
    if (operation_.load(std::memory_order_acquire) == kReadOp) {
        LockFile();
        // Tested again under the lock, because the request may have been finished or cancelled
        // since the first look.
        if (operation_.load() == kReadOp) CarryOut();   // releases the lock
        else UnlockFile();
        return;
    }
    FillAheadStep();
}

// During the callback count_ holds the bytes delivered and the operation is already none; count_
// returns to 0 afterwards.
void AsyncFile::CompleteRead(uint32_t done, bool success) {
    position_ += done;
    count_.store(done, std::memory_order_relaxed);
    // On the file thread the pass is queued when its turn ends.
    if (done > 0 && MoveWindow(position_ - 1)) SoundFileQueueAhead(this);
    request_done_ = 0;
    operation_.store(kNone, std::memory_order_release);
    if (callback_) callback_(this, context_, success);
    count_.store(0, std::memory_order_relaxed);
}

// Call with the file lock held; both paths release it after the callback has run.
bool AsyncFile::CarryOut() {
    bool success = false;
    const int32_t operation = operation_.load();
    if (operation == kReadOp && ahead_bytes_ != 0) {
        uint32_t done = request_done_;
        // ReadAsync may already have copied the first part. With 600 of 1000 bytes done, this goes
        // on at position_ + 600 for the remaining 400.
        const bool ok = ServeAhead(position_ + done, static_cast<uint8_t*>(data_) + done, count_.load() - done, done);
        success = ok && done == count_.load();
        CompleteRead(done, success);
        UnlockFile();
        return success;
    }
    if (operation == kOpen) {
        const char* name = static_cast<const char*>(data_);
        // Read-ahead is used only for plain reading; files opened for writing, creation or direct
        // access keep the single buffer.
        const bool ahead = want_ahead_blocks_ != 0 && (open_flags_ & kRead) &&
                           !(open_flags_ & (kWrite | kCreate | kDirect));
        // Read-ahead files keep their own blocks instead of the single buffer.
        success = FilePlatform::Open(name, open_flags_, ahead ? 0 : open_buffer_, open_block_, open_alignment_);
        name_hash_ = success ? HashName(name) : 0;
        if (success && ahead) SetUpReadAhead();
    } else if (operation == kReadOp) {
        const uint32_t requested = count_.load();
        uint32_t got = 0;
        for (int attempt = 0;; ++attempt) {
            // Every try seeks again, since a short read may have moved the file position.
            SeekTo(position_);
            got = Read(data_, requested);
            if (got == requested) break;
            // A short read at the end of the file is final; one inside it is tried again.
            bool pastEnd = uint64_t(position_) + requested > GetSize();
            if (pastEnd || data_ == nullptr || !IsOpen()) break;
            if (attempt >= kReadRetries) {
                SK_LOG(LOG_WARNING, "Read of %u bytes at %u (file %08X) failed after %d tries",
                       requested, position_, name_hash_, attempt + 1);
                break;
            }
        }
        position_ += got;
        count_.store(got, std::memory_order_relaxed);
        success = got == requested;
    }
    operation_.store(kNone);
    if (callback_) callback_(this, context_, success);
    count_.store(0, std::memory_order_relaxed);
    UnlockFile();
    return success;
}

// The open is finished, and its callback run, before this returns. The name is needed only during
// the call.
bool AsyncFile::OpenAsync(const char* name, uint8_t flags, uint32_t bufferSize, uint32_t blockSize,
                          uint32_t alignment) {
    Quiesce(false);   // read-ahead of a previous open ends first
    LockFile();
    FreeReadAhead();
    data_ = const_cast<char*>(name);
    open_flags_ = flags;
    open_buffer_ = bufferSize;
    open_block_ = blockSize;
    open_alignment_ = alignment;
    position_ = 0;
    count_.store(0, std::memory_order_relaxed);
    request_done_ = 0;
    closing_.store(false);
    operation_.store(kOpen);
    const bool ok = CarryOut();
    if (ok && ahead_bytes_ != 0) SoundFileQueueAhead(this);
    return ok;
}

// A read ends in one of three ways: answered at once on this thread, queued for the file thread,
// or failed through the callback when it cannot be queued. In the first case the callback runs
// before this returns.
void AsyncFile::ReadAsync(void* destination, uint32_t count) {
    uint32_t done = 0;
    if (ahead_bytes_ != 0) {
        // Served from filled blocks at once when they hold it all (or all
        // there is before the end of the file). The file thread never takes a
        // file without a pending request, so the caller only waits until the
        // thread has let go of its previous request; the operation stays none.
        while (lock_.load(std::memory_order_acquire) == 0) lock_.wait(0, std::memory_order_acquire);
        uint8_t* out = static_cast<uint8_t*>(destination);
        if (out != nullptr && count != 0) done = CopyReady(position_, out, count);
        if (out == nullptr || count == 0 || done == count || uint64_t(position_) + done >= file_size_) {
            data_ = destination;
            count_.store(count, std::memory_order_relaxed);
            // A null destination succeeds only for a request of zero bytes.
            CompleteRead(done, out != nullptr ? done == count : count == 0);
            return;
        }
    }
    LockFile();
    data_ = destination;
    count_.store(count, std::memory_order_relaxed);
    request_done_ = done;
    // Stored last with release order, so a thread that sees the operation in Service also sees the
    // destination and counts.
    operation_.store(kReadOp, std::memory_order_release);
    // Data already in the file's own buffer needs no disk access, so the request is carried out
    // here; CarryOut releases the lock.
    if (ahead_bytes_ == 0 && destination != nullptr && IsBuffered(position_, count)) {
        CarryOut();
        return;
    }
    if (!SoundFileQueueInsert(this)) {
        SK_LOG(LOG_WARNING, "Read of %u bytes at %u (file %08X) issued without the file thread",
               count, position_, name_hash_);
        if (ahead_bytes_ != 0) {
            CompleteRead(request_done_, false);
        } else {
            operation_.store(kNone);
            count_.store(0, std::memory_order_relaxed);
            if (callback_) callback_(this, context_, false);
        }
        UnlockFile();
        return;
    }
    UnlockFile();
}

// Maps the whole 32-bit range to a falling scale: 0 gives 1.0, 2147483648 gives 0.5, and the
// largest values come close to 0.
void AsyncFile::SetPriority(uint32_t n) {
    priority_ = static_cast<float>(1.0 - double(n) / 4294967296.0);
}

// Moves an open file, its settings and its filled blocks into this object. Both files leave the
// queue before either is locked. Taking over itself must return early, or it would wait for its
// own lock.
void AsyncFile::TakeOver(AsyncFile& other) {
    if (&other == this) return;
    Quiesce(false);
    other.Quiesce(false);
    LockFile();
    other.LockFile();
    FreeReadAhead();
    MoveFrom(other);
    callback_ = other.callback_;
    context_ = other.context_;
    position_ = other.position_;
    operation_.store(other.operation_.load());
    name_hash_ = other.name_hash_;
    priority_ = other.priority_;
    open_flags_ = other.open_flags_;
    open_buffer_ = other.open_buffer_;
    open_block_ = other.open_block_;
    open_alignment_ = other.open_alignment_;
    want_ahead_bytes_ = other.want_ahead_bytes_;
    want_ahead_blocks_ = other.want_ahead_blocks_;
    // The read-ahead blocks come along with what they hold.
    ahead_memory_ = other.ahead_memory_;
    ahead_bytes_ = other.ahead_bytes_;
    ahead_count_ = other.ahead_count_;
    file_size_ = other.file_size_;
    ahead_base_.store(other.ahead_base_.load());
    // Slots keep their index and the block count is copied too, so block numbers still find the
    // same slots.
    for (uint32_t i = 0; i < kMaxReadAheadBlocks; ++i) {
        ahead_[i].data = other.ahead_[i].data;
        ahead_[i].number = other.ahead_[i].number;
        ahead_[i].fill = other.ahead_[i].fill;
        ahead_[i].failed = other.ahead_[i].failed;
        ahead_[i].state.store(other.ahead_[i].state.load());
    }
    // The memory now belongs to this object; clearing the pointer first keeps FreeReadAhead from
    // releasing it.
    other.ahead_memory_ = nullptr;
    other.FreeReadAhead();
    other.name_hash_ = 0;
    other.UnlockFile();
    closing_.store(false);
    if (ahead_bytes_ != 0) SoundFileQueueAhead(this);
    UnlockFile();
}

// Drops a pending read without calling the callback. The file stays open with its position and
// filled blocks, and read-ahead is allowed again.
void AsyncFile::CancelRequest() {
    Quiesce(true);
    LockFile();
    if (operation_.load() == kReadOp) operation_.store(kNone);
    count_.store(0, std::memory_order_relaxed);
    request_done_ = 0;
    closing_.store(false);
    UnlockFile();
}

// The closing flag stays set, so read-ahead does no work until a later open or takeover clears it.
void AsyncFile::Close() {
    Quiesce(false);
    LockFile();
    FreeReadAhead();
    FilePlatform::Close();
    name_hash_ = 0;
    UnlockFile();
}

}  // namespace Snd
