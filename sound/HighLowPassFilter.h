// A second-order low- or high-pass filter with Butterworth damping over
// 16-bit samples, one or two interleaved channels with their own histories,
// and two measures of a block of samples for voice activity.
//
//   Snd::DSP::HighLowPassFilter f;
//   f.SetSampleRate(48000); f.SetType(1); f.SetChannels(2); f.SetCutoff(60.0f);
//   f.Process(in, samples, out);                 // in and out may be the same memory
//   uint64_t e = Snd::DSP::MeanSquare(in, n);    // 0 for no samples
#pragma once

#include <cstdint>

namespace Snd {
namespace DSP {

class HighLowPassFilter {
public:
    enum : int { kLowPass = 1, kHighPass = 2 };

    HighLowPassFilter();
    void SetSampleRate(float hz) { rate_ = hz; }
    void SetType(int type) { type_ = type == kHighPass ? kHighPass : kLowPass; }
    void SetChannels(int channels) { channels_ = channels == 2 ? 2 : 1; }
    // Clamped to 1 Hz ... 0.49 x the rate, where the coefficients stay
    // finite; the coefficients follow.
    void SetCutoff(float hz);
    float GetCutoff() const { return cutoff_; }
    float GetSampleRate() const { return rate_; }
    void ResetHistory();
    // `samples` counts every channel's samples together.
    void Process(const int16_t* in, uint32_t samples, int16_t* out);

private:
    struct Channel {
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float r = 1.4142135f;
        float c = 0, b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    void Coefficients(Channel& ch) const;

    float rate_ = 48000.0f;
    float cutoff_ = 24000.0f;
    int type_ = kLowPass;
    int channels_ = 1;
    Channel ch_[2];
};

// (sum of squares) / count, the sum in 64 bits; 0 for no samples.
uint64_t MeanSquare(const int16_t* samples, uint32_t count);
// rate x (direction changes / 2) / count; 0 for no samples.
uint32_t DominantFrequency(const int16_t* samples, uint32_t count, uint32_t rate);

}  // namespace DSP
}  // namespace Snd
