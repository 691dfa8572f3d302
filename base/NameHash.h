// Name hashing: every named thing (classes, properties, options, states,
// events, sections ...) is compared by a 32-bit id of its name.
//
//   uint32_t id = HashName("Mission");            // 0x8FF60339, case-insensitive
//   switch (HashName(word)) { case HashName("win"): ... }   // usable in constant expressions
//   uint32_t ab = HashNameContinue("_b", HashName("a"));   // == HashName("a_b")
//
// HashName is FNV-1a with every byte sign-extended and OR-ed with 0x20 before
// it is mixed in; null and "" give 0. HashNameCrc and Crc32Block are the
// non-reflected CRC-32 (polynomial 0x04C11DB7) with and without A-Z folding.
#pragma once

#include <cstdint>

constexpr uint32_t HashNameContinue(const char* text, uint32_t seed) {
    if (text == nullptr || *text == 0) return seed;
    uint32_t h = seed;
    for (; *text != 0; ++text) {
        const uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)));
        h = (h ^ (b | 0x20u)) * 0x01000193u;
    }
    return h;
}

constexpr uint32_t HashName(const char* text) {
    if (text == nullptr || *text == 0) return 0;
    return HashNameContinue(text, 0x811C9DC5u);
}

// CRC-32/BZIP2 over the text with A-Z folded to a-z; null or "" gives 0.
uint32_t HashNameCrc(const char* text);
// The same CRC over raw bytes, continued from `previous` (0 to start); null data gives `previous`.
uint32_t Crc32Block(const void* data, uint32_t length, uint32_t previous);

// A name id passed and stored by value; 0 means no name.
struct NameHash {
    uint32_t id = 0;
    constexpr NameHash() = default;
    constexpr explicit NameHash(uint32_t value) : id(value) {}
    constexpr explicit NameHash(const char* text) : id(HashName(text)) {}
    constexpr NameHash(uint32_t seed, const char* text) : id(HashNameContinue(text, seed)) {}
    constexpr bool operator==(const NameHash&) const = default;
    constexpr explicit operator bool() const { return id != 0; }
};
