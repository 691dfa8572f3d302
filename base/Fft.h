// In-place radix-2 complex FFT over single-precision numbers, twiddle factors
// from the sine table (base/SinCosTable.h).
//
//   Complex data[256]; ...; FFT(data, 256, kFftForward);
//   FFT2D(grid, rows, columns, kFftForward, true);   // rows, then columns; / (rows x columns)
//
// Forward uses e^(-i 2pi k / n); inverse e^(+i 2pi k / n) without scaling.
#pragma once

#include <cstdint>

struct Complex {
    float re;
    float im;
};

constexpr int kFftForward = 1;
constexpr int kFftInverse = -1;

// n must be a power of two (1 included); otherwise, or with null data, nothing
// is done and the result is false.
bool FFT(Complex* data, uint32_t n, int direction);

// Every row, then every column (through a temporary column from the current
// heap). Rows and columns must be powers of two. With normalize set, a forward
// transform divides every element by rows x columns. False when the sizes are
// wrong or the temporary column cannot be allocated.
bool FFT2D(Complex* data, uint32_t rows, uint32_t columns, int direction, bool normalize);
