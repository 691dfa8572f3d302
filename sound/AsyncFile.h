// Asynchronous file of the sound library: a FilePlatform whose reads are
// carried out by the one sound file thread (StartSoundFileThread), in the
// order of a priority queue. Opens, and reads already in the buffer, are
// carried out at once on the calling thread.
//
//   void Done(Snd::AsyncFile* f, void* context, bool ok);    // runs on either thread
//   Snd::AsyncFile file(Done, &state);
//   file.SetReadAhead(256 * 1024, 4);                        // optional, before the open
//   file.OpenAsync("data\\_lvl_pc\\core.lvl", Snd::FilePlatform::kRead, 0x20000, 2048, 4);
//   file.SetPosition(0); file.ReadAsync(buffer, 65536);     // Done(file, &state, ok) later
//
// One request per file at a time: issue the next one after the previous
// completion. A read that fails inside the file is tried again a few times
// before it completes with failure; a read that runs past the end delivers
// what is there and completes with failure. Without a running file thread a
// read that needs the disk completes at once with failure.
//
// Read-ahead: a file opened for reading after SetReadAhead keeps a ring of
// blocks (allocated at the open, none per read). Block n holds the bytes at
// n * block bytes and lives in slot n % blocks. While the caller reads from
// one block the file thread fills the following ones; a read whose bytes are
// all in filled blocks is copied at once on the calling thread. A block the
// thread could not read is tried again (bounded) by the read that needs it,
// which reports the failure.
#pragma once

#include <atomic>
#include <cstdint>

#include "sound/FilePlatform.h"

namespace Snd {

class AsyncFile : public FilePlatform {
public:
    using Callback = void (*)(AsyncFile* file, void* context, bool success);

    enum Operation : int32_t { kNone = 0, kOpen = 1, kReadOp = 2 };

    // Extra tries of a read that fails before the end of the file.
    static constexpr int kReadRetries = 3;
    static constexpr uint32_t kMaxReadAheadBlocks = 8;
    static constexpr uint32_t kMaxReadAheadBytes = 16u * 1024u * 1024u;

    AsyncFile();
    AsyncFile(Callback callback, void* context);
    ~AsyncFile() override;

    // Read-ahead of later opens: `blocks` (2 to 8) blocks of `blockBytes`
    // each, rounded up to whole raw blocks. 0 for either turns it off (reads
    // then go through the FilePlatform buffer). Opens in direct mode or for
    // writing never read ahead.
    void SetReadAhead(uint32_t blockBytes, uint32_t blocks);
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
    // operation, name hash, priority and open parameters (and its read-ahead
    // blocks).
    void TakeOver(AsyncFile& other);
    void Close() override;
    // Drops a request still queued and waits until the file thread has let
    // go of the file: afterwards no read writes into the caller's memory. A
    // request dropped this way completes never.
    void CancelRequest();

    void SetCallback(Callback callback, void* context) {
        callback_ = callback;
        context_ = context;
    }
    uint32_t GetNameHash() const { return name_hash_; }
    // Bytes of the request while its callback runs (the bytes transferred).
    uint32_t GetCount() const { return count_.load(std::memory_order_relaxed); }
    Operation GetOperation() const { return static_cast<Operation>(operation_.load()); }
    bool IsQueued() const;

    // Read-ahead of the open file: block bytes (0: none) and block count.
    uint32_t ReadAheadBlockBytes() const { return ahead_bytes_; }
    uint32_t ReadAheadBlocks() const { return ahead_count_; }
    // Blocks filled ahead by the file thread since the open (statistics).
    uint32_t ReadAheadFills() const { return ahead_fills_.load(std::memory_order_relaxed); }
    // True when block `number` is filled and waiting in its slot.
    bool IsBlockReady(uint32_t number) const;

private:
    friend void SoundFileThreadMain(void*);
    friend bool SoundFileQueueInsert(AsyncFile* file);
    friend bool SoundFileQueueAhead(AsyncFile* file);
    friend bool SoundFileQueueRelease(AsyncFile* file, bool dropRequest);
    friend void SoundFileQueueUnlink(AsyncFile* file);
    friend void SoundFileQueueLink(AsyncFile* file);
    friend AsyncFile* SoundFileQueueTakeFirst();

    enum BlockState : uint8_t { kEmpty = 0, kFilling = 1, kReady = 2 };

    // One read-ahead slot. The file thread fills only empty slots (outside a
    // request); only the side that serves requests frees ready ones.
    struct Block {
        uint8_t* data = nullptr;
        uint32_t number = 0;   // file offset / block bytes
        uint32_t fill = 0;     // valid bytes
        bool failed = false;   // the raw read delivered less than the file holds
        std::atomic<uint8_t> state{kEmpty};
    };

    void Init(Callback callback, void* context);
    // Runs the stored request with the file lock held; releases the lock.
    bool CarryOut();
    // Unlinks from a queue given by its ends (the caller holds the queue lock).
    void UnlinkFrom(AsyncFile*& head, AsyncFile*& tail);
    void LockFile();
    void UnlockFile();
    // Stops read-ahead passes and waits until the file thread is done with
    // this file; a queued request stays queued unless dropped.
    void Quiesce(bool dropRequest);
    // The file thread's turn: the pending request, or else one block ahead.
    void Service();

    bool SetUpReadAhead();
    void FreeReadAhead();
    Block& SlotOf(uint32_t number) { return ahead_[number % ahead_count_]; }
    const Block& SlotOf(uint32_t number) const { return ahead_[number % ahead_count_]; }
    uint32_t BlockEnd(uint32_t number) const;
    // Copies what filled blocks hold of [position, position + count) from the
    // start; stops at the first byte that is not there.
    uint32_t CopyReady(uint32_t position, uint8_t* out, uint32_t count) const;
    // Serves the rest of a read on the file thread; false on a read error.
    bool ServeAhead(uint32_t position, uint8_t* out, uint32_t count, uint32_t& done);
    // Raw read with the bounded retries, `tried` attempts already spent.
    uint32_t ReadWithRetries(uint32_t position, uint8_t* out, uint32_t count, int tried);
    // Moves the window to the block of the last byte read and frees the
    // filled blocks that fell out of it; true when it moved.
    bool MoveWindow(uint32_t lastByte);
    bool HasAheadWork() const;
    void FillAheadStep();
    void CompleteRead(uint32_t done, bool success);

    Callback callback_ = nullptr;
    void* context_ = nullptr;
    uint32_t position_ = 0;
    void* data_ = nullptr;   // read destination or open name
    std::atomic<uint32_t> count_{0};   // read by other threads through GetCount
    uint32_t request_done_ = 0;   // bytes of the request delivered before it was queued
    uint32_t request_start_ = 0;
    std::atomic<int32_t> operation_{kNone};
    uint32_t name_hash_ = 0;
    float priority_ = 0.0f;
    AsyncFile* next_ = nullptr;   // request queue links (guarded by the queue lock)
    AsyncFile* prev_ = nullptr;
    std::atomic<bool> queued_{false};
    std::atomic<bool> in_service_{false};   // taken by the file thread (queue lock)
    std::atomic<bool> closing_{false};      // no more read-ahead passes are queued
    uint8_t open_flags_ = 0;
    uint32_t open_buffer_ = 0;
    uint32_t open_block_ = 0;
    uint32_t open_alignment_ = 0;
    std::atomic<uint32_t> lock_{1};   // binary semaphore: 1 free, 0 taken

    uint32_t want_ahead_bytes_ = 0;
    uint32_t want_ahead_blocks_ = 0;
    uint32_t ahead_bytes_ = 0;   // 0: no read-ahead
    uint32_t ahead_count_ = 0;
    uint32_t file_size_ = 0;     // taken at the open
    void* ahead_memory_ = nullptr;
    std::atomic<uint32_t> ahead_base_{0};   // first block of the window
    std::atomic<uint32_t> ahead_fills_{0};
    Block ahead_[kMaxReadAheadBlocks];
};

}  // namespace Snd
