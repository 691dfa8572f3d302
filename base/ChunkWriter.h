// Writes chunk containers (level files, test fixtures, fuzz seeds).
//
//   ChunkWriter w;
//   w.Begin("ucfb");                       // root (its tag is not checked by readers)
//     w.Begin("lvl_");
//       w.BeginSection("forest");          // a section: tag = HashName("forest")
//         w.StringChunk("NAME", "tree");
//       w.End();
//     w.End();
//     w.Begin("Locl");
//       w.StringChunk("NAME", "english");
//       w.Begin("BODY");
//         w.LocaleRecord("common.ok", u"OK");
//       w.End();
//     w.End();
//   w.End();
//   w.SaveTo("test.lvl");                  // or w.Bytes() for a memory stream
//
// Layout: u32 tag, u32 size (data bytes; patched by End), data. Every Begin
// first pads the output with zeros to a multiple of 4, so chunks start on
// 4-byte boundaries of the output. All numbers are little-endian.
//
// Payload writers (U8 ... WideString) append at the end of the output, inside
// the innermost open chunk. Property records are the class-definition record
// {u32 name hash, u8 count, count x u32 value, u32 text length, text}; a text
// value is stored as the offset of its zero-terminated text counted from the
// first value slot.
//
// For corrupt fixtures: End yields the header offset of the chunk it closed,
// PatchU32 overwrites any word and Truncate cuts the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/ChunkTag.h"

class ChunkWriter {
public:
    // One value of a property record: a float or a text.
    struct Value {
        Value(float f) : number(f) {}
        Value(double f) : number(static_cast<float>(f)) {}
        Value(int i) : number(static_cast<float>(i)) {}
        Value(const char* t) : text(t) {}
        float number = 0.0f;
        const char* text = nullptr;
    };

    ChunkWriter& Begin(uint32_t tag);
    ChunkWriter& Begin(const char (&tag)[5]) { return Begin(ChunkTag(tag)); }
    // A section of a "lvl_" chunk: tag HashName(name).
    ChunkWriter& BeginSection(const char* name);
    // Closes the innermost chunk, patches its size; yields its header offset
    // (SIZE_MAX, with a warning, when no chunk is open).
    size_t End();
    int OpenDepth() const { return static_cast<int>(open_.size()); }

    ChunkWriter& U8(uint8_t v);
    ChunkWriter& U16(uint16_t v);
    ChunkWriter& U32(uint32_t v);
    ChunkWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ChunkWriter& Float(float v);
    ChunkWriter& Bytes(const void* data, size_t n);
    ChunkWriter& Zeros(size_t n);
    // Zero bytes up to the next multiple of 4 of the output.
    ChunkWriter& Align4();
    // Text bytes with their terminator.
    ChunkWriter& String(const char* text);
    // Text bytes without a terminator.
    ChunkWriter& Text(const char* text);
    // UTF-16 code units (little-endian) with a zero terminator.
    ChunkWriter& WideString(const char16_t* text);

    // Whole leaf chunks in one call.
    ChunkWriter& Chunk(uint32_t tag, const void* data, size_t n);
    ChunkWriter& Chunk(const char (&tag)[5], const void* data, size_t n) { return Chunk(ChunkTag(tag), data, n); }
    ChunkWriter& StringChunk(const char (&tag)[5], const char* text);
    ChunkWriter& U32Chunk(const char (&tag)[5], uint32_t v);
    ChunkWriter& FloatsChunk(const char (&tag)[5], std::initializer_list<float> values);
    // A "PROP"-style chunk: u32 name hash, then the zero-terminated value text.
    ChunkWriter& HashTextChunk(const char (&tag)[5], uint32_t nameHash, const char* text);
    // A property-record chunk (tag "PROP" unless given).
    ChunkWriter& Property(uint32_t nameHash, std::initializer_list<Value> values, uint32_t tag = ChunkTag("PROP"));
    ChunkWriter& Property(const char* name, std::initializer_list<Value> values, uint32_t tag = ChunkTag("PROP"));
    ChunkWriter& Property(uint32_t nameHash, const Value* values, size_t count, uint32_t tag = ChunkTag("PROP"));

    // A text record of a locale "BODY": u32 key, u16 record length (header and
    // terminator included), UTF-16 text with terminator.
    ChunkWriter& LocaleRecord(uint32_t keyHash, const char16_t* text);
    ChunkWriter& LocaleRecord(const char* key, const char16_t* text);
    // The record of length 0 that ends a block early.
    ChunkWriter& LocaleEnd();

    const std::vector<uint8_t>& Bytes() const { return out_; }
    const uint8_t* Data() const { return out_.data(); }
    size_t Size() const { return out_.size(); }
    void PatchU32(size_t offset, uint32_t v);
    void Truncate(size_t size);
    void Clear();

    // Writes the output to a file; false (with a warning) when it cannot be written.
    bool SaveTo(const char* path) const;

private:
    std::vector<uint8_t> out_;
    std::vector<size_t> open_;   // header offsets of the open chunks
};
