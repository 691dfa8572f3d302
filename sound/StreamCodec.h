// The base of the decoding nodes of the stream graph: a node that takes coded
// buffers from its source and produces PCM into its own ring.
//
//   class MyDecoder : public Snd::StreamCodec { void Produce() override; ... };
#pragma once

#include "sound/StreamNode.h"

namespace Snd {

class StreamCodec : public StreamNode, public StreamNodeSink, public StreamSourceProducer {
public:
    ~StreamCodec() override = default;
    virtual void Produce() = 0;
    virtual void Reset() = 0;
};

}  // namespace Snd
