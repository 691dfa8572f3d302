#include "base/ModulateColor.h"

uint32_t ModulateColor(uint32_t color, uint32_t other) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float c = static_cast<float>((color >> shift) & 0xFFu);
        const float o = static_cast<float>((other >> shift) & 0xFFu);
        out |= static_cast<uint32_t>(c / 255.0f * o + 0.5f) << shift;
    }
    return out;
}
