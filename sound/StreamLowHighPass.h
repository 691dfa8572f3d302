// Second-order low- or high-pass filter as a pass-through stream node.
//
//   filter.SetType(1); filter.SetChannels(2); filter.SetSampleRate(48000); filter.SetCutoff(60.0f);
//   filter.SetOutput(memory, 1024); filter.source_ = mix;
#pragma once

#include <cstdint>

#include "sound/StreamNode.h"

namespace Snd {

class StreamLowHighPass : public StreamNode, public StreamNodeSink, public StreamSourceProducer {
public:
    StreamBuffer* GetBuffer(int output) override;
    void SetSampleRate(float hz) { rate_ = hz; }
    void SetType(int type) { type_ = type; }
    void SetChannels(int channels) { channels_ = channels; }
    void SetCutoff(float hz);
    float GetCutoff() const { return cutoff_; }
    void SetOutput(uint8_t* memory, uint32_t capacity);
    void ReleaseInput();

private:
    float rate_ = 48000.0f;
    float cutoff_ = 24000.0f;
    int type_ = 1;
    int channels_ = 1;
    uint8_t* memory_ = nullptr;
    uint32_t capacity_ = 0;
};

}  // namespace Snd
