#include "base/SinCosTable.h"

#include <cmath>

SinCosEntry SinCosTable::s_entries[SinCosTable::kSize];

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr float kAngleToIndex = static_cast<float>(2048.0 / kTwoPi);

struct TableFiller {
    TableFiller() { SinCosTable::Fill(); }
};
TableFiller s_filler __attribute__((init_priority(101)));

// Index and fraction of an angle. Angles too large for a 32-bit index are
// first brought into one turn (the result is then the same angle modulo 2pi).
inline void Split(float angle, int32_t* index, float* fraction) {
    float x = angle * kAngleToIndex;
    if (!(std::fabs(x) < 2147483520.0f)) {
        x = std::fmod(x, 2048.0f);
        if (!(std::fabs(x) < 2048.0f)) {   // NaN or infinity
            *index = 0;
            *fraction = x;
            return;
        }
    }
    const int32_t i = static_cast<int32_t>(x);
    *index = i;
    *fraction = x - static_cast<float>(i);
}

}  // namespace

void SinCosTable::Fill() {
    for (int i = 0; i < kSize; ++i) {
        const double a = static_cast<double>(i) * kTwoPi / kSize;
        s_entries[i].sin = static_cast<float>(std::sin(a));
        s_entries[i].cos = static_cast<float>(std::cos(a));
    }
}

void FastSinCos(float angle, float* outSin, float* outCos) {
    int32_t i;
    float f;
    Split(angle, &i, &f);
    const SinCosEntry& a = SinCosTable::Entry(i);
    const SinCosEntry& b = SinCosTable::Entry(i + 1);
    if (outSin) *outSin = (1.0f - f) * a.sin + f * b.sin;
    if (outCos) *outCos = (1.0f - f) * a.cos + f * b.cos;
}

float FastSin(float angle) {
    float s;
    FastSinCos(angle, &s, nullptr);
    return s;
}

float FastCos(float angle) {
    float c;
    FastSinCos(angle, nullptr, &c);
    return c;
}

float FastAtan2(float y, float x) { return std::atan2(y, x); }
