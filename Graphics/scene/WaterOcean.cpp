// The ocean of water mode 1: a statistical spectrum of waves under the wind,
// evolved in time and turned into a height grid by an inverse 2D FFT.
#include <cmath>
#include <new>

#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterDataLocal.h"
#include "base/Fft.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

namespace water_detail {

// Builds the ocean's wave spectrum once from the wind and the grid size, then turns it into
// heights for a given time. BuildOceanSpectrum allocates the arrays, fills them with random
// amplitudes and wave frequencies and ends with AdvanceOcean(0), so the grid is filled when it
// returns true. AdvanceOcean overwrites the grid from the unchanged spectrum, so its result
// depends on the time and not on earlier calls. FreeOcean with false drops the pointers without
// deleting, with true it deletes the arrays first.
void FreeOcean(bool release) {
    Ocean& o = Water().ocean;
    if (release) {
        delete[] o.spectrum;
        delete[] o.omega;
        delete[] o.grid;
        delete[] o.foam;
    }
    o = Ocean();
}

bool BuildOceanSpectrum() {
    State& w = Water();
    FreeOcean(true);
    const WaterSettings& s = w.settings;
    const uint32_t r = s.rows, c = s.columns;
    const size_t n = static_cast<size_t>(r) * c;
    Ocean& o = w.ocean;
    o.spectrum = new (std::nothrow) Complex[n];
    o.omega = new (std::nothrow) float[n];
    o.grid = new (std::nothrow) Complex[n];
    o.foam = new (std::nothrow) uint8_t[static_cast<size_t>(r + 1) * (c + 1)]();
    if (o.spectrum == nullptr || o.omega == nullptr || o.grid == nullptr || o.foam == nullptr) {
        FreeOcean(true);
        return false;
    }
    g_GameRandom.NextInt();
    RandomGenerator gauss(g_GameRandom.GetState());
    RandomGenerator::ClearGaussianCache();
    const float big = s.windSpeed * s.windSpeed / 9.81f;   // L
    const float small = big / 75.0f;                        // l
    const float unit = 6.2831855f / w.grid.cellSize;
    for (uint32_t i = 0; i < r; ++i)
        for (uint32_t j = 0; j < c; ++j) {
            // Yields the frequencies in the FFT's order: for r = 8, i = 0 to 7 gives 0, 1, 2, 3,
            // -4, -3, -2, -1.
            const float kx = unit * (static_cast<float>((r / 2 + i) % r) - static_cast<float>(r / 2));
            const float kz = unit * (static_cast<float>((c / 2 + j) % c) - static_cast<float>(c / 2));
            const float k2 = kx * kx + kz * kz;
            const float k = std::sqrt(k2);
            float p = 0.0f;
            // Leaves the constant wave (k = 0) and windless water at zero amplitude; both would
            // otherwise divide by zero below.
            if (k > 0.0f && big > 0.0f) {
                const float kl = k * big;
                const float along = (kx * s.windX + kz * s.windZ) / k;
                p = s.amplitude * std::exp(-1.0f / (kl * kl)) / (k2 * k2) * along * along * std::exp(-k2 * small * small);
            }
            // Both numbers are drawn even where p is 0, so the random sequence stays in step with
            // the cells.
            const float g1 = gauss.Gaussian();
            const float g2 = gauss.Gaussian();
            const float a = std::sqrt(std::fmax(p, 0.0f)) * 0.70710677f;
            const size_t at = static_cast<size_t>(i) * c + j;
            o.spectrum[at] = Complex{g1 * a, g2 * a};
            o.omega[at] = std::sqrt(9.81f * k);
        }
    AdvanceOcean(0.0f);
    return true;
}

}  // namespace water_detail

using namespace water_detail;

void AdvanceOcean(float time) {
    State& w = Water();
    Ocean& o = w.ocean;
    if (o.grid == nullptr || !std::isfinite(time)) return;
    const uint32_t r = w.settings.rows, c = w.settings.columns;
    for (uint32_t i = 0; i < r; ++i)
        for (uint32_t j = 0; j < c; ++j) {
            const size_t at = static_cast<size_t>(i) * c + j;
            // Index of the opposite wave, -k. With r = 64, row 3 pairs with row 61; the outer
            // modulo keeps row 0 on itself instead of giving 64, past the array.
            const size_t mirror = static_cast<size_t>((r - i) % r) * c + (c - j) % c;
            float sn, cs;
            FastSinCos(o.omega[at] * time, &sn, &cs);
            const Complex h = o.spectrum[at];
            const Complex m{o.spectrum[mirror].re, -o.spectrum[mirror].im};   // conj(h0(-k))
            // h e^{iwt} + m e^{-iwt}
            o.grid[at] = Complex{h.re * cs - h.im * sn + m.re * cs + m.im * sn,
                                 h.re * sn + h.im * cs - m.re * sn + m.im * cs};
        }
    // Pairing a wave with the conjugate of its opposite makes the transformed grid real, up to
    // rounding.
    FFT2D(o.grid, r, c, kFftInverse, false);
}

const Complex* GetOceanGrid() { return Water().ocean.grid; }
uint8_t* GetOceanFoam() { return Water().ocean.foam; }
