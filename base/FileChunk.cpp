/*
 * Walks nested tagged chunks directly on a stream, keeping positions instead of data. Open,
 * ReadHeader and NextChild go through OpenAt, which checks a header against its enclosing area
 * before the size is used. Payload reads pass Take, which compares the request with the bytes left
 * before the data end. Parent and children share one stream position, but the parent keeps its own
 * next-child position, so a child may be left partly read without disturbing the walk.
 */
#include "base/FileChunk.h"

#include <cstring>

#include "base/ChunkTag.h"
#include "base/FileStream.h"
#include "base/Log.h"

namespace {

uint32_t AlignUp(uint32_t position) { return (position + 3u) & ~3u; }

const char* Name(const char* context) { return context != nullptr ? context : "stream"; }

// Assembles the bytes lowest first, so the result depends neither on the host's byte order nor on
// the alignment of p.
uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool FileChunk::Open(FileStream& stream, const char* context) {
    context_ = context;
    return OpenAt(stream, stream.Tell(), stream.GetSize());
}

bool FileChunk::ReadHeader() {
    if (stream_ == nullptr) return false;
    return OpenAt(*stream_, stream_->Tell(), limit_);
}

bool FileChunk::OpenAt(FileStream& stream, uint32_t position, uint32_t limit) {
    stream_ = &stream;
    limit_ = limit;
    valid_ = false;
    overrun_ = false;
    tag_ = 0;
    size_ = 0;
    // Computed in 64 bits so that rounding up just below 4 GB cannot wrap to a small offset and
    // pass the limit test.
    const uint64_t at = (static_cast<uint64_t>(position) + 3u) & ~uint64_t{3};
    // Until a header is accepted the data range is empty, because size_ is 0 and both positions
    // are equal.
    dataEnd_ = nextChild_ = static_cast<uint32_t>(at < limit ? at : limit);
    if (at > limit || limit - at < 8) {
        SK_LOG(LOG_WARNING, "%s: truncated chunk header at offset 0x%llX (%llu bytes left)", Name(context_),
               static_cast<unsigned long long>(at), static_cast<unsigned long long>(at < limit ? limit - at : 0));
        return false;
    }
    // A relative seek of 0 to 3 bytes, so the stream must already stand at `position` when OpenAt
    // is called.
    stream.Seek(static_cast<int32_t>(at - position), 0);
    uint8_t header[8];
    if (stream.Read(header, 8) != 8) {
        SK_LOG(LOG_WARNING, "%s: chunk header at offset 0x%llX cannot be read", Name(context_),
               static_cast<unsigned long long>(at));
        return false;
    }
    const uint32_t tag = LoadU32(header);
    const uint32_t size = LoadU32(header + 4);
    const uint32_t data = static_cast<uint32_t>(at + 8);
    // The room is found by subtraction because data + size could wrap. With limit 100 and a header
    // at 80, data is 88: size 12 fits, 13 is refused.
    if (size > limit - data) {
        char t[5];
        SK_LOG(LOG_WARNING, "%s: chunk '%s' at offset 0x%llX: size %u runs past its end (%u bytes left)",
               Name(context_), ChunkTagText(tag, t), static_cast<unsigned long long>(at), size, limit - data);
        return false;
    }
    tag_ = tag;
    size_ = size;
    dataEnd_ = data + size;
    nextChild_ = data;
    valid_ = true;
    return true;
}

bool FileChunk::HasMoreChildren() const {
    // Padding behind the last child is no child: with nextChild_ 13 and dataEnd_ 15 the aligned
    // position 16 ends the walk quietly. The second test keeps a finished chunk finished even
    // where AlignUp wraps to 0.
    return valid_ && static_cast<uint64_t>(AlignUp(nextChild_)) < dataEnd_ && nextChild_ < dataEnd_;
}

bool FileChunk::NextChild(FileChunk& out) {
    // Clears `out` first, so it must not be the chunk being walked. Context and stream are handed
    // over even when no child follows.
    out = FileChunk();
    out.context_ = context_;
    out.stream_ = stream_;
    if (!HasMoreChildren()) return false;
    // An absolute seek, since reading the previous child may have left the stream anywhere.
    stream_->Seek(static_cast<int32_t>(nextChild_), 1);
    if (!out.OpenAt(*stream_, nextChild_, dataEnd_)) {
        nextChild_ = dataEnd_;   // the rest of this chunk cannot be walked
        return false;
    }
    // Steps over the whole child, its own children included; the padding is added by the next
    // alignment.
    nextChild_ = out.dataEnd_;
    return true;
}

uint32_t FileChunk::PeekChildTag() {
    if (!HasMoreChildren()) return 0;
    const uint32_t at = AlignUp(nextChild_);
    // Too few bytes for a header give 0 without a warning; NextChild is the one that reports them.
    if (dataEnd_ - at < 8) return 0;
    const uint32_t back = stream_->Tell();
    stream_->Seek(static_cast<int32_t>(at), 1);
    uint8_t bytes[4];
    const bool ok = stream_->Read(bytes, 4) == 4;
    stream_->Seek(static_cast<int32_t>(back), 1);
    return ok ? LoadU32(bytes) : 0;
}

uint32_t FileChunk::Remaining() const {
    if (!valid_ || stream_ == nullptr) return 0;
    const uint64_t position = stream_->Tell();
    return position < dataEnd_ ? static_cast<uint32_t>(dataEnd_ - position) : 0;
}

bool FileChunk::Take(uint32_t n) {
    if (Remaining() >= n) return true;
    // Warns for the first overrun only; the flag is cleared when the chunk is opened again.
    if (!overrun_) {
        char t[5];
        SK_LOG(LOG_WARNING, "%s: read of %u bytes past the end of chunk '%s' at offset 0x%X", Name(context_), n,
               ChunkTagText(tag_, t), DataStart() - 8);
    }
    overrun_ = true;
    // Parking the stream at the data end leaves Remaining at 0, so later non-empty reads fail too,
    // even small ones.
    if (stream_ != nullptr && valid_) stream_->Seek(static_cast<int32_t>(dataEnd_), 1);
    return false;
}

bool FileChunk::ReadBytes(void* out, uint32_t n) {
    if (!Take(n)) return false;
    if (n == 0) return true;
    if (stream_->Read(out, n) != n) {
        std::memset(out, 0, n);
        SK_LOG(LOG_WARNING, "%s: short read in chunk at offset 0x%X", Name(context_), DataStart() - 8);
        overrun_ = true;
        return false;
    }
    return true;
}

uint8_t FileChunk::ReadU8() {
    // Take can refuse before the buffer is touched, so the zero returned then comes from this
    // initializer.
    uint8_t b[1] = {0};
    ReadBytes(b, 1);
    return b[0];
}

uint16_t FileChunk::ReadU16() {
    uint8_t b[2] = {0, 0};
    if (!ReadBytes(b, 2)) return 0;
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t FileChunk::ReadU32() {
    uint8_t b[4] = {0, 0, 0, 0};
    if (!ReadBytes(b, 4)) return 0;
    return LoadU32(b);
}

float FileChunk::ReadFloat() {
    const uint32_t bits = ReadU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool FileChunk::Skip(uint32_t n) {
    if (!Take(n)) return false;
    stream_->Seek(static_cast<int32_t>(n), 0);
    return true;
}

void FileChunk::SeekData(uint32_t offset) {
    if (stream_ == nullptr || !valid_) return;
    stream_->Seek(static_cast<int32_t>(offset < size_ ? DataStart() + offset : dataEnd_), 1);
}

bool FileChunk::ReadData(void* out, uint32_t capacity) {
    // The capacity < 8 test comes first so that capacity - 8 cannot wrap. A 24-byte chunk needs a
    // capacity of 32.
    if (!valid_ || capacity < 8 || size_ > capacity - 8) {
        char t[5];
        SK_LOG(LOG_WARNING, "%s: chunk '%s' at offset 0x%X: %u data bytes do not fit a %u-byte record",
               Name(context_), ChunkTagText(tag_, t), DataStart() - 8, size_, capacity);
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(out);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(tag_ >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(size_ >> (8 * i));
    }
    return ReadBytes(bytes + 8, size_);
}

bool FileChunk::NextChild(FileChunk& out, bool& malformed) {
    // Must be taken before the call: on a malformed child NextChild moves nextChild_ to the data
    // end, after which HasMoreChildren is false as at a normal end.
    const bool more = HasMoreChildren();
    if (NextChild(out)) return true;
    malformed = more;
    return false;
}

const char* FileChunk::ReadString(char* buffer, uint32_t length) {
    // Reads the text in blocks and steps back to just behind its terminator.
    uint32_t stored = 0;
    // Text that is too long is still consumed up to its terminator, so the next read starts behind
    // it. A length of 4 takes "abc" with its terminator; "abcd" gives null.
    bool fits = true;
    char block[256];
    for (;;) {
        const uint32_t remaining = Remaining();
        if (remaining == 0) {
            char t[5];
            SK_LOG(LOG_WARNING, "%s: unterminated text in chunk '%s' at offset 0x%X", Name(context_),
                   ChunkTagText(tag_, t), DataStart() - 8);
            return nullptr;
        }
        const uint32_t n = remaining < sizeof(block) ? remaining : static_cast<uint32_t>(sizeof(block));
        const uint64_t start = stream_->Tell();
        if (!ReadBytes(block, n)) return nullptr;
        const void* end = std::memchr(block, 0, n);
        const uint32_t used = end != nullptr ? static_cast<uint32_t>(static_cast<const char*>(end) - block) + 1 : n;
        for (uint32_t i = 0; i < used; ++i) {
            if (stored < length) buffer[stored++] = block[i];
            else fits = false;
        }
        if (end != nullptr) {
            // The block usually reaches beyond the text. With "abc" starting at 100, used is 4 and
            // the stream goes back to 104.
            if (used < n) stream_->Seek(static_cast<int32_t>(start + used), 1);
            break;
        }
    }
    return fits ? buffer : nullptr;
}

void ReportChunkNotRead(uint32_t tag, uint32_t size) {
    char text[5];
    SK_LOG(LOG_VERBOSE, "%s chunk of %u bytes not read (no reader yet)", ChunkTagText(tag, text), size);
}
