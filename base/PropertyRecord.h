// One class-definition property as read by ChunkCursor::ReadProperty.
//
//   PropertyRecord rec;
//   if (cursor.ReadProperty(rec)) {
//       switch (rec.nameHash) {
//       case HashName("MaxHealth"): health = rec.GetFloat(0); break;
//       case HashName("GeometryName"): if (const char* t = rec.GetText(0)) ...
//       }
//   }
//
// In memory: name hash, value count (one word), the value slots, then the
// record's text bytes directly behind the slots. A slot holds a 32-bit float
// or, for a text, the offset of its zero-terminated text counted from the
// first slot. The slots and text are as long as the property chunk holds
// (the buffer grows with the record and keeps its size for the next read);
// the text block is always followed by a zero byte, and the text length is
// kept so GetText can refuse offsets outside the text.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

struct PropertyRecord {
    static constexpr uint32_t kMaxValues = 127;

    uint32_t nameHash = 0;
    uint32_t valueCount = 0;
    std::vector<uint32_t> words = std::vector<uint32_t>(1, 0);   // slots, text, zero terminator
    uint32_t textLength = 0;

    const uint32_t* Values() const { return words.data(); }
    const char* TextBlock() const { return reinterpret_cast<const char*>(words.data() + valueCount); }

    // Slot n as raw bits (0 when n is not a value of the record).
    uint32_t GetU32(uint32_t n) const { return n < valueCount ? words[n] : 0; }
    float GetFloat(uint32_t n) const {
        const uint32_t bits = GetU32(n);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    bool GetBool(uint32_t n) const { return GetFloat(n) != 0.0f; }
    // Whether slot n holds a text offset rather than a number: the word, as an
    // unsigned integer, lies from 4 x count to below 512 (the layouts' texts
    // start behind the slots and stay within the record's first 512 bytes).
    bool IsTextValue(uint32_t n) const { return n < valueCount && words[n] >= 4 * valueCount && words[n] < 512; }
    // Slot n as a text: null unless its offset lies inside the record's text block.
    const char* GetText(uint32_t n) const {
        if (n >= valueCount) return nullptr;
        const uint32_t offset = words[n];
        if (offset < 4 * valueCount || offset - 4 * valueCount >= textLength) return nullptr;
        return reinterpret_cast<const char*>(words.data()) + offset;
    }
};
