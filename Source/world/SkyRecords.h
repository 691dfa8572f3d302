// Reading the sky chunk's property records (SkyDome, SkyStars, SkyObjects):
// a value as a finite float, a colour byte, a text value's name hash.
//
//   const float height = SkyNumber(r, 0, 1.0f);   // missing or not finite: 1
//   colour[2] = SkyClampByte(SkyNumber(r, 0));
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/NameHash.h"
#include "base/PropertyRecord.h"

// The record's value n as a float, or the fallback when it is missing or not finite.
inline float SkyNumber(const PropertyRecord& r, uint32_t n, float fallback = 0.0f) {
    if (n >= r.valueCount) return fallback;
    const float f = r.GetFloat(n);
    return std::isfinite(f) ? f : fallback;
}

// v held to 0 .. 255 and truncated.
inline uint8_t SkyClampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// The name hash of text value n; 0 when it is missing or empty.
inline uint32_t SkyTextHash(const PropertyRecord& r, uint32_t n) {
    const char* t = r.GetText(n);
    return t != nullptr && t[0] != 0 ? HashName(t) : 0;
}
