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
    int bits = 0;
    while (maxValue != 0) ++bits, maxValue >>= 1;
    return bits;
}

// The network's quantised floats; a value or range that is not finite writes code 0 and reads as `minimum`.
void WriteQuantised(WeaponNetBits& out, float value, float minimum, float maximum, int bits) {
    const bool finite = std::isfinite(value) && std::isfinite(maximum - minimum);
    out.WriteBits(finite ? QuantizeFloatCode(value, minimum, maximum, bits) : 0u, bits);
}

float ReadQuantised(WeaponNetBits& in, float minimum, float maximum, int bits) {
    const float v = DequantizeFloatCode(in.ReadBits(bits), minimum, maximum, bits);
    return std::isfinite(v) ? v : minimum;
}

void WriteRawFloat(WeaponNetBits& out, float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    out.WriteBits(word, 32);
}

float ReadRawFloat(WeaponNetBits& in, float fallback) {
    const uint32_t word = in.ReadBits(32);
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return std::isfinite(value) ? value : fallback;
}
