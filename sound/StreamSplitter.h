// Splitter node: hands every buffer of its source to several consumers
// without copying. A new buffer is taken only into an empty slot, so the
// fastest output runs at most the slot count ahead of the slowest.
//
//   StreamBuffer* slots[2]; uint16_t handed[2], pending[2];
//   splitter.SetSlots(slots, handed, 2, pending, 2);  splitter.source_ = mix;
//   splitter.GetBuffer(0) ... splitter.GetBuffer(1)   // the same buffer, counted twice
#pragma once

#include <cstdint>

#include "sound/StreamNode.h"

namespace Snd {

class StreamSplitter : public StreamNode, public StreamNodeSink, public StreamNodeSource {
public:
    ~StreamSplitter() override;
    StreamBuffer* GetBuffer(int output) override;
    void SetSlots(StreamBuffer** slots, uint16_t* handed, uint16_t slotCount, uint16_t* pending,
                  uint16_t outputCount);
    // Releases everything every output still has pending; slots empty again.
    void Flush();

private:
    StreamBuffer** slots_ = nullptr;
    uint16_t* handed_ = nullptr;
    uint16_t* pending_ = nullptr;
    uint16_t outputs_ = 0;
    uint16_t slot_count_ = 0;
    uint16_t write_ = 0;
    bool flushing_ = false;
};

}  // namespace Snd
