// The base of the coding nodes of the stream graph: a node that takes buffers
// from its source and produces into its own ring (the IMA ADPCM decoder, the
// GSM encoder and decoder).
//
//   class MyDecoder : public Snd::StreamCodec { void Produce() override; ... };
//   codec.SetBuffers(3200, ring, 4);  codec.source_ = &input;  codec.PostPlay();
#pragma once

#include "sound/StreamNode.h"

namespace Snd {

class StreamCodec : public StreamNode, public StreamNodeSink, public StreamSourceProducer {
public:
    ~StreamCodec() override = default;
    // Not playing: none; else the ring's next ready buffer (an end flag posts a stop).
    StreamBuffer* GetBuffer(int output) override;
    virtual void Produce() = 0;
    virtual void Reset() = 0;
    // Playing: true; pausing: true while the ring has a free buffer, else the state becomes paused; otherwise false.
    bool CanProduce();
    // Carries out a posted request, pausing allowed; true when it stopped the node.
    bool TakeRequests() { return ApplyRequest(true); }

protected:
    // GetBuffer of the coders: with nothing ready (or not playing), one Produce; then the ring's next.
    StreamBuffer* GetBufferOrProduceOnce(int output);
};

}  // namespace Snd
