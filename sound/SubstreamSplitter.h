// Substream splitter: each buffer of its source holds one block of every
// substream of an interleaved stream; the splitter lends substream i the
// i-th block of it without copying. The source buffer is released once every
// substream has let go of its block.
//
//   StreamBuffer slots[24]; uint16_t write[3], read[3];
//   splitter.SetLayout(3, 0x4800, slots, write, read, 24);  splitter.source_ = &fileSource;
//   splitter.PostPlay();  ...  StreamBuffer* b = splitter.GetBuffer(1);   // substream 1
//
// Under the engine lock or on the update thread, like every node.
#pragma once

#include <cstdint>

#include "sound/StreamNode.h"

namespace Snd {

class SubstreamSplitter : public StreamNode, public StreamNodeSource, public StreamNodeSink {
public:
    static constexpr uint32_t kMaxSlots = 24;
    static constexpr uint32_t kMaxSubstreams = 3;

    // False (no layout) for counts outside 1..3, no block bytes, or fewer
    // slots than substreams.
    bool SetLayout(uint32_t substreams, uint32_t blockBytes, StreamBuffer* slots, uint16_t* write, uint16_t* read,
                   uint32_t totalSlots);
    StreamBuffer* GetBuffer(int substream) override;
    // Plays itself, releases everything every substream still holds and
    // empties the slots.
    void Flush();
    uint32_t SubstreamCount() const { return substreams_; }

private:
    // Source buffers whose every block came back are released.
    void Reclaim();
    bool AnyWriteSlotHolds() const;

    StreamBuffer* slots_ = nullptr;
    uint16_t* write_ = nullptr;
    uint16_t* read_ = nullptr;
    StreamBuffer* origin_[kMaxSlots] = {};
    uint32_t total_ = 0;
    uint32_t per_ = 0;
    uint32_t substreams_ = 0;
    uint32_t block_ = 0;
};

}  // namespace Snd
