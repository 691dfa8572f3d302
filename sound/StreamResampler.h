// Resampler node: changes the rate of a 16-bit mono stream by linear
// interpolation with a 16.16 fixed-point step (input samples per output
// sample). Step 1.0 with nothing held passes the source's buffers through.
//
//   resampler.SetOutput(block, 512);  resampler.source_ = memorySource;
//   resampler.SetStep(30105);         // 22,050 Hz played at 48,000 Hz
//   StreamBuffer* b = resampler.GetBuffer(0);   // release it before the next one
//
// One output buffer: until its consumer releases it, GetBuffer gives none.
#pragma once

#include <cstdint>

#include "sound/StreamNode.h"

namespace Snd {

class StreamResampler : public StreamNode, public StreamNodeSink, public StreamNodeSource {
public:
    static constexpr uint32_t kUnity = 0x10000;

    ~StreamResampler() override;
    StreamBuffer* GetBuffer(int output) override;
    void SetOutput(uint8_t* memory, uint32_t capacity);
    void SetStep(uint32_t step) { step_ = step; }
    uint32_t GetStep() const { return step_; }
    // Releases the held input; phase, previous sample and input index 0.
    void Reset();
    void ApplyRequests() { ApplyRequest(false); }
    // Nothing held back: no input kept and its output block not lent out.
    bool IsEmpty() const { return held_ == nullptr && output_.count == 0; }

private:
    // Hands the output out (when it holds data) and lets the used-up input go.
    StreamBuffer* Finish(uint32_t inputSamples);

    uint32_t capacity_ = 0;
    uint32_t step_ = kUnity;
    StreamBuffer* held_ = nullptr;
    uint32_t index_ = 0;
    StreamBuffer output_;
    uint32_t phase_ = 0;
    int32_t previous_ = 0;
};

}  // namespace Snd
