// Snd::FilePlatform over the platform file calls.
#include "sound/FilePlatform.h"

#include "base/Log.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Files.h"

namespace Snd {

// Opens, reads, writes and seeks one file through Win32 calls, beneath the buffering of
// FilePlatformBase. Open chooses access, sharing and buffer geometry from the flags, sets up the
// buffer, then creates the handle; a failure on the way goes through Close, so no half-open state
// remains. The raw calls give 0 or false without a handle.
FilePlatform::~FilePlatform() { FilePlatform::Close(); }

void FilePlatform::CloseHandleOnly() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

bool FilePlatform::Open(const char* name, uint8_t flags, uint32_t bufferSize, uint32_t blockSize,
                        uint32_t alignment) {
    // Qualified calls: a derived Close may take a lock its caller holds.
    FilePlatform::Close();
    if (name == nullptr) return false;
    DWORD access = 0;
    if (flags & kRead) access |= GENERIC_READ;
    if (flags & kWrite) access |= GENERIC_WRITE;
    DWORD creation = (flags & kCreate) ? ((flags & kExclusive) ? CREATE_NEW : CREATE_ALWAYS) : OPEN_EXISTING;
    DWORD share = 0;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags & (kWrite | kCreate)) {
        flags |= kDirect;
        blockSize = 1;
        alignment = 1;
        attributes |= FILE_FLAG_RANDOM_ACCESS;
    } else {
        DWORD sectorsPerCluster = 0, sector = 0, freeClusters = 0, totalClusters = 0;
        if (GetDiskFreeSpaceA(nullptr, &sectorsPerCluster, &sector, &freeClusters, &totalClusters) &&
            sector != 0) {
            // Rounds up to whole sectors, as unbuffered reads require: with 512-byte sectors, 1000
            // becomes 1024 and an alignment of 0 becomes 512. The 64-bit sum keeps a size near 4
            // GB from wrapping.
            bufferSize = static_cast<uint32_t>((uint64_t(bufferSize) + sector - 1) / sector * sector);
            alignment = static_cast<uint32_t>((uint64_t(alignment ? alignment : 1) + sector - 1) / sector * sector);
            blockSize = sector;
        }
        share = FILE_SHARE_READ;
        attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
        if (!(flags & kDirect)) attributes |= FILE_FLAG_NO_BUFFERING;
    }
    if (flags & kBeneath) attributes |= FILE_FLAG_BENEATH_WORKING_FOLDER;
    if (!SetUpBuffer(flags, bufferSize, blockSize, alignment)) {
        FilePlatform::Close();
        return false;
    }
    handle_ = CreateFileA(name, access, share, nullptr, creation, attributes, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        FilePlatform::Close();
        return false;
    }
    // Sizes and offsets are 32-bit: a larger file is refused, not read cut.
    DWORD high = 0;
    const DWORD low = GetFileSize(handle_, &high);
    // A 5 GB file has high = 1 and a low part of just 1 GB, so the low part alone would pass for a
    // complete size. Opens with kCreate skip the check.
    if (!(flags & kCreate) && (high != 0 || low == INVALID_FILE_SIZE)) {
        SK_LOG(LOG_WARNING, "file %s refused: its size does not fit in 32 bits", name);
        FilePlatform::Close();
        return false;
    }
    return true;
}

void FilePlatform::Close() {
    FilePlatformBase::Close();
    CloseHandleOnly();
}

void FilePlatform::MoveFrom(FilePlatform& other) {
    // Without this test, moving an object onto itself would close its own file.
    if (&other == this) return;
    FilePlatform::Close();
    handle_ = other.handle_;
    // Ownership passes over here; otherwise both objects would close the same handle.
    other.handle_ = INVALID_HANDLE_VALUE;
    MoveBaseFrom(other);
}

uint32_t FilePlatform::GetSize() {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    DWORD size = GetFileSize(handle_, nullptr);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

bool FilePlatform::SeekRaw(uint32_t offset) {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    LONG high = 0;
    // Passing a high part makes the distance 64-bit, so an offset of 2 GB or more isn't taken as a
    // negative move.
    DWORD result = SetFilePointer(handle_, static_cast<LONG>(offset), &high, FILE_BEGIN);
    // 0xFFFFFFFF is also a valid low position, so the last error decides.
    return !(result == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

uint32_t FilePlatform::ReadRaw(void* buffer, uint32_t count) {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    DWORD got = 0;
    // A failed read gives 0, the same as end of file.
    if (!ReadFile(handle_, buffer, count, &got, nullptr)) return 0;
    return got;
}

uint32_t FilePlatform::WriteRaw(const void* buffer, uint32_t count) {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    if (!WriteFile(handle_, buffer, count, &written, nullptr)) return 0;
    return written;
}

}  // namespace Snd
