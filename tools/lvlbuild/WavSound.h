// WAV sounds for the level builder, read with libsndfile (PCM of 8 to 32
// bits, float, and the other codecs libsndfile opens), mixed down to mono,
// and resampled with a windowed-sinc filter.
//
//   WavSound s;
//   if (!WavSound::Read(bytes, s, error)) ...        // "WAV data cut short", ...
//   std::vector<float> r = WavSound::Resample(s.samples, s.rate, 22050);
//   std::vector<int16_t> pcm = WavSound::ToPcm16(r);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WavSound {
public:
    uint32_t rate = 0;
    int channels = 0;               // as stored
    std::vector<float> samples;     // mono, -1 .. 1 (16-bit samples exactly as k / 32768)

    static constexpr uint32_t kMaxFrames = 1u << 24;

    // False with `error` for a file that is cut short, not a sound, of no
    // frames or more than 2^24, or holding a value that is not finite.
    static bool Read(const std::string& bytes, WavSound& out, std::string& error);
    static std::vector<float> Resample(const std::vector<float>& in, uint32_t from, uint32_t to);
    // Rounded and clipped to 16 bits.
    static std::vector<int16_t> ToPcm16(const std::vector<float>& in);
};
