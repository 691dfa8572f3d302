/*
 * Walks nested, tagged chunks in a caller's memory buffer and reads little-endian values from
 * their payloads in place. A chunk is an 8-byte header, tag then payload size, sought at a
 * 4-byte-aligned address. The constructor opens the outer chunk and NextChild opens those inside
 * it, both through ReadHeader. Walking uses nextChild_ and reading uses cursor_, though NextChild
 * moves cursor_ as well. The buffer must outlive the chunk objects, which keep pointers into it.
 */
#include "base/KtlMemChunk.h"

#include <cstring>

#include "base/ChunkTag.h"
#include "base/Log.h"

namespace {

const uint8_t* AlignUp(const uint8_t* p, const uint8_t* limit) {
    // Bytes up to the next multiple of 4: an address ending in 5 gives 3.
    const uintptr_t pad = (0u - reinterpret_cast<uintptr_t>(p)) & 3u;
    if (static_cast<uintptr_t>(limit - p) < pad) return limit;
    return p + pad;
}

uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

const char* Name(const char* context) { return context != nullptr ? context : "memory"; }

}  // namespace

KtlMemChunk::KtlMemChunk(const void* address, size_t length, const char* context) {
    const uint8_t* start = static_cast<const uint8_t*>(address);
    origin_ = start;
    context_ = context;
    if (start == nullptr) length = 0;
    ReadHeader(AlignUp(start, start + length), start + length);
}

KtlMemChunk::~KtlMemChunk() = default;

size_t KtlMemChunk::Offset() const {
    return data_ != nullptr ? static_cast<size_t>(data_ - origin_) - 8 : 0;
}

bool KtlMemChunk::ReadHeader(const uint8_t* at, const uint8_t* limit) {
    valid_ = false;
    overrun_ = false;
    tag_ = 0;
    size_ = 0;
    // With all four pointers equal, a refused header leaves an empty payload.
    data_ = nextChild_ = dataEnd_ = cursor_ = at;
    const size_t room = static_cast<size_t>(limit - at);
    if (room < 8) {
        SK_LOG(LOG_WARNING, "%s: truncated chunk header at offset 0x%zX (%zu bytes left)",
               Name(context_), static_cast<size_t>(at - origin_), room);
        return false;
    }
    const uint32_t tag = LoadU32(at);
    const uint32_t size = LoadU32(at + 4);
    // Subtracting from room, known to be at least 8 here, cannot wrap as adding 8 to a huge size
    // could. With 20 bytes left, size 12 passes and 13 is refused.
    if (size > room - 8) {
        char t[5];
        SK_LOG(LOG_WARNING, "%s: chunk '%s' at offset 0x%zX: size %u runs past its end (%zu bytes left)",
               Name(context_), ChunkTagText(tag, t), static_cast<size_t>(at - origin_), size, room - 8);
        return false;
    }
    tag_ = tag;
    size_ = size;
    data_ = at + 8;
    dataEnd_ = data_ + size;
    nextChild_ = cursor_ = data_;
    valid_ = true;
    return true;
}

bool KtlMemChunk::HasMoreChildren() const {
    // Trailing padding that ends at dataEnd_ does not count as another child.
    return valid_ && AlignUp(nextChild_, dataEnd_) < dataEnd_;
}

bool KtlMemChunk::NextChild(KtlMemChunk& out) {
    out = KtlMemChunk();
    // Children share the outer origin, so logged offsets count from the start of the whole buffer.
    out.origin_ = origin_;
    out.context_ = context_;
    if (!HasMoreChildren()) return false;
    const uint8_t* at = AlignUp(nextChild_, dataEnd_);
    cursor_ = at;
    if (!out.ReadHeader(at, dataEnd_)) {
        nextChild_ = dataEnd_;   // the rest of this chunk cannot be walked
        return false;
    }
    // Padding after the child is skipped on the next call: in an aligned buffer, a child ending at
    // offset 13 is followed by one at 16.
    nextChild_ = out.dataEnd_;
    return true;
}

uint32_t KtlMemChunk::PeekChildTag() const {
    if (!HasMoreChildren()) return 0;
    const uint8_t* at = AlignUp(nextChild_, dataEnd_);
    if (dataEnd_ - at < 8) return 0;
    return LoadU32(at);
}

bool KtlMemChunk::Take(uint32_t n) {
    if (valid_ && static_cast<size_t>(dataEnd_ - cursor_) >= n) return true;
    if (!overrun_) {
        char t[5];
        SK_LOG(LOG_WARNING, "%s: read of %u bytes past the end of chunk '%s' at offset 0x%zX",
               Name(context_), n, ChunkTagText(tag_, t), Offset());
    }
    overrun_ = true;
    // Moving to the end makes later non-empty reads fail too: with 3 bytes left, ReadU32 yields 0
    // and so does a following ReadU8. Only the first overrun is logged.
    cursor_ = dataEnd_;
    return false;
}

uint8_t KtlMemChunk::ReadU8() {
    if (!Take(1)) return 0;
    return *cursor_++;
}

uint16_t KtlMemChunk::ReadU16() {
    if (!Take(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(cursor_[0] | cursor_[1] << 8);
    cursor_ += 2;
    return v;
}

uint32_t KtlMemChunk::ReadU32() {
    if (!Take(4)) return 0;
    const uint32_t v = LoadU32(cursor_);
    cursor_ += 4;
    return v;
}

float KtlMemChunk::ReadFloat() {
    const uint32_t bits = ReadU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool KtlMemChunk::ReadBytes(void* out, uint32_t n) {
    // A short payload copies nothing, leaving out untouched.
    if (!Take(n)) return false;
    if (n != 0) std::memcpy(out, cursor_, n);
    cursor_ += n;
    return true;
}

bool KtlMemChunk::Skip(uint32_t n) {
    if (!Take(n)) return false;
    cursor_ += n;
    return true;
}

const char* KtlMemChunk::ReadString(char* buffer, uint32_t length) {
    uint32_t stored = 0;
    bool fits = true;
    for (;;) {
        if (cursor_ >= dataEnd_ || !valid_) {
            char t[5];
            SK_LOG(LOG_WARNING, "%s: unterminated text in chunk '%s' at offset 0x%zX",
                   Name(context_), ChunkTagText(tag_, t), Offset());
            return nullptr;
        }
        const char c = static_cast<char>(*cursor_++);
        // The terminator needs room too, so "abc" takes a length of 4. Longer text is still
        // consumed through its terminator, leaving the cursor on the next field although null is
        // returned.
        if (stored < length) buffer[stored++] = c;
        else fits = false;
        if (c == 0) break;
    }
    return fits ? buffer : nullptr;
}
