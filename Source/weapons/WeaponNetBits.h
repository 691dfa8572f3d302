// WeaponNetBits: the bit stream through which the network layer writes and
// reads every weapon's replicated state (Weapon::WriteNetState /
// ReadNetState), least significant bit first, with quantised floats. The
// network layer hands in its own stream behind this interface; tests and
// the fuzzer use MemoryNetBits.
//
//   MemoryNetBits bits;
//   weapon->WriteNetState(bits);
//   bits.Rewind(); other->ReadNetState(bits);
//   WriteQuantised(bits, 0.25f, 0.0f, 1.0f, 8);  float f = ReadQuantised(bits, 0.0f, 1.0f, 8);
//
// Reading past the end yields zeros. Main thread only.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QuantizedFloat.h"

class WeaponNetBits {
public:
    virtual ~WeaponNetBits() = default;
    // The low `count` bits of `value` (count 0..32).
    virtual void WriteBits(uint32_t value, int count) = 0;
    virtual uint32_t ReadBits(int count) = 0;
};

// Bits in memory, written from the start and read back after Rewind.
class MemoryNetBits : public WeaponNetBits {
public:
    MemoryNetBits() = default;
    // Reads the bytes as they are (a datagram's payload).
    MemoryNetBits(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    void WriteBits(uint32_t value, int count) override;
    uint32_t ReadBits(int count) override;
    void Rewind() { readBit_ = 0; }
    size_t GetBitCount() const { return writeBit_; }
    size_t GetReadBit() const { return readBit_; }

private:
    std::vector<uint8_t> bytes_;
    size_t writeBit_ = 0;
    size_t readBit_ = 0;
};

// Bits needed for the values 0..maxValue (0 for 0).
int BitsFor(uint32_t maxValue);
// A float over minimum..maximum in `bits` bits, coded as the network's
// quantised floats (base/QuantizedFloat.h): the same bits a BitStream writes.
// A value or range that is not finite writes code 0 and reads as `minimum`.
// QuantisedCode and QuantisedValue are the code and the value alone.
inline uint32_t QuantisedCode(float value, float minimum, float maximum, int bits) {
    const bool finite = std::isfinite(value) && std::isfinite(maximum - minimum);
    return finite ? QuantizeFloatCode(value, minimum, maximum, bits) : 0u;
}
inline float QuantisedValue(uint32_t code, float minimum, float maximum, int bits) {
    const float v = DequantizeFloatCode(code, minimum, maximum, bits);
    return std::isfinite(v) ? v : minimum;
}
// Bits is WeaponNetBits or any final class of it (whose calls then bind directly).
template <class Bits>
void WriteQuantised(Bits& out, float value, float minimum, float maximum, int bits) {
    out.WriteBits(QuantisedCode(value, minimum, maximum, bits), bits);
}
template <class Bits>
float ReadQuantised(Bits& in, float minimum, float maximum, int bits) {
    return QuantisedValue(in.ReadBits(bits), minimum, maximum, bits);
}
template <class Bits>
void WriteRawFloat(Bits& out, float value) {
    out.WriteBits(std::bit_cast<uint32_t>(value), 32);
}
// The float's 32 bits; a value that is not finite reads as `fallback`.
template <class Bits>
float ReadRawFloat(Bits& in, float fallback) {
    const float value = std::bit_cast<float>(in.ReadBits(32));
    return std::isfinite(value) ? value : fallback;
}
