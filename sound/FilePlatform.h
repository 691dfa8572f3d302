// The sound library's file over a platform file handle (the Windows file
// calls of platform/win32/Win32Files.h).
//
//   Snd::FilePlatform f;
//   if (f.Open("data\\_lvl_pc\\sound\\common.bnk", Snd::FilePlatform::kRead, 0x20000, 2048, 4)) {
//       f.SeekTo(4096); f.Read(dst, n); f.Close();
//   }
//
// Open flags: kRead (1) reads through the aligned buffer; kRead | kDirect (9)
// reads straight from the file; kRead | kWrite | kCreate | kDirect (15)
// creates the file anew for writing. Writing or creating forces direct mode.
// The buffer size (e.g. 0x20000 for sequential reading) is rounded up to
// whole sectors; 0 means no buffer.
#pragma once

#include <cstdint>

#include "sound/FilePlatformBase.h"

namespace Snd {

class FilePlatform : public FilePlatformBase {
public:
    FilePlatform() = default;
    ~FilePlatform() override;

    bool Open(const char* name, uint8_t flags, uint32_t bufferSize, uint32_t blockSize,
              uint32_t alignment);
    void Close() override;
    // Takes over the other file's buffer, positions and handle; the other is
    // left closed.
    void MoveFrom(FilePlatform& other);

    uint32_t GetSize() override;
    bool SeekRaw(uint32_t offset) override;
    uint32_t ReadRaw(void* buffer, uint32_t count) override;
    uint32_t WriteRaw(const void* buffer, uint32_t count) override;

    void* Handle() const { return handle_; }

private:
    void CloseHandleOnly();

    void* handle_ = reinterpret_cast<void*>(intptr_t(-1));   // the invalid handle while closed
};

}  // namespace Snd
