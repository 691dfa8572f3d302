// A random range {base, spread} of the particle classes: a draw yields base
// when the spread is 0 (no number is consumed), else base + spread x r with r
// uniform in [0, 1) from the generator. A record's values read as a range:
// one value v gives {v x k, 0}, two values a and b {min, |a - b|} (scaled by
// k); a value that is not finite reads as 0.
//
//   ParticleRange speed = ParticleRange::FromRecord(rec, 0, 1.0f);
//   float v = speed.Draw(generator);
#pragma once

#include <cmath>
#include <cstdint>

#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

struct ParticleRange {
    float base = 0.0f;
    float spread = 0.0f;

    float Draw(RandomGenerator& g) const { return spread == 0.0f ? base : base + spread * g.NextFloat(); }
    bool operator==(const ParticleRange&) const = default;

    static float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
    // Values `first` and `first` + 1 of the record (at most two are read).
    static ParticleRange FromRecord(const PropertyRecord& r, uint32_t first, float scale) {
        if (r.valueCount <= first) return {0.0f, 0.0f};
        const float a = Finite(r.GetFloat(first)) * scale;
        if (r.valueCount == first + 1) return {a, 0.0f};
        const float b = Finite(r.GetFloat(first + 1)) * scale;
        return {a < b ? a : b, std::fabs(a - b)};
    }
};

// A draw of a count: clamped to [lo, hi] before the conversion (hostile values stay in range).
inline int32_t ClampedCount(float v, float lo, float hi) {
    if (!(v >= lo)) v = lo;   // NaN too
    if (v > hi) v = hi;
    return static_cast<int32_t>(v);
}
