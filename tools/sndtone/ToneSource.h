// A stream node producing a full-scale sine tone of 16-bit mono PCM
// (round(32768 sin), clamped) for a given number of frames, the last buffer
// marked as the end of the stream.
//
//   ToneSource tone(48000, 1000.0f, 48000);   // one second of 1 kHz
//   mixer.SetInput(&tone, 0, 0);
#pragma once

#include <cmath>
#include <cstdint>

#include "sound/StreamNode.h"

class ToneSource : public Snd::StreamNode, public Snd::StreamSourceProducer {
public:
    static constexpr uint32_t kFrames = 480;
    static constexpr int kBuffers = 4;

    ToneSource(uint32_t rate, float hz, uint32_t totalFrames) : rate_(rate), hz_(hz), total_(totalFrames) {
        for (int i = 0; i < kBuffers; ++i) slots_[i].data = reinterpret_cast<uint8_t*>(memory_[i]);
        SetBuffers(kFrames * 2, slots_, kBuffers);
        PostPlay();
    }
    ~ToneSource() override {
        Drain();
        SetBuffers(0, nullptr, 0);
    }

    StreamBuffer* GetBuffer(int output) override { return GetBufferOrProduce(*this, output, true); }

    void Produce() {
        ApplyRequest(false);
        if (GetState() != kPlay) return;
        while (made_ < total_) {
            StreamBuffer* b = AcquireFreeBuffer();
            if (b == nullptr) break;
            const uint32_t n = total_ - made_ < kFrames ? total_ - made_ : kFrames;
            int16_t* out = reinterpret_cast<int16_t*>(b->data);
            for (uint32_t f = 0; f < n; ++f) {
                const double v = std::round(32768.0 * std::sin(2.0 * M_PI * hz_ * (made_ + f) / rate_));
                out[f] = static_cast<int16_t>(v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : v));
            }
            made_ += n;
            CommitBuffer(b, n * 2, made_ == total_, false, static_cast<int32_t>(made_ - n));
        }
    }

    bool Done() const { return made_ == total_; }

private:
    uint32_t rate_;
    float hz_;
    uint32_t total_;
    uint32_t made_ = 0;
    StreamBuffer slots_[kBuffers];
    int16_t memory_[kBuffers][kFrames] = {};
};
