// Second-order low- or high-pass filter as a pass-through stream node: it
// filters whatever arrives from its source into its one output buffer,
// whatever its transport says.
//
//   filter.SetType(1); filter.SetChannels(2); filter.SetSampleRate(48000); filter.SetCutoff(60.0f);
//   filter.SetOutput(memory, 1024); filter.source_ = mix;
#pragma once

#include <cstdint>

#include "sound/HighLowPassFilter.h"
#include "sound/StreamNode.h"

namespace Snd {

class StreamLowHighPass : public StreamNode,
                          public StreamNodeSink,
                          public StreamSourceProducer,
                          public DSP::HighLowPassFilter {
public:
    ~StreamLowHighPass() override;
    StreamBuffer* GetBuffer(int output) override;
    void SetOutput(uint8_t* memory, uint32_t capacity);
    void ReleaseInput();

private:
    uint32_t capacity_ = 0;
    StreamBuffer out_;
    StreamBufferCursor input_;
};

}  // namespace Snd
