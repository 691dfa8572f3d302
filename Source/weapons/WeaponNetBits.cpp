#include "Source/weapons/WeaponNetBits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace {
uint32_t Steps(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }
}  // namespace

void WriteQuantised(WeaponNetBits& out, float value, float minimum, float maximum, int bits) {
    uint32_t q = 0;
    const float range = maximum - minimum;
    if (range > 0.0f && std::isfinite(range) && std::isfinite(value)) {
        const float t = std::clamp((value - minimum) / range, 0.0f, 1.0f);
        q = static_cast<uint32_t>(std::lround(static_cast<double>(t) * Steps(bits)));
    }
    out.WriteBits(q, bits);
}

float ReadQuantised(WeaponNetBits& in, float minimum, float maximum, int bits) {
    const uint32_t q = in.ReadBits(bits);
    const float range = maximum - minimum;
    if (!(range > 0.0f) || !std::isfinite(range) || Steps(bits) == 0) return minimum;
    return minimum + range * static_cast<float>(static_cast<double>(q) / Steps(bits));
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
