/*
 * Computes radix-2 Fourier transforms in place, for one row or for a row-major grid. Both entry
 * points check the sizes, then Transform reorders the data and merges blocks of doubling length.
 * FFT2D transforms each row, then each column.
 */
#include "base/Fft.h"

#include <new>
#include <utility>

#include "base/Log.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

void Transform(Complex* data, uint32_t n, int direction) {
    // Bit-reversal permutation.
    for (uint32_t i = 1, j = 0; i < n; ++i) {
        // j counts in bit-reversed order by carrying from the top bit down: for n = 8 it runs 4,
        // 2, 6, 1, 5, 3, 7.
        uint32_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j |= bit;
        // Swapping only when i < j keeps a pair from being swapped back.
        if (i < j) std::swap(data[i], data[j]);
    }
    const float sign = direction == kFftForward ? -1.0f : 1.0f;
    for (uint32_t len = 2; len <= n; len <<= 1) {
        const uint32_t half = len >> 1;
        const float step = sign * kTwoPi / static_cast<float>(len);
        // With k outside the block loop, one sine and cosine serve every block of this length.
        for (uint32_t k = 0; k < half; ++k) {
            float ws, wc;
            FastSinCos(step * static_cast<float>(k), &ws, &wc);
            for (uint32_t start = 0; start < n; start += len) {
                Complex& a = data[start + k];
                Complex& b = data[start + k + half];
                const float tr = b.re * wc - b.im * ws;
                const float ti = b.re * ws + b.im * wc;
                b.re = a.re - tr;
                b.im = a.im - ti;
                a.re += tr;
                a.im += ti;
            }
        }
    }
}

}  // namespace

bool FFT(Complex* data, uint32_t n, int direction) {
    if (data == nullptr || !IsPowerOfTwo(n)) return false;
    Transform(data, n, direction);
    return true;
}

bool FFT2D(Complex* data, uint32_t rows, uint32_t columns, int direction, bool normalize) {
    if (data == nullptr || !IsPowerOfTwo(rows) || !IsPowerOfTwo(columns)) return false;
    // Column elements lie `columns` apart, while Transform needs them adjacent. Allocating before
    // the first transform leaves the data unchanged on failure.
    Complex* column = new (std::nothrow) Complex[rows];
    if (column == nullptr) {
        SK_LOG(LOG_ERROR, "FFT2D: no memory for a column of %u", rows);
        return false;
    }
    for (uint32_t r = 0; r < rows; ++r) Transform(data + static_cast<uint64_t>(r) * columns, columns, direction);
    for (uint32_t c = 0; c < columns; ++c) {
        for (uint32_t r = 0; r < rows; ++r) column[r] = data[static_cast<uint64_t>(r) * columns + c];
        Transform(column, rows, direction);
        for (uint32_t r = 0; r < rows; ++r) data[static_cast<uint64_t>(r) * columns + c] = column[r];
    }
    delete[] column;
    // Neither direction scales by itself, so a forward and inverse pass multiply the data by rows
    // * columns; dividing here cancels that.
    if (normalize && direction == kFftForward) {
        const float scale = 1.0f / (static_cast<float>(rows) * static_cast<float>(columns));
        const uint64_t count = static_cast<uint64_t>(rows) * columns;
        for (uint64_t i = 0; i < count; ++i) {
            data[i].re *= scale;
            data[i].im *= scale;
        }
    }
    return true;
}
