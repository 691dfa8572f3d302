/*
 * Packs values into a byte vector, least significant bit first, with separate write and read
 * positions, so a reader must ask for the same bit counts in the same order as the writer.
 */
#include "Source/weapons/WeaponNetBits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/QuantizedFloat.h"

void MemoryNetBits::WriteBits(uint32_t value, int count) {
    count = std::clamp(count, 0, 32);
    for (int i = 0; i < count; ++i, ++writeBit_) {
        if (writeBit_ / 8 >= bytes_.size()) bytes_.push_back(0);
        const uint8_t bit = static_cast<uint8_t>(1u << (writeBit_ % 8));
        if (((value >> i) & 1u) != 0) bytes_[writeBit_ / 8] |= bit;
        else bytes_[writeBit_ / 8] &= static_cast<uint8_t>(~bit);
    }
}

uint32_t MemoryNetBits::ReadBits(int count) {
    count = std::clamp(count, 0, 32);
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++readBit_) {
        const size_t byte = readBit_ / 8;
        if (byte < bytes_.size() && ((bytes_[byte] >> (readBit_ % 8)) & 1u) != 0) value |= 1u << i;
    }
    return value;
}

int BitsFor(uint32_t maxValue) {
    // A maxValue of 5 is 101 in binary: three shifts bring it to zero, so the result is 3.
    int bits = 0;
    while (maxValue != 0) ++bits, maxValue >>= 1;
    return bits;
}
