/*
 * Builds a tree of tagged chunks in one growing byte vector. Begin appends a header whose size is
 * still zero and pushes its offset on a stack, payload calls append behind it, and End pops the
 * innermost offset and fills in the size. Begin and End must therefore pair up like brackets, and
 * SaveTo writes the bytes as they stand, so close the chunks first. The appending calls return the
 * writer for chaining, whereas End returns an offset and so finishes a chain.
 */
#include "base/ChunkWriter.h"

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "base/NameHash.h"

ChunkWriter& ChunkWriter::Begin(uint32_t tag) {
    // Padding goes in before the offset is recorded, so it counts towards the enclosing chunk's
    // size and the new header starts aligned.
    Align4();
    open_.push_back(out_.size());
    U32(tag);
    U32(0);
    return *this;
}

ChunkWriter& ChunkWriter::BeginSection(const char* name) { return Begin(HashName(name)); }

size_t ChunkWriter::End() {
    if (open_.empty()) {
        SK_LOG(LOG_WARNING, "ChunkWriter::End without an open chunk");
        return SIZE_MAX;
    }
    const size_t header = open_.back();
    open_.pop_back();
    // The size leaves out the 8 header bytes: a header at 16 in an output of 29 bytes gives 5. No
    // padding is added here; the next Begin supplies it.
    PatchU32(header + 4, static_cast<uint32_t>(out_.size() - header - 8));
    return header;
}

ChunkWriter& ChunkWriter::U8(uint8_t v) {
    out_.push_back(v);
    return *this;
}

ChunkWriter& ChunkWriter::U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

ChunkWriter& ChunkWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}

ChunkWriter& ChunkWriter::Float(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
}

ChunkWriter& ChunkWriter::Bytes(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The guard allows a null pointer when n is 0.
    if (n != 0) out_.insert(out_.end(), p, p + n);
    return *this;
}

ChunkWriter& ChunkWriter::Zeros(size_t n) {
    out_.resize(out_.size() + n, 0);
    return *this;
}

// Unsigned wraparound gives the distance to the next multiple of 4: size 5 yields 3, size 8 yields
// 0.
ChunkWriter& ChunkWriter::Align4() { return Zeros((0u - out_.size()) & 3u); }

ChunkWriter& ChunkWriter::String(const char* text) {
    if (text == nullptr) text = "";
    return Bytes(text, std::strlen(text) + 1);
}

ChunkWriter& ChunkWriter::Text(const char* text) {
    if (text == nullptr) return *this;
    return Bytes(text, std::strlen(text));
}

ChunkWriter& ChunkWriter::WideString(const char16_t* text) {
    if (text != nullptr)
        for (; *text != 0; ++text) U16(static_cast<uint16_t>(*text));
    return U16(0);
}

ChunkWriter& ChunkWriter::Chunk(uint32_t tag, const void* data, size_t n) {
    Begin(tag);
    Bytes(data, n);
    End();
    return *this;
}

ChunkWriter& ChunkWriter::StringChunk(const char (&tag)[5], const char* text) {
    Begin(tag);
    String(text);
    End();
    return *this;
}

ChunkWriter& ChunkWriter::U32Chunk(const char (&tag)[5], uint32_t v) {
    Begin(tag);
    U32(v);
    End();
    return *this;
}

ChunkWriter& ChunkWriter::FloatsChunk(const char (&tag)[5], std::initializer_list<float> values) {
    Begin(tag);
    for (float f : values) Float(f);
    End();
    return *this;
}

ChunkWriter& ChunkWriter::HashTextChunk(const char (&tag)[5], uint32_t nameHash, const char* text) {
    Begin(tag);
    U32(nameHash);
    String(text);
    End();
    return *this;
}

ChunkWriter& ChunkWriter::Property(uint32_t nameHash, std::initializer_list<Value> values, uint32_t tag) {
    return Property(nameHash, values.begin(), values.size(), tag);
}

ChunkWriter& ChunkWriter::Property(uint32_t nameHash, const Value* values, size_t n, uint32_t tag) {
    const uint32_t count = static_cast<uint32_t>(n);
    uint32_t textLength = 0;
    for (size_t i = 0; i < n; ++i)
        if (values[i].text != nullptr) textLength += static_cast<uint32_t>(std::strlen(values[i].text) + 1);
    Begin(tag);
    U32(nameHash);
    U8(static_cast<uint8_t>(count));
    // Offsets count from the first value slot, so the first text lies just past the 4-byte slots.
    // Values {1.0f, "ab", "c"} give offsets 12 and 15 and a text length of 5.
    uint32_t textOffset = 4 * count;
    for (size_t i = 0; i < n; ++i) {
        if (values[i].text != nullptr) {
            U32(textOffset);
            textOffset += static_cast<uint32_t>(std::strlen(values[i].text) + 1);
        } else {
            Float(values[i].number);
        }
    }
    U32(textLength);
    for (size_t i = 0; i < n; ++i)
        if (values[i].text != nullptr) String(values[i].text);
    End();
    return *this;
}

ChunkWriter& ChunkWriter::Property(const char* name, std::initializer_list<Value> values, uint32_t tag) {
    return Property(HashName(name), values, tag);
}

ChunkWriter& ChunkWriter::LocaleRecord(uint32_t keyHash, const char16_t* text) {
    size_t units = 0;
    if (text != nullptr)
        while (text[units] != 0) ++units;
    U32(keyHash);
    // 6 header bytes plus the text and its terminator at 2 bytes a unit: "OK" gives 6 + 2 * 3 =
    // 12. A null text counts as empty and gives 8.
    U16(static_cast<uint16_t>(6 + 2 * (units + 1)));
    return WideString(text);
}

ChunkWriter& ChunkWriter::LocaleRecord(const char* key, const char16_t* text) {
    return LocaleRecord(HashName(key), text);
}

ChunkWriter& ChunkWriter::LocaleEnd() {
    U32(0);
    return U16(0);
}

void ChunkWriter::PatchU32(size_t offset, uint32_t v) {
    // Testing the offset first keeps the unsigned subtraction from wrapping; the SIZE_MAX that End
    // returns without an open chunk is refused here too.
    if (offset > out_.size() || out_.size() - offset < 4) {
        SK_LOG(LOG_WARNING, "ChunkWriter::PatchU32 at %zu outside %zu bytes", offset, out_.size());
        return;
    }
    for (int i = 0; i < 4; ++i) out_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void ChunkWriter::Truncate(size_t size) {
    if (size < out_.size()) out_.resize(size);
}

void ChunkWriter::Clear() {
    out_.clear();
    open_.clear();
}

bool ChunkWriter::SaveTo(const char* path) const {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        SK_LOG(LOG_WARNING, "ChunkWriter: cannot create %s", path);
        return false;
    }
    const bool ok = std::fwrite(out_.data(), 1, out_.size(), f) == out_.size();
    // Buffered bytes may reach the file only on closing, so a failed close counts as a failed
    // write. The file is closed even when fwrite fell short.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) SK_LOG(LOG_WARNING, "ChunkWriter: cannot write %s", path);
    return ok && closed;
}
