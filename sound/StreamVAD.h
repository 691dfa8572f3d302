// Voice activity detection, an in-place node of the voice send chain after
// the gain control: passes on only the stretches that sound like speech
// (energy and a rate of extremes in the voice's bands), fading out 1,400
// samples of tail after each, the last buffer of a spurt marked as a
// boundary. Holds at most four buffers while speaking.
//
//   vad.source_ = &agc;  vad.PostPlay();  vad.ApplyRequests();
//   while (StreamBuffer* b = vad.GetBuffer(0)) Encode(b);
//
// Runs under the engine's update lock (the voice send step): plain fields.
#pragma once

#include <cstdint>

#include "sound/RingIndex.h"
#include "sound/StreamNode.h"

namespace Snd {

class StreamVAD : public StreamNode, public StreamNodeSource, public StreamNodeSink {
public:
    static constexpr uint32_t kHeld = 4;

    ~StreamVAD() override { Reset(); }
    StreamBuffer* GetBuffer(int output) override;
    // Releases every held buffer, oldest first.
    void Reset();
    // Carries out a posted request (no pausing); a stop releases what is held.
    void ApplyRequests();
    uint32_t HeldCount() const { return ring_.Count(kHeld); }
    bool IsSpeaking() const { return speaking_ != 0; }
    // Whether a buffer of n 16-bit samples at the rate sounds like speech.
    static bool IsSpeech(const int16_t* samples, uint32_t n, uint32_t rate);

    uint32_t rate_ = 8000;
    uint32_t tail_length_ = 2800;   // bytes
    uint32_t tail_left_ = 0;

private:
    RingIndex ring_;
    StreamBuffer* held_[kHeld] = {};
    uint8_t speaking_ = 0;
};

}  // namespace Snd
