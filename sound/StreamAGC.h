// Automatic gain control, an in-place node of the voice send chain: pulls its
// input's 16-bit buffer, levels each sample towards the target peak and
// hands the same buffer on. Gains are fixed point, 65536 = 1.0.
//
//   agc.source_ = &capture;  agc.PostPlay();  agc.ApplyRequests();
//   StreamBuffer* b = agc.GetBuffer(0);   // null: nothing captured yet
//
// Runs under the engine's update lock (the voice send step): plain fields.
#pragma once

#include <cstdint>

#include "sound/StreamNode.h"

namespace Snd {

class StreamAGC : public StreamNode, public StreamNodeSource, public StreamNodeSink {
public:
    StreamBuffer* GetBuffer(int output) override;
    // The current gain becomes the desired one.
    void ResetGain() { gain_ = desired_; }
    // Carries out a posted request (no pausing); a stop resets the gain.
    void ApplyRequests();

    uint16_t target_ = 32767;
    uint16_t noise_floor_ = 0;
    int32_t desired_ = 32767;
    int32_t gain_ = 32767;
    int32_t max_gain_ = 32767;
    int32_t step_mask_ = -8;
    int32_t step_shift_ = 4;
};

}  // namespace Snd
