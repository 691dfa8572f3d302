/*
 * Offers one set of read, write and seek calls over a synchronous file, an asynchronous reader or
 * a memory block. memory_ and async_ select the branch, and async_ also decides which type file_
 * is cast to, so it must match the object stored there. An asynchronous operation clears a
 * process-wide completion flag, issues its request and blocks in WaitForAsyncFile until
 * AsyncCompletion sets the flag. All streams share that flag, so only one such operation may be
 * pending at a time. File objects are created and deleted between SelectFileHeap(true) and
 * SelectFileHeap(false).
 */
#include "base/FileStream.h"

#include <cstring>
#include <new>

#include "base/MemHeap.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace {

constexpr uint8_t kModeRead = kStreamFileRead;                                          // 1
constexpr uint8_t kModeReadAlternate = kStreamFileRead | kStreamFileDirect;               // 9
constexpr uint8_t kModeCreate = kStreamFileRead | kStreamFileWrite | kStreamFileCreate |
                                kStreamFileDirect;                                        // 15
constexpr uint32_t kSequentialBuffer = 0x20000;   // read-ahead buffer of sequential access
// Read-ahead of asynchronous readers: while the caller reads one block the
// file thread fills the next ones.
constexpr uint32_t kSequentialAheadBytes = 256u * 1024u;
constexpr uint32_t kSequentialAheadBlocks = 4;
constexpr uint32_t kAheadBytes = 32u * 1024u;   // double buffering
constexpr uint32_t kAheadBlocks = 2;
constexpr uint32_t kBlockSize = 2048;
constexpr uint32_t kAlignment = 4;

std::atomic<void (*)()> s_waitHook{nullptr};
std::atomic<bool (*)()> s_debugHeapQuery{nullptr};
std::atomic<const StreamFileServices*> s_services{nullptr};
std::atomic<uint8_t> s_asyncComplete{0};
// Heap to return to on leaving the file heap; -1 means nothing is saved. There is a single slot,
// so enter and leave pairs must not nest.
int s_savedHeap = -1;

// One step down the Windows priority ladder.
int LowerPriority(int priority) {
    // The regular levels run from 2 to -2 in single steps, with 15 above and -15 below them. So 15
    // becomes 2, 0 becomes -1, -2 becomes -15, and -15 stays.
    if (priority > 2) return 2;
    if (priority > -2) return priority - 1;
    return -15;
}

}  // namespace

FileStream::FileStream() = default;

FileStream::~FileStream() {
    if (file_) Close();
}

void FileStream::AsyncCompletion(void* context, bool success) {
    // The result is stored before the completion flag, so a waiter that sees the flag set also
    // sees the result.
    if (context) static_cast<std::atomic<uint8_t>*>(context)->store(success ? 1 : 0, std::memory_order_release);
    s_asyncComplete.store(1, std::memory_order_release);
}

bool FileStream::Open(const char* path, bool asynchronous, bool alternateMode, bool sequential,
                      bool beneathWorkingFolder) {
    const uint8_t beneath = beneathWorkingFolder ? kStreamFileBeneath : 0;
    // Done before the file heap is selected, because Close runs its own enter and leave pair on
    // the single saved heap.
    CloseIfOpen();
    memory_ = false;
    const uint32_t buffer = sequential ? kSequentialBuffer : 0;
    SelectFileHeap(true);
    open_.store(0);
    if (asynchronous) {
        StreamFileAsync* file = NewStreamFileAsync(AsyncCompletion, &open_);
        if (file) {
            async_ = true;
            file->SetReadAhead(sequential ? kSequentialAheadBytes : kAheadBytes,
                               sequential ? kSequentialAheadBlocks : kAheadBlocks);
            // Cleared before the request is issued; clearing it afterwards could erase a
            // completion that had already arrived, and the wait would not end.
            SetAsyncFileComplete(false);
            file->OpenAsync(path, kModeRead | beneath, buffer, kBlockSize, kAlignment);
            WaitForAsyncFile();
            // Later completions report to read_result_, so a failed read cannot clear open_ and
            // make the stream look closed.
            file->SetCompletion(AsyncCompletion, &read_result_);
            file_ = file;
        }
    } else {
        StreamFileSync* file = NewStreamFileSync();
        if (file) {
            async_ = false;
            open_.store(file->Open(path, (alternateMode ? kModeReadAlternate : kModeRead) | beneath, buffer,
                                   kBlockSize, kAlignment) ? 1 : 0);
            file_ = file;
        }
    }
    // Covers every failure: no file object from the services, or an object whose open failed. The
    // delete must happen while the file heap is still selected.
    if (!IsOpen()) {
        delete file_;
        file_ = nullptr;
        async_ = false;
    }
    SelectFileHeap(false);
    return IsOpen();
}

bool FileStream::Create(const char* path) { return CreateWith(path, kModeCreate); }

bool FileStream::CreateNew(const char* path) { return CreateWith(path, kModeCreate | kStreamFileExclusive); }

bool FileStream::CreateWith(const char* path, uint8_t mode) {
    CloseIfOpen();
    memory_ = false;
    async_ = false;
    SelectFileHeap(true);
    StreamFileSync* file = NewStreamFileSync();
    bool ok = file && file->Open(path, mode, 0, kBlockSize, kAlignment);
    if (ok) {
        file_ = file;
    } else {
        delete file;
    }
    open_.store(ok ? 1 : 0);
    SelectFileHeap(false);
    return ok;
}

void FileStream::OpenMemory(void* base, uint32_t size) {
    CloseIfOpen();
    memory_base_ = static_cast<uint8_t*>(base);
    // A null base counts as an empty block, so reads and writes copy nothing and the pointer is
    // not used.
    size_ = base ? size : 0;
    position_ = 0;
    memory_ = true;
    async_ = false;
    open_.store(1);
}

void FileStream::Close() {
    SelectFileHeap(true);
    if (file_) {
        file_->Close();
        delete file_;   // virtual: the asynchronous reader unlinks itself from the queue
        file_ = nullptr;
    }
    SelectFileHeap(false);
    memory_base_ = nullptr;
    size_ = 0;
    position_ = 0;
    async_ = false;
    open_.store(0);
}

void FileStream::CloseIfOpen() {
    if (IsOpen() || file_) Close();
}

uint32_t FileStream::GetSize() const {
    if (memory_) return size_;
    return file_ ? file_->GetSize() : 0;
}

uint32_t FileStream::Read(void* buffer, uint32_t n) {
    if (buffer == nullptr || n == 0) return 0;
    if (memory_) {
        // Seek does not clamp, so the position can lie past the end; that counts as nothing left
        // instead of wrapping to a huge number.
        uint32_t left = position_ < size_ ? size_ - position_ : 0;
        uint32_t count = n < left ? n : left;
        if (count) memcpy(buffer, memory_base_ + position_, count);
        position_ += count;
        return count;
    }
    if (file_ == nullptr) return 0;
    if (!async_) return static_cast<StreamFileSync*>(file_)->Read(buffer, n);
    StreamFileAsync* file = static_cast<StreamFileAsync*>(file_);
    uint32_t before = file->GetPosition();
    SetAsyncFileComplete(false);
    file->ReadAsync(buffer, n);
    WaitForAsyncFile();
    // The completion carries only success or failure, so the byte count is taken from how far the
    // reader's position moved.
    return file->GetPosition() - before;
}

uint8_t FileStream::ReadU8() {
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

uint16_t FileStream::ReadU16() {
    uint8_t b[2] = {0, 0};
    Read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t FileStream::ReadU32() {
    // Bytes that cannot be read stay 0: with only 34 12 (hex) left in a memory stream the result
    // is 0x1234.
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float FileStream::ReadFloat() {
    uint32_t bits = ReadU32();
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t FileStream::Write(const void* data, uint32_t n) {
    if (data == nullptr || n == 0) return 0;
    if (memory_) {
        uint32_t left = position_ < size_ ? size_ - position_ : 0;
        uint32_t count = n < left ? n : left;
        if (count) memcpy(memory_base_ + position_, data, count);
        position_ += count;
        return count;
    }
    // Writing needs a synchronous file; an asynchronous stream reports 0 bytes written.
    if (file_ == nullptr || async_) return 0;
    return static_cast<StreamFileSync*>(file_)->Write(data, n);
}

uint32_t FileStream::WriteString(const char* text) {
    if (text == nullptr) return 0;
    return Write(text, static_cast<uint32_t>(strlen(text)));
}

void FileStream::Seek(int32_t offset, int origin) {
    // Unsigned arithmetic makes a negative offset step back by wrapping: -4 from position 16 gives
    // 12. It also lets absolute positions above 2 GB survive the trip through int32_t, which
    // FileChunk relies on.
    uint32_t target;
    switch (origin) {
        case 0: target = Tell() + static_cast<uint32_t>(offset); break;
        case 1: target = static_cast<uint32_t>(offset); break;
        case 2: target = GetSize() - static_cast<uint32_t>(offset); break;
        default: return;
    }
    if (memory_) {
        position_ = target;
    } else if (file_) {
        if (async_) static_cast<StreamFileAsync*>(file_)->SetPosition(target);
        else static_cast<StreamFileSync*>(file_)->SeekTo(target);
    }
}

uint32_t FileStream::Tell() const {
    if (memory_) return position_;
    if (file_ == nullptr) return 0;
    if (async_) return static_cast<const StreamFileAsync*>(file_)->GetPosition();
    return static_cast<const StreamFileSync*>(file_)->Tell();
}

void SetAsyncWaitHook(void (*hook)()) { s_waitHook.store(hook); }

void SetFileHeapDebugQuery(bool (*useDebugHeap)()) { s_debugHeapQuery.store(useDebugHeap); }

void SetStreamFileServices(const StreamFileServices* services) { s_services.store(services); }

StreamFileSync* NewStreamFileSync() {
    // Loaded once, so the null test and the call use the same table even if another is installed
    // meanwhile.
    const StreamFileServices* s = s_services.load();
    return s != nullptr && s->newSync != nullptr ? s->newSync() : nullptr;
}

StreamFileAsync* NewStreamFileAsync(StreamFileAsync::Completion completion, void* context) {
    const StreamFileServices* s = s_services.load();
    return s != nullptr && s->newAsync != nullptr ? s->newAsync(completion, context) : nullptr;
}

void SetAsyncFileComplete(bool complete) {
    s_asyncComplete.store(complete ? 1 : 0, std::memory_order_release);
}

bool IsAsyncFileComplete() { return s_asyncComplete.load(std::memory_order_acquire) != 0; }

void WaitForAsyncFile() {
    void (*hook)() = s_waitHook.load();
    if (IsAsyncFileComplete()) {
        if (hook) hook();
        return;
    }
    HANDLE thread = GetCurrentThread();
    int previous = GetThreadPriority(thread);
    // Without a hook this thread has nothing to do but poll, so it steps down to leave the
    // processor to the file thread. With a hook it keeps its priority, since the hook does work.
    if (hook == nullptr) SetThreadPriority(thread, LowerPriority(previous));
    // The hook runs at least once a wait, as it does when the read is already done: a read
    // that completes between the test above and the loop's would otherwise skip it.
    for (;;) {
        if (hook) hook();
        if (IsAsyncFileComplete()) break;
        // Gives up the rest of the time slice without a fixed delay.
        Sleep(0);
    }
    SetThreadPriority(thread, previous);
}

void SelectFileHeap(bool enter) {
    if (!MemHeapTableExists()) return;
    if (!enter) {
        // Does nothing when the matching enter found no heap to select.
        if (s_savedHeap != -1) MemHeapSelect(s_savedHeap);
        s_savedHeap = -1;
        return;
    }
    int heap;
    bool (*useDebugHeap)() = s_debugHeapQuery.load();
    if (useDebugHeap != nullptr && useDebugHeap()) {
        heap = MemHeapGetDebugHeap();
    } else {
        heap = MemHeapFind("Temp");
        if (heap < 0) heap = MemHeapFind("Runtime");
    }
    // When no heap is found the current one stays selected and s_savedHeap stays -1, so leaving
    // changes nothing.
    if (heap >= 0) s_savedHeap = MemHeapSelect(heap);
}

bool DeleteDataFile(const char* path) { return DeleteFileA(path) != FALSE; }

bool FileExists(const char* path) {
    WIN32_FIND_DATAA data;
    // Looks the name up in its directory without opening the file, so a file that another process
    // holds locked still counts as existing.
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

int StorageGetStatus() { return 0; }

uint32_t StorageGetFreeBytes() {
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(u"\\", &available, &total, &totalFree)) return 0;
    // Saturates instead of cutting to the low 32 bits: 5 GB free gives 0xFFFFFFFF, where a plain
    // cast would give 1 GB.
    return totalFree.QuadPart > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(totalFree.QuadPart);
}

uint32_t StorageGetSizeFor(uint32_t bytes) { return bytes; }

// A fixed answer; no folder or disk is consulted.
int StorageGetFreeSlots() { return 100; }

bool StorageTestMark() { return true; }
