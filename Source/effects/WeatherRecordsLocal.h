// What the weather managers share: finite numbers and colours read from a
// property record, and the generator their random draws come from (their
// own, so that rain and storms, which differ from view to view, leave the
// game's sequence as it was).
//
//   ReadFinite(record, 0, &range_);           // false (unchanged) when absent or not finite
//   ReadColour(record, &colour_);             // 3 or 4 numbers to ARGB, each held to 0..255
//   float u = WeatherRandom().NextFloat();
#pragma once

#include <cmath>
#include <cstdint>

#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

namespace weather_detail {

inline RandomGenerator& WeatherRandom() {
    static RandomGenerator s_random(0x5EA7E4u);
    return s_random;
}
inline float WeatherFloat() { return WeatherRandom().NextFloat(); }
inline uint32_t WeatherNext() { return WeatherRandom().NextInt(); }

inline bool ReadFinite(const PropertyRecord& r, uint32_t n, float* out) {
    const float v = r.GetFloat(n);
    if (n >= r.valueCount || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A colour byte: truncated and held to 0..255 (NaN 0).
inline uint32_t ColourByte(float v) { return v > 0.0f ? (v < 255.0f ? static_cast<uint32_t>(v) : 255u) : 0u; }

// Red, green, blue and an optional alpha (255 when absent); false with fewer than three numbers.
inline bool ReadColour(const PropertyRecord& r, uint32_t* argb) {
    if (r.valueCount < 3) return false;
    const uint32_t a = r.valueCount >= 4 ? ColourByte(r.GetFloat(3)) : 255u;
    *argb = a << 24 | ColourByte(r.GetFloat(0)) << 16 | ColourByte(r.GetFloat(1)) << 8 | ColourByte(r.GetFloat(2));
    return true;
}

}  // namespace weather_detail
