/*
 * Stores name hashes in a scrambled form in a linear-probing table where key 0 marks a free slot.
 * Set grows the table when needed and then calls Insert, which Grow also uses to place the old
 * entries again. The scrambling multiplies by an odd number and then xors, so different hashes
 * never share a stored key and comparing stored keys is enough.
 */
#include "Graphics/interface/TextGlyphMap.h"

#include "base/Log.h"

#include <cstdlib>

namespace {
constexpr uint32_t kMinCapacity = 8;
}

TextGlyphMap::~TextGlyphMap() { std::free(entries_); }

void TextGlyphMap::Clear() {
    std::free(entries_);
    entries_ = nullptr;
    capacity_ = count_ = 0;
    zeroKeySet_ = false;
}

// Needs a table with a free slot or the key itself in it, or the probe would not end; Set sees to
// that by growing first.
void TextGlyphMap::Insert(uint32_t key, uint16_t code) {
    uint32_t slot = key % capacity_;
    while (entries_[slot].key != 0 && entries_[slot].key != key) slot = (slot + 1) % capacity_;
    if (entries_[slot].key == 0) ++count_;
    entries_[slot] = Entry{key, code};
}

void TextGlyphMap::Grow() {
    // Capacities run 0, 8, 16, 32 and so on. The zeroed memory from calloc makes all slots free.
    const uint32_t capacity = capacity_ * 2 > kMinCapacity ? capacity_ * 2 : kMinCapacity;
    // Plain memory: the map outlives the per-load game heaps.
    Entry* grown = static_cast<Entry*>(std::calloc(capacity, sizeof(Entry)));
    if (grown == nullptr) SK_FATAL("util::NewAllocator::Allocate failed - new[] failed - out of memory!");
    Entry* old = entries_;
    const uint32_t oldCapacity = capacity_;
    entries_ = grown;
    capacity_ = capacity;
    // Insert counts the entries again as it moves them; their slots change because the capacity
    // does.
    count_ = 0;
    for (uint32_t i = 0; i < oldCapacity; ++i)
        if (old[i].key != 0) Insert(old[i].key, old[i].code);
    std::free(old);
}

void TextGlyphMap::Set(uint32_t nameHash, uint16_t code) {
    const uint32_t key = StoredKey(nameHash);
    // A stored 0 would read as a free slot, so this name lives outside the table and is not part
    // of Count.
    if (key == 0) {
        zeroKeySet_ = true;
        zeroKeyCode_ = code;
        return;
    }
    uint16_t existing;
    // At capacity 8 the fourth key still fits (8 > 8 is false) and the fifth grows the table to
    // 16. Replacing a present key never grows it.
    if ((count_ + 1) * 2 > capacity_ && !Find(nameHash, &existing)) Grow();
    Insert(key, code);
}

bool TextGlyphMap::Find(uint32_t nameHash, uint16_t* code) const {
    const uint32_t key = StoredKey(nameHash);
    if (key == 0) {
        if (zeroKeySet_ && code) *code = zeroKeyCode_;
        return zeroKeySet_;
    }
    if (capacity_ == 0) return false;
    for (uint32_t slot = key % capacity_, n = 0; n < capacity_; slot = (slot + 1) % capacity_, ++n) {
        if (entries_[slot].key == 0) return false;
        if (entries_[slot].key == key) {
            if (code) *code = entries_[slot].code;
            return true;
        }
    }
    return false;
}
