// The largest power of two within two limits (a texture size under the card's maximum).
//
//   const uint32_t w = LargestPowerOfTwoAtMost(backBufferWidth, caps.MaxTextureWidth);   // 0: a limit is 0
#pragma once

#include <cstdint>

inline uint32_t LargestPowerOfTwoAtMost(uint32_t a, uint32_t b) {
    const uint32_t limit = a < b ? a : b;
    if (limit == 0) return 0;
    uint32_t p = 1;
    while (p <= limit / 2) p *= 2;
    return p;
}
