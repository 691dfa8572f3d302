// What SDL's disk audio driver wrote: 16-bit little-endian stereo frames at
// 48 kHz, read back whole, with the measures process tests take of them.
//
//   const DiskAudio audio = ReadDiskAudio(folder + "/audio.raw");
//   double level = audio.Rms(audio.At(2.0), audio.At(3.0));   // left channel
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct DiskAudio {
    static constexpr size_t kRate = 48000;
    std::vector<int16_t> stereo;

    size_t Frames() const { return stereo.size() / 2; }
    static size_t At(double seconds) { return size_t(seconds * double(kRate)); }
    int16_t Left(size_t frame) const { return stereo[2 * frame]; }

    // The left channel's rms over frames [from, to) (0 when empty).
    double Rms(size_t from, size_t to) const {
        to = std::min(to, Frames());
        if (to <= from) return 0.0;
        double sum = 0.0;
        for (size_t f = from; f < to; ++f) sum += double(Left(f)) * Left(f);
        return std::sqrt(sum / double(to - from));
    }
    // The left channel's share of its power over [from, to) at `hz` (a
    // Goertzel filter's power against the whole), 0 to 1.
    double ShareAt(double hz, size_t from, size_t to) const {
        to = std::min(to, Frames());
        if (to <= from + 1) return 0.0;
        const double w = 2.0 * 3.14159265358979 * hz / double(kRate);
        const double c = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0, total = 0.0;
        for (size_t f = from; f < to; ++f) {
            const double x = Left(f);
            const double s = x + c * s1 - s2;
            s2 = s1;
            s1 = s;
            total += x * x;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        const double n = double(to - from);
        return total > 0.0 ? 2.0 * power / (n * total) : 0.0;
    }
};

inline DiskAudio ReadDiskAudio(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DiskAudio audio;
    audio.stereo.resize(bytes.size() / 2);
    for (size_t i = 0; i < audio.stereo.size(); ++i)
        audio.stereo[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return audio;
}
