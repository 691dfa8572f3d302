/*
 * Gives buffered and direct file access on top of the raw seek, read and write calls a derived
 * class supplies. SetUpBuffer must run before Read or Write. Two positions are kept apart: the
 * logical one, window_ + cursor_, which callers move, and raw_position_, where the underlying file
 * stands. SeekTo changes just the logical one, and MoveRawTo brings the raw one into line right
 * before a transfer.
 */
#include "sound/FilePlatformBase.h"

#include <cstring>

#include "sound/SoundHooks.h"

namespace Snd {

FilePlatformBase::~FilePlatformBase() { FreeBuffer(); }

void FilePlatformBase::FreeBuffer() {
    if (raw_buffer_) HookFree(kHookPairSound, raw_buffer_);
    raw_buffer_ = nullptr;
    buffer_ = nullptr;
    capacity_ = 0;
    fill_ = 0;
    cursor_ = 0;
}

bool FilePlatformBase::SetUpBuffer(uint8_t flags, uint32_t bufferSize, uint32_t blockSize,
                                   uint32_t alignment) {
    FreeBuffer();
    if (alignment == 0) alignment = 1;
    if (blockSize == 0) blockSize = 1;
    if (bufferSize != 0) {
        // The extra alignment bytes leave room to shift the start. With alignment 4 and an address
        // ending in 3, the shift is (4 - 3) % 4 = 1; the outer remainder keeps an aligned address
        // at 0 instead of 4.
        raw_buffer_ = static_cast<uint8_t*>(HookAlloc(kHookPairSound, size_t(bufferSize) + alignment));
        if (raw_buffer_ == nullptr) return false;
        uintptr_t address = reinterpret_cast<uintptr_t>(raw_buffer_);
        buffer_ = raw_buffer_ + (alignment - address % alignment) % alignment;
        capacity_ = bufferSize;
    }
    fill_ = 0;
    cursor_ = 0;
    window_ = 0;
    raw_position_ = 0;
    raw_accesses_ = 0;
    if (bufferSize == 0 && (flags & kDirect)) {
        block_size_ = 1;
        alignment_ = 1;
    } else {
        // The larger of the two sizes: a 2048 block with a 0x20000 buffer gives 0x20000, so refill
        // windows start on buffer-sized steps after a seek.
        block_size_ = blockSize < bufferSize ? bufferSize : blockSize;
        alignment_ = alignment;
    }
    flags_ = flags;
    state_ = kOpen;
    return true;
}

// raw_accesses_ is left alone, so the count can still be read after closing; SetUpBuffer resets
// it.
void FilePlatformBase::Close() {
    FreeBuffer();
    state_ = 0;
    flags_ = 0;
    window_ = 0;
    block_size_ = 1;
    alignment_ = 1;
    raw_position_ = 0;
}

void FilePlatformBase::MoveBaseFrom(FilePlatformBase& other) {
    if (&other == this) return;
    FreeBuffer();
    flags_ = other.flags_;
    state_ = other.state_;
    raw_buffer_ = other.raw_buffer_;
    buffer_ = other.buffer_;
    capacity_ = other.capacity_;
    fill_ = other.fill_;
    cursor_ = other.cursor_;
    block_size_ = other.block_size_;
    alignment_ = other.alignment_;
    window_ = other.window_;
    raw_position_ = other.raw_position_;
    raw_accesses_ = other.raw_accesses_;
    // The pointers must be cleared before Close, which would otherwise free the buffer this object
    // now owns. The qualified call runs the base version only, so a derived class moves its own
    // handle itself.
    other.raw_buffer_ = nullptr;
    other.buffer_ = nullptr;
    other.capacity_ = 0;
    other.FilePlatformBase::Close();
}

bool FilePlatformBase::MoveRawTo(uint32_t position) {
    // The seek is skipped when the file already stands there, unless a failed seek or short
    // transfer left the raw position in doubt.
    if (!(state_ & kSeekNeeded) && raw_position_ == position) return true;
    ++raw_accesses_;
    if (!SeekRaw(position)) {
        state_ |= kSeekNeeded;
        return false;
    }
    raw_position_ = position;
    state_ &= static_cast<uint8_t>(~kSeekNeeded);
    return true;
}

uint32_t FilePlatformBase::RawRead(void* buffer, uint32_t count) {
    ++raw_accesses_;
    uint32_t got = ReadRaw(buffer, count);
    // Keeps a result above the request from pushing raw_position_ and the callers' totals past the
    // destination.
    if (got > count) got = count;
    raw_position_ += got;
    if (got < count) state_ |= kSeekNeeded;   // the raw position is not trusted after a failure
    return got;
}

uint32_t FilePlatformBase::ReadRawAt(uint32_t position, void* buffer, uint32_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    // Retries short reads until the count is met, a seek fails or a read returns 0. The window and
    // cursor stay untouched, so the logical position does not move.
    while (done < count) {
        if (!MoveRawTo(position + done)) break;
        const uint32_t got = RawRead(out + done, count - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

void FilePlatformBase::Discard(uint32_t position) {
    uint32_t block = block_size_ ? block_size_ : 1;
    fill_ = 0;
    // Rounds down to a block start while window_ + cursor_ still equals position: with block
    // 131072, position 150000 gives window 131072 and cursor 18928.
    window_ = position - position % block;
    cursor_ = position - window_;
}

uint32_t FilePlatformBase::ReadDirect(uint8_t* destination, uint32_t count) {
    uint32_t position = Tell();
    if (!MoveRawTo(position)) return 0;
    uint32_t got = RawRead(destination, count);
    Discard(position + got);
    return got;
}

uint32_t FilePlatformBase::Read(void* destination, uint32_t count) {
    if (destination == nullptr || !IsOpen() || count == 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Without a buffer every read is one raw transfer at the logical position.
    if ((flags_ & kDirect) || capacity_ == 0) return ReadDirect(out, count);

    const uint32_t block = block_size_ ? block_size_ : 1;
    uint32_t done = 0;
    while (done < count) {
        const uint32_t remaining = count - done;
        const uint32_t position = Tell();
        // With block 131072, an aligned request for 300000 bytes at position 0 takes 262144
        // directly and the last 37856 through the buffer.
        const uint32_t whole = remaining - remaining % block;

        // Whole aligned blocks go straight into the destination.
        if (whole > 0 && reinterpret_cast<uintptr_t>(out + done) % alignment_ == 0 &&
            position % block == 0) {
            if (!MoveRawTo(position)) break;
            uint32_t got = RawRead(out + done, whole);
            done += got;
            uint32_t next = position + got;
            if (fill_ > 0 && next >= window_ && next < window_ + fill_) cursor_ = next - window_;
            else Discard(next);
            if (got < whole) break;
            continue;
        }

        // Through the buffer: refill it when it is empty or used up.
        if (fill_ == 0 || cursor_ >= fill_) {
            if (fill_ != 0) Discard(position);
            if (cursor_ >= capacity_) {   // the block is larger than the buffer
                // Block 2048 with a 1024-byte buffer: position 1500 has cursor 1500, beyond what a
                // refill can hold, so the window starts at 1500 itself.
                window_ = position;
                cursor_ = 0;
            }
            if (!MoveRawTo(window_)) break;
            fill_ = RawRead(buffer_, capacity_);
            if (cursor_ >= fill_) {   // nothing at the position: end of file or failure
                // window_ and cursor_ are kept, so the logical position stays where the read
                // stopped.
                fill_ = 0;
                break;
            }
        }
        uint32_t n = fill_ - cursor_;
        if (n > remaining) n = remaining;
        memcpy(out + done, buffer_ + cursor_, n);
        cursor_ += n;
        done += n;
        if (cursor_ == fill_) {
            // Used up: the window moves on past what was buffered.
            bool endOfFile = fill_ < capacity_;
            window_ += fill_;
            cursor_ = 0;
            fill_ = 0;
            // A short refill means end of file or failure, so the loop ends without another raw
            // read.
            if (endOfFile) break;
        }
    }
    return done;
}

uint32_t FilePlatformBase::Write(const void* source, uint32_t count) {
    if (source == nullptr || !IsOpen() || count == 0) return 0;
    uint32_t position = Tell();
    if (!MoveRawTo(position)) return 0;
    ++raw_accesses_;
    uint32_t got = WriteRaw(source, count);
    if (got > count) got = count;
    raw_position_ += got;
    if (got < count) state_ |= kSeekNeeded;
    // Drops buffered bytes, which may predate the write, and moves the logical position past what
    // was written.
    Discard(position + got);
    return got;
}

void FilePlatformBase::SeekTo(uint32_t position) {
    // Inside the buffered range only the cursor moves. Elsewhere the buffer is dropped, and the
    // raw seek waits for the next transfer.
    if (fill_ > 0 && position >= window_ && position < window_ + fill_) {
        cursor_ = position - window_;
        return;
    }
    Discard(position);
}

bool FilePlatformBase::IsBuffered(uint32_t position, uint32_t count) const {
    if (fill_ == 0 || cursor_ == fill_) return false;
    // The sum is 64-bit because position 0xFFFFFFF0 plus count 0x20 would wrap to 0x10 in 32 bits
    // and seem to fit.
    return position >= window_ && uint64_t(position) + count <= uint64_t(window_) + fill_;
}

}  // namespace Snd
