// TextGlyphMap: a map from a 32-bit name hash to a 16-bit character code:
// the key-name map of the text layout's brace names (GetKeyNameMap,
// FontTable.h) and the SpecialFont's icon map. Open addressing with linear
// probing; the table doubles before it is half full.
//
//   GetKeyNameMap().Set(HashName("chat"), 0x8115); uint16_t code; map.Find(h, &code);
#pragma once

#include <cstdint>

class TextGlyphMap {
public:
    TextGlyphMap() = default;
    TextGlyphMap(const TextGlyphMap&) = delete;
    TextGlyphMap& operator=(const TextGlyphMap&) = delete;
    ~TextGlyphMap();

    // Inserts or replaces. Running out of memory ends the program.
    void Set(uint32_t nameHash, uint16_t code);
    bool Find(uint32_t nameHash, uint16_t* code) const;
    void Clear();
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }

private:
    struct Entry {
        uint32_t key;   // stored key; 0 empty
        uint16_t code;
    };
    static uint32_t StoredKey(uint32_t nameHash) { return (nameHash * 0xD2D84A61u) ^ 0x87CD360Bu; }
    void Grow();
    void Insert(uint32_t key, uint16_t code);

    Entry* entries_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    // The one name whose stored key is 0 is kept beside the table.
    bool zeroKeySet_ = false;
    uint16_t zeroKeyCode_ = 0;
};
