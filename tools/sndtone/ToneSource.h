// A stream node producing a full-scale sine tone of 16-bit PCM (round(32768
// sin), clamped, on every channel) in buffers of `framesPerBuffer` frames:
// only while it has a frame budget, and ending after `total_` frames when set.
//
//   ToneSource tone(1, 48000, 1000.0f, 480);
//   tone.total_ = 48000;                       // one second, then the end flag
//   mixer.SetInput(&tone, 0, 0);
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/StreamNode.h"

class ToneSource : public Snd::StreamNode, public Snd::StreamSourceProducer {
public:
    ToneSource(int channels, uint32_t rate, float hz, uint32_t framesPerBuffer, int buffers = 4)
        : channels_(channels), rate_(rate), hz_(hz), frames_(framesPerBuffer), slots_(buffers),
          memory_(static_cast<size_t>(buffers) * framesPerBuffer * channels) {
        for (int i = 0; i < buffers; ++i)
            slots_[i].data = reinterpret_cast<uint8_t*>(memory_.data() + static_cast<size_t>(i) * frames_ * channels_);
        SetBuffers(frames_ * 2 * channels_, slots_.data(), static_cast<uint32_t>(buffers));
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
        while (budget_ > 0 && (total_ == 0 || made_ < total_)) {
            StreamBuffer* b = AcquireFreeBuffer();
            if (b == nullptr) break;
            uint32_t n = frames_;
            if (n > budget_) n = budget_;
            if (total_ && n > total_ - made_) n = total_ - made_;
            int16_t* out = reinterpret_cast<int16_t*>(b->data);
            for (uint32_t f = 0; f < n; ++f) {
                const double v = std::round(32768.0 * std::sin(2.0 * M_PI * hz_ * static_cast<double>(made_ + f) / rate_));
                const int16_t s = static_cast<int16_t>(v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : v));
                for (int c = 0; c < channels_; ++c) out[f * channels_ + c] = static_cast<int16_t>(s * sign_);
            }
            made_ += n;
            budget_ -= n;
            const bool end = total_ && made_ == total_;
            CommitBuffer(b, n * 2 * channels_, end, boundaryNext_, static_cast<int32_t>(made_ - n));
            boundaryNext_ = false;
        }
    }

    uint32_t budget_ = 0xFFFFFFFFu;   // frames that may still be produced
    uint32_t total_ = 0;              // 0: endless
    uint32_t made_ = 0;
    int sign_ = 1;

    bool Done() const { return total_ != 0 && made_ == total_; }
    bool boundaryNext_ = false;

private:
    int channels_;
    uint32_t rate_;
    float hz_;
    uint32_t frames_;
    std::vector<StreamBuffer> slots_;
    std::vector<int16_t> memory_;
};
