// GSM 06.10 encoder node (libgsm), the end of the voice send chain: turns
// 16-bit PCM at 8,000 Hz (or 16,000 Hz with rate halving through a low-pass
// filter) into buffers of whole 33-byte frames. At the end or a boundary of
// its input the last partial frame is padded with zeros and the coder starts
// afresh. The owner gives the output ring (a whole number of frames a buffer).
//
//   encoder.SetBuffers(330, ring, 4);  encoder.source_ = &vad;  encoder.PostPlay();
//   while (StreamBuffer* b = encoder.GetBuffer(0)) Send(b);
//
// Runs under the engine's update lock (the voice send step): plain fields.
#pragma once

#include <cstdint>

#include "sound/StreamCodec.h"

struct gsm_state;

namespace Snd {
namespace DSP {
class HighLowPassFilter;
}

class StreamGSMEncoder : public StreamCodec {
public:
    static constexpr uint32_t kFrameBytes = 33;
    static constexpr uint32_t kFrameSamples = 160;
    enum : uint32_t { kHalveRate = 0x1 };

    StreamGSMEncoder();
    ~StreamGSMEncoder() override;
    StreamGSMEncoder(const StreamGSMEncoder&) = delete;
    StreamGSMEncoder& operator=(const StreamGSMEncoder&) = delete;

    StreamBuffer* GetBuffer(int output) override { return GetBufferOrProduceOnce(output); }
    // A capacity that is not a whole number of 33-byte frames gives no ring.
    void SetBuffers(uint32_t capacity, StreamBuffer* buffers, uint32_t count);
    void SetLowPass(DSP::HighLowPassFilter* filter) { low_pass_ = filter; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    void Produce() override;
    void Reset() override;

private:
    void Reinitialise();
    void Encode(const int16_t* samples, uint8_t* out);

    gsm_state* gsm_ = nullptr;
    int16_t pending_[kFrameSamples] = {};
    StreamBuffer* input_ = nullptr;
    uint32_t input_used_ = 0;
    uint32_t input_samples_ = 0;
    uint32_t pending_count_ = 0;
    uint32_t output_bytes_ = 0;
    DSP::HighLowPassFilter* low_pass_ = nullptr;
    uint32_t flags_ = 0;
};

}  // namespace Snd
