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

void FastSinCos(float angle, float* outSin, float* outCos);
float FastSin(float angle);
float FastCos(float angle);
float FastAtan2(float y, float x);
