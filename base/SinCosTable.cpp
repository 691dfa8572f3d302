#include "base/SinCosTable.h"

#include <cmath>

SinCosEntry SinCosTable::s_entries[SinCosTable::kSize];

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

struct TableFiller {
    TableFiller() { SinCosTable::Fill(); }
};
TableFiller s_filler __attribute__((init_priority(101)));

}  // namespace

void SinCosTable::Fill() {
    for (int i = 0; i < kSize; ++i) {
        const double a = static_cast<double>(i) * kTwoPi / kSize;
        s_entries[i].sin = static_cast<float>(std::sin(a));
        s_entries[i].cos = static_cast<float>(std::cos(a));
    }
}

void sincos_detail::SplitLarge(float x, int32_t* index, float* fraction) {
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
