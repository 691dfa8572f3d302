// A 64-bit set of collision body indices, held in two 32-bit words: bit n is
// bit n of the first word for n < 32, else bit n - 32 of the second.
//
//   CollisionMask m;            // empty
//   m.SetBit(40);
//   m.Set(-1);                  // every body; Set(5) gives bodies 0 and 2 only
#pragma once

#include <cstdint>

class CollisionMask {
public:
    constexpr CollisionMask() = default;

    // -1 and 0 fill both words; any other value becomes the first word and
    // clears the second. Yields the mask.
    CollisionMask& Set(int32_t value) {
        words_[0] = static_cast<uint32_t>(value);
        words_[1] = (value == -1) ? 0xFFFFFFFFu : 0u;
        return *this;
    }
    void SetBit(int n) {
        if (n >= 0 && n < 64) words_[n >> 5] |= 1u << (n & 31);
    }
    void ClearBit(int n) {
        if (n >= 0 && n < 64) words_[n >> 5] &= ~(1u << (n & 31));
    }
    bool TestBit(int n) const { return n >= 0 && n < 64 && (words_[n >> 5] & (1u << (n & 31))) != 0; }
    bool IsEmpty() const { return (words_[0] | words_[1]) == 0; }

    uint64_t Bits() const { return static_cast<uint64_t>(words_[0]) | (static_cast<uint64_t>(words_[1]) << 32); }
    static CollisionMask FromBits(uint64_t bits) {
        CollisionMask m;
        m.words_[0] = static_cast<uint32_t>(bits);
        m.words_[1] = static_cast<uint32_t>(bits >> 32);
        return m;
    }
    uint32_t Word(int i) const { return words_[i & 1]; }
    bool operator==(const CollisionMask&) const = default;

private:
    uint32_t words_[2] = {0, 0};
};
