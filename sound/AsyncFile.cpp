#include "sound/AsyncFile.h"

#include "base/Log.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"

namespace Snd {

AsyncFile::AsyncFile() { Init(nullptr, nullptr); }

AsyncFile::AsyncFile(Callback callback, void* context) { Init(callback, context); }

void AsyncFile::Init(Callback callback, void* context) {
    callback_ = callback;
    context_ = context;
    lock_.Create(1, 1);
}

AsyncFile::~AsyncFile() {
    SoundFileQueueUnlink(this);   // waits while the file thread is taking this file
    LockFile();
    if (IsOpen()) FilePlatform::Close();
    name_hash_ = 0;
    UnlockFile();
    lock_.Close();
}

bool AsyncFile::IsQueued() const { return queued_.load(); }

void AsyncFile::UnlinkFrom(AsyncFile*& head, AsyncFile*& tail) {
    if (prev_) prev_->next_ = next_;
    else head = next_;
    if (next_) next_->prev_ = prev_;
    else tail = prev_;
    next_ = nullptr;
    prev_ = nullptr;
    queued_.store(false);
}

bool AsyncFile::CarryOut() {
    bool success = false;
    if (operation_.load() == kOpen) {
        const char* name = static_cast<const char*>(data_);
        success = FilePlatform::Open(name, open_flags_, open_buffer_, open_block_, open_alignment_);
        name_hash_ = success ? HashName(name) : 0;
    } else if (operation_.load() == kReadOp) {
        const uint32_t requested = count_;
        uint32_t got = 0;
        for (int attempt = 0;; ++attempt) {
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
        count_ = got;
        success = got == requested;
    }
    operation_.store(kNone);
    if (callback_) callback_(this, context_, success);
    count_ = 0;
    UnlockFile();
    return success;
}

bool AsyncFile::OpenAsync(const char* name, uint8_t flags, uint32_t bufferSize, uint32_t blockSize,
                          uint32_t alignment) {
    LockFile();
    data_ = const_cast<char*>(name);
    open_flags_ = flags;
    open_buffer_ = bufferSize;
    open_block_ = blockSize;
    open_alignment_ = alignment;
    position_ = 0;
    count_ = 0;
    operation_.store(kOpen);
    return CarryOut();
}

void AsyncFile::ReadAsync(void* destination, uint32_t count) {
    LockFile();
    data_ = destination;
    count_ = count;
    operation_.store(kReadOp);
    if (destination != nullptr && IsBuffered(position_, count)) {
        CarryOut();
        return;
    }
    if (!SoundFileQueueInsert(this)) {
        SK_LOG(LOG_WARNING, "Read of %u bytes at %u (file %08X) issued without the file thread",
               count, position_, name_hash_);
        operation_.store(kNone);
        count_ = 0;
        if (callback_) callback_(this, context_, false);
        UnlockFile();
        return;
    }
    UnlockFile();
}

void AsyncFile::SetPriority(uint32_t n) {
    priority_ = static_cast<float>(1.0 - double(n) / 4294967296.0);
}

void AsyncFile::TakeOver(AsyncFile& other) {
    if (&other == this) return;
    LockFile();
    other.LockFile();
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
    other.name_hash_ = 0;
    other.UnlockFile();
    UnlockFile();
}

void AsyncFile::Close() {
    LockFile();
    FilePlatform::Close();
    name_hash_ = 0;
    UnlockFile();
}

}  // namespace Snd
