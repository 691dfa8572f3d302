// Table sine and cosine: 2048 {sin, cos} pairs of the angles i x 2pi / 2048,
// linearly interpolated. One multiply, two table reads and a blend per call.
//
//   float s = FastSin(a), c = FastCos(a);
//   FastSinCos(a, &s, &c);
//
// The index is the angle x 2048 / 2pi truncated toward zero, wrapped with
// AND 2047; the fraction blends entry i and entry i + 1 (for a negative angle
// the fraction is negative, as the formula gives).
#pragma once

#include <cstdint>

struct SinCosEntry {
    float sin;
    float cos;
};

class SinCosTable {
public:
    static constexpr int kSize = 2048;
    static const SinCosEntry& Entry(int index) { return s_entries[index & (kSize - 1)]; }
    // Fills the table (done once before main; repeated calls change nothing).
    static void Fill();

private:
    static SinCosEntry s_entries[kSize];
};

namespace sincos_detail {
constexpr float kAngleToIndex = static_cast<float>(2048.0 / 6.283185307179586476925286766559);
// Angles too large for a 32-bit index: brought into one turn first (NaN and infinity give index 0).
void SplitLarge(float x, int32_t* index, float* fraction);
}  // namespace sincos_detail

// Inline: particle and animation loops call it per element.
inline void FastSinCos(float angle, float* outSin, float* outCos) {
    const float x = angle * sincos_detail::kAngleToIndex;
    int32_t i;
    float f;
    if (__builtin_expect(!(x < 2147483520.0f && x > -2147483520.0f), 0)) {
        sincos_detail::SplitLarge(x, &i, &f);
    } else {
        i = static_cast<int32_t>(x);
        f = x - static_cast<float>(i);
    }
    const SinCosEntry& a = SinCosTable::Entry(i);
    const SinCosEntry& b = SinCosTable::Entry(i + 1);
    if (outSin) *outSin = (1.0f - f) * a.sin + f * b.sin;
    if (outCos) *outCos = (1.0f - f) * a.cos + f * b.cos;
}
float FastSin(float angle);
float FastCos(float angle);
float FastAtan2(float y, float x);
