// Quantised floats as the network carries them: a value over [min, max] as an
// n-bit code (1 <= n <= 31). At or below min (and NaN) is code 0, at or above
// max the top code 2^n - 1; between them trunc((v - min) / (max - min) x
// (2^n - 2) + 0.5), at most 2^n - 2. Code 0 reads as min, the top code as max.
//
//   const uint32_t code = QuantizeFloatCode(0.5f, 0.0f, 1.0f, 8);   // 127
//   const float back = DequantizeFloatCode(code, 0.0f, 1.0f, 8);    // 0.5
#pragma once

#include <cstdint>

inline uint32_t QuantizedFloatTopCode(int n) { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u); }

inline uint32_t QuantizeFloatCode(float value, float min, float max, int n) {
    if (n <= 0 || !(value > min)) return 0;   // also NaN
    const uint32_t ones = QuantizedFloatTopCode(n);
    if (value >= max) return ones;
    const double scaled = static_cast<double>((value - min) / (max - min)) * static_cast<double>(ones - 1u) + 0.5;
    if (!(scaled > 0.0)) return 0;   // also a NaN or empty range
    return scaled >= static_cast<double>(ones - 1u) ? ones - 1u : static_cast<uint32_t>(scaled);
}

inline float DequantizeFloatCode(uint32_t code, float min, float max, int n) {
    if (n <= 0 || code == 0) return min;
    const uint32_t ones = QuantizedFloatTopCode(n);
    if (code >= ones) return max;
    return static_cast<float>(code) / static_cast<float>(ones - 1u) * (max - min) + min;
}
