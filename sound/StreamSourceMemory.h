// Memory source node: plays sample data already in memory (a bank sample) by
// lending consecutive pieces of it as buffers, without copying. A looping
// source never ends; otherwise its last buffer carries the end flag.
//
//   StreamBuffer ring[1];
//   source.SetData(format, sample->data, sample->size, 512, ring, 1, true);
//   source.position_ = frame; source.PostPlay();   // from that frame
#pragma once

#include <cstdint>

#include "sound/StreamBuffer.h"
#include "sound/StreamNode.h"

namespace Snd {

class StreamSourceMemory : public StreamNode, public StreamSourceProducer {
public:
    StreamBuffer* GetBuffer(int output) override { return GetBufferOrProduce(*this, output, true); }
    void Produce();
    void SetData(const StreamFormat& format, const uint8_t* data, uint32_t size, uint32_t bufferBytes,
                 StreamBuffer* buffers, uint32_t count, bool giveBuffers);
    void SetLooping(bool on) { looping_ = on; }
    bool IsLooping() const { return looping_; }
    const uint8_t* GetData() const { return data_; }
    uint32_t GetFrameBytes() const { return frame_bytes_; }
    // Its last buffer went out and came back: a stop is pending that only the
    // next pull would carry out.
    bool IsDrainedToEnd() const;

private:
    uint32_t end_ = 0;
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t frame_bytes_ = 1;
    StreamFormat format_;
    bool looping_ = false;
};

}  // namespace Snd
