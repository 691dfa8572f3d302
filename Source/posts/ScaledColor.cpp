/*
 * Parses a colour text into one packed value whose top byte is 0xFF, clamping each number before
 * alpha scales it.
 */
#include "Source/posts/ScaledColor.h"

#include <cstdio>

namespace {

uint32_t HoldByte(long long v) { return v < 0 ? 0u : (v > 255 ? 255u : static_cast<uint32_t>(v)); }

}  // namespace

bool ReadScaledColor(const char* text, uint32_t* color) {
    if (text == nullptr || color == nullptr) return false;
    long long v[4] = {255, 255, 255, 255};
    const int got = std::sscanf(text, "%lld %lld %lld %lld", &v[0], &v[1], &v[2], &v[3]);
    if (got < 3) return false;
    uint32_t r = HoldByte(v[0]), g = HoldByte(v[1]), b = HoldByte(v[2]);
    if (got == 4) {
        const uint32_t a = HoldByte(v[3]);
        // Integer division rounds down: 200 at alpha 128 gives 25600 / 255 = 100.
        r = r * a / 255u;
        g = g * a / 255u;
        b = b * a / 255u;
    }
    *color = b | (g << 8) | (r << 16) | 0xFF000000u;
    return true;
}
