// Stream files of the base test program: synchronous files straight over the
// platform file calls, installed for the whole run (the game's files come from
// the sound library; asynchronous readers are tested with it, in tests/sound).
#include <gtest/gtest.h>

#include <new>

#include "base/StreamFile.h"
#include "platform/win32/Win32Files.h"

namespace {

// Opens, reads and writes files through platform handles and makes them the stream files of this
// test program. A static initializer registers the environment with googletest, whose SetUp
// installs s_services before the first test; from then on a new stream file comes from
// NewPlatformFile as a PlatformFile. The object owns one handle, and INVALID_HANDLE_VALUE stands
// for closed: reads, writes and the size then give 0, and a seek does nothing.
class PlatformFile final : public StreamFileSync {
public:
    ~PlatformFile() override { Close(); }
    bool Open(const char* path, uint8_t mode, uint32_t, uint32_t, uint32_t) override {
        // An object can be opened again: the old handle is released first, or it would leak when
        // handle_ is overwritten.
        Close();
        const bool create = (mode & kStreamFileCreate) != 0;
        const DWORD access = GENERIC_READ | ((mode & kStreamFileWrite) != 0 ? GENERIC_WRITE : 0u);
        // Exclusive counts only together with create: it then fails on an existing file, where
        // plain create empties it. Without create the file must exist.
        const DWORD creation =
            create ? ((mode & kStreamFileExclusive) != 0 ? CREATE_NEW : CREATE_ALWAYS) : OPEN_EXISTING;
        handle_ = CreateFileA(path, access, FILE_SHARE_READ, nullptr, creation, 0, nullptr);
        return handle_ != INVALID_HANDLE_VALUE;
    }
    void Close() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    uint32_t GetSize() override { return handle_ != INVALID_HANDLE_VALUE ? GetFileSize(handle_, nullptr) : 0; }
    uint32_t Read(void* destination, uint32_t count) override {
        DWORD got = 0;
        if (handle_ == INVALID_HANDLE_VALUE || !ReadFile(handle_, destination, count, &got, nullptr)) return 0;
        position_ += got;
        return got;
    }
    uint32_t Write(const void* source, uint32_t count) override {
        DWORD put = 0;
        if (handle_ == INVALID_HANDLE_VALUE || !WriteFile(handle_, source, count, &put, nullptr)) return 0;
        position_ += put;
        return put;
    }
    void SeekTo(uint32_t position) override {
        if (handle_ == INVALID_HANDLE_VALUE) return;
        SetFilePointer(handle_, static_cast<LONG>(position), nullptr, FILE_BEGIN);
        position_ = position;
    }
    uint32_t Tell() const override { return position_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    uint32_t position_ = 0;
};

StreamFileSync* NewPlatformFile() { return new (std::nothrow) PlatformFile; }

const StreamFileServices s_services{&NewPlatformFile, nullptr};

class InstallStreamFiles : public ::testing::Environment {
public:
    void SetUp() override { SetStreamFileServices(&s_services); }
};

// googletest takes ownership of the environment and deletes it, so it has to come from new.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new InstallStreamFiles);

}  // namespace
