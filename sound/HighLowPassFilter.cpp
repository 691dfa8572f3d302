/*
 * Runs a second-order recursive filter over interleaved 16-bit samples and measures the energy and
 * rough pitch of a block. SetCutoff derives the coefficients from the rate and type held at that
 * moment, and Process only reads them, so set the rate and type before the cutoff. Each channel
 * keeps its own history between calls.
 */
#include "sound/HighLowPassFilter.h"

#include <cmath>

namespace Snd {
namespace DSP {
namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

HighLowPassFilter::HighLowPassFilter() {
    for (Channel& ch : ch_) Coefficients(ch);
}

void HighLowPassFilter::SetCutoff(float hz) {
    // tan(pi x cutoff / rate) is infinite at half the rate and the filter degenerate at 0: kept inside.
    const float top = rate_ * 0.49f;
    // The negated test also sends NaN to 1 Hz. At a rate of 48000 the top is 23520.
    cutoff_ = !(hz >= 1.0f) ? 1.0f : (hz > top ? top : hz);
    for (Channel& ch : ch_) Coefficients(ch);
}

void HighLowPassFilter::Coefficients(Channel& ch) const {
    // The tangent makes up for the frequency warping of the bilinear transform. At a quarter of
    // the rate t and c are 1, so b0 = 1 / (2 + r), about 0.293, and a1 = 0.
    const float t = std::tan(kPi * cutoff_ / rate_);
    const float c = type_ == kLowPass ? 1.0f / t : t;
    const float r = ch.r;
    ch.c = c;
    ch.b0 = 1.0f / (1.0f + r * c + c * c);
    ch.b1 = (type_ == kLowPass ? 2.0f : -2.0f) * ch.b0;
    ch.b2 = ch.b0;
    ch.a1 = (type_ == kLowPass ? 2.0f * (1.0f - c * c) : 2.0f * (c * c - 1.0f)) * ch.b0;
    ch.a2 = (1.0f - r * c + c * c) * ch.b0;
}

void HighLowPassFilter::ResetHistory() {
    for (Channel& ch : ch_) ch.x1 = ch.x2 = ch.y1 = ch.y2 = 0.0f;
}

void HighLowPassFilter::Process(const int16_t* in, uint32_t samples, int16_t* out) {
    const int n = channels_;
    for (uint32_t i = 0; i < samples; ++i) {
        // Counting restarts at channel 0 on each call, so a stereo block must hold whole frames.
        Channel& ch = ch_[i % static_cast<uint32_t>(n)];
        const float x = static_cast<float>(in[i]) / 32767.0f;
        float y = ch.b0 * x + ch.b1 * ch.x1 + ch.b2 * ch.x2 - ch.a1 * ch.y1 - ch.a2 * ch.y2;
        // Clamped before it enters the history, so the feedback works from the clipped output and
        // the product below stays within 16 bits.
        y = y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
        out[i] = static_cast<int16_t>(y * 32767.0f);
        ch.x2 = ch.x1;
        ch.x1 = x;
        ch.y2 = ch.y1;
        ch.y1 = y;
    }
}

uint64_t MeanSquare(const int16_t* samples, uint32_t count) {
    if (count == 0) return 0;
    uint64_t sum = 0;
    // One square can reach 2^30, so four full-scale samples would already overflow 32 bits.
    for (uint32_t i = 0; i < count; ++i) sum += static_cast<uint64_t>(static_cast<int64_t>(samples[i]) * samples[i]);
    return sum / count;
}

uint32_t DominantFrequency(const int16_t* samples, uint32_t count, uint32_t rate) {
    if (count == 0) return 0;
    int32_t before = 0, previous = 0;
    uint32_t extrema = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t s = samples[i];
        const bool fallThenRise = previous < before && s > previous;
        const bool riseOrFlatThenFall = previous >= before && s < previous;
        const bool flatThenRise = previous == before && s > previous;
        // A cycle has two turns, and a plateau counts when it is left, up or down. The samples 0,
        // 10, 0, -10, 0, 10, 0, -10 give 4 turns; at a rate of 8000 that is 8000 x 2 / 8 = 2000
        // Hz.
        if (fallThenRise || riseOrFlatThenFall || flatThenRise) ++extrema;
        before = previous;
        previous = s;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(rate) * (extrema / 2) / count);
}

}  // namespace DSP
}  // namespace Snd
