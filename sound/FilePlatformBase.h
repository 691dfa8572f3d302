// Buffered reader and writer over an abstract raw file. Raw transfers use a
// block size (granularity of raw positions) and a memory alignment, so that
// whole aligned blocks go straight into the caller's memory while unaligned
// heads and tails pass through an aligned buffer. Direct mode skips the
// buffer: every transfer is one raw transfer at the logical position.
//
//   Derived classes implement GetSize, SeekRaw, ReadRaw and WriteRaw and call
//   SetUpBuffer from their Open;
//   file.SeekTo(100); uint32_t got = file.Read(dst, 4096); file.Tell();  // 100 + got
//
// Positions are 32-bit (files below 4 GB). Not thread-safe; AsyncFile adds
// the locking.
#pragma once

#include <cstdint>

namespace Snd {

class FilePlatformBase {
public:
    enum : uint8_t {
        kRead = 0x01,
        kWrite = 0x02,
        kCreate = 0x04,
        kDirect = 0x08,   // no alignment rules: transfers go straight to the raw file
        kBeneath = 0x10,  // a relative path opens only beneath the working folder
        kExclusive = 0x20,  // with kCreate: fails when the file exists
    };

    FilePlatformBase() = default;
    virtual ~FilePlatformBase();
    FilePlatformBase(const FilePlatformBase&) = delete;
    FilePlatformBase& operator=(const FilePlatformBase&) = delete;

    virtual uint32_t GetSize() = 0;
    virtual bool SeekRaw(uint32_t offset) = 0;
    // Bytes transferred; 0 on any failure.
    virtual uint32_t ReadRaw(void* buffer, uint32_t count) = 0;
    virtual uint32_t WriteRaw(const void* buffer, uint32_t count) = 0;

    uint32_t Read(void* destination, uint32_t count);
    uint32_t Write(const void* source, uint32_t count);
    void SeekTo(uint32_t position);
    uint32_t Tell() const { return window_ + cursor_; }
    bool IsOpen() const { return (state_ & kOpen) != 0; }
    // True when the buffer holds unused data and covers [position, position + count).
    bool IsBuffered(uint32_t position, uint32_t count) const;
    virtual void Close();

    uint8_t OpenFlags() const { return flags_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t BlockSize() const { return block_size_; }
    uint32_t Alignment() const { return alignment_; }
    // Raw transfers and seeks made since opening (for tests and statistics).
    uint32_t RawAccessCount() const { return raw_accesses_; }

protected:
    // Allocates and aligns the buffer and sets the open state; false when the
    // buffer cannot be allocated.
    bool SetUpBuffer(uint8_t flags, uint32_t bufferSize, uint32_t blockSize, uint32_t alignment);
    // Takes the other file's buffer and positions; the other is left closed.
    void MoveBaseFrom(FilePlatformBase& other);
    // One raw transfer of up to `count` bytes at `position`, bypassing the
    // buffer (continued while the raw file delivers); bytes read.
    uint32_t ReadRawAt(uint32_t position, void* buffer, uint32_t count);

private:
    enum : uint8_t { kOpen = 0x01, kSeekNeeded = 0x02 };

    bool MoveRawTo(uint32_t position);
    uint32_t RawRead(void* buffer, uint32_t count);
    void Discard(uint32_t position);
    uint32_t ReadDirect(uint8_t* destination, uint32_t count);
    void FreeBuffer();

    uint8_t flags_ = 0;
    uint8_t state_ = 0;
    uint8_t* raw_buffer_ = nullptr;
    uint8_t* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t fill_ = 0;
    uint32_t cursor_ = 0;
    uint32_t block_size_ = 1;
    uint32_t alignment_ = 1;
    uint32_t window_ = 0;
    uint32_t raw_position_ = 0;   // where the raw file pointer is when no seek is needed
    uint32_t raw_accesses_ = 0;
};

}  // namespace Snd
