// Asynchronous file of the sound library: a FilePlatform whose reads are
// carried out by the one sound file thread (StartSoundFileThread), in the
// order of a priority queue. Opens, and reads already in the buffer, are
// carried out at once on the calling thread.
//
//   void Done(Snd::AsyncFile* f, void* context, bool ok);    // runs on either thread
//   Snd::AsyncFile file(Done, &state);
//   file.OpenAsync("data\\_lvl_pc\\core.lvl", Snd::FilePlatform::kRead, 0x20000, 2048, 4);
//   file.SetPosition(0); file.ReadAsync(buffer, 65536);     // Done(file, &state, ok) later
//
// One request per file at a time: issue the next one after the previous
// completion. A read that fails inside the file is tried again a few times
// before it completes with failure; a read that runs past the end delivers
// what is there and completes with failure. Without a running file thread a
// read that needs the disk completes at once with failure.
#pragma once

#include <atomic>
#include <cstdint>

#include "sound/FilePlatform.h"
#include "sound/Semaphore.h"

namespace Snd {

class AsyncFile : public FilePlatform {
public:
    using Callback = void (*)(AsyncFile* file, void* context, bool success);

    enum Operation : int32_t { kNone = 0, kOpen = 1, kReadOp = 2 };

    // Extra tries of a read that fails before the end of the file.
    static constexpr int kReadRetries = 3;

    AsyncFile();
    AsyncFile(Callback callback, void* context);
    ~AsyncFile() override;

    // Carried out at once; the callback runs before the call returns. Yields
    // the open's result.
    bool OpenAsync(const char* name, uint8_t flags, uint32_t bufferSize, uint32_t blockSize,
                   uint32_t alignment);
    // Reads `count` bytes at the request position into `destination`.
    void ReadAsync(void* destination, uint32_t count);
    uint32_t GetPosition() const { return position_; }
    void SetPosition(uint32_t position) { position_ = position; }
    // Priority 1 - n / 2^32: 0 gives 1.0 (served first), larger n later.
    void SetPriority(uint32_t n);
    float GetPriority() const { return priority_; }
    // Takes over the other's open file, callback, context, position,
    // operation, name hash, priority and open parameters.
    void TakeOver(AsyncFile& other);
    void Close() override;

    void SetCallback(Callback callback, void* context) {
        callback_ = callback;
        context_ = context;
    }
    uint32_t GetNameHash() const { return name_hash_; }
    // Bytes of the request while its callback runs (the bytes transferred).
    uint32_t GetCount() const { return count_; }
    Operation GetOperation() const { return static_cast<Operation>(operation_.load()); }
    bool IsQueued() const;

private:
    friend void SoundFileThreadMain(void*);
    friend bool SoundFileQueueInsert(AsyncFile* file);
    friend void SoundFileQueueUnlink(AsyncFile* file);
    friend AsyncFile* SoundFileQueueTakeFirst();

    void Init(Callback callback, void* context);
    // Runs the stored request with the file lock held; releases the lock.
    bool CarryOut();
    // Unlinks from a queue given by its ends (the caller holds the queue lock).
    void UnlinkFrom(AsyncFile*& head, AsyncFile*& tail);
    void LockFile() { lock_.Wait(); }
    void UnlockFile() { lock_.Release(); }

    Callback callback_ = nullptr;
    void* context_ = nullptr;
    uint32_t position_ = 0;
    void* data_ = nullptr;   // read destination or open name
    uint32_t count_ = 0;
    std::atomic<int32_t> operation_{kNone};
    uint32_t name_hash_ = 0;
    float priority_ = 0.0f;
    AsyncFile* next_ = nullptr;   // request queue links (guarded by the queue lock)
    AsyncFile* prev_ = nullptr;
    std::atomic<bool> queued_{false};
    uint8_t open_flags_ = 0;
    uint32_t open_buffer_ = 0;
    uint32_t open_block_ = 0;
    uint32_t open_alignment_ = 0;
    Semaphore lock_;
};

}  // namespace Snd
