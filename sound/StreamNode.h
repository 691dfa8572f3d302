// The stream graph's node bases: the transport word every node carries, the
// source side that hands out buffers (one ring, or one ring per output), and
// the sink links by which a node reaches its inputs.
//
// The graph is pulled: a consumer calls its source's GetBuffer; a producer
// with nothing ready runs its Produce once inside that call and looks again.
//
//   class Tone : public Snd::StreamNode, public Snd::StreamSourceProducer {
//       StreamBuffer* GetBuffer(int i) override { return GetBufferOrProduce(*this, i, true); }
//       void Produce();   // ApplyRequest, then fill AcquireFreeBuffer() slots and CommitBuffer them
//   };
//
// Requests are posted by the owner and carried out at the node's next
// production step, so state changes fall on buffer boundaries. Everything
// runs under the engine lock (or on the update thread): plain fields.
#pragma once

#include <cstdint>

#include "sound/StreamBuffer.h"

namespace Snd {

class SourceTransport {
public:
    enum : uint16_t {
        kPlayRequest = 0x0001,
        kStopRequest = 0x0002,
        kPauseRequest = 0x0004,
        kPlaying = 0x0008,
        kPaused = 0x0010,
        kPausing = 0x0020,
        kStopped = 0x0040,
        kPositionSet = 0x0080,
        kAcknowledged = 0x0100,
        kRequests = kPlayRequest | kStopRequest | kPauseRequest,
        kStates = kPlaying | kPaused | kPausing | kStopped,
    };
    enum : int { kNone = 0, kPlay = 1, kPausingState = 2, kPause = 3, kStop = 4 };
    enum : uint8_t { kStarved = 0x01, kFlushing = 0x02 };

    void PostPlay();
    void PostPause();
    void PostStop();
    void SetRequest(int request);
    int GetRequest() const {
        if (transport_ & kPlayRequest) return kPlay;
        if (transport_ & kPauseRequest) return kPause;
        if (transport_ & kStopRequest) return kStop;
        return kNone;
    }
    int GetState() const {
        if (transport_ & kPlaying) return kPlay;
        if (transport_ & kPaused) return kPause;
        if (transport_ & kPausing) return kPausingState;
        if (transport_ & kStopped) return kStop;
        return kNone;
    }
    void SetState(int state);
    // Takes the request; true only when it stopped the node.
    bool ApplyRequest(bool pausingAllowed);

    void SetStarved(bool starved) { SetNodeFlag(kStarved, starved); }
    bool IsStarved() const { return (node_flags_ & kStarved) != 0; }
    void BeginFlush() { SetNodeFlag(kFlushing, true); }
    void EndFlush() { SetNodeFlag(kFlushing, false); }
    bool IsFlushing() const { return (node_flags_ & kFlushing) != 0; }

    int32_t position_ = 0;
    uint16_t transport_ = kStopped;
    uint8_t node_flags_ = 0;

private:
    void SetNodeFlag(uint8_t bit, bool on) { node_flags_ = on ? (node_flags_ | bit) : (node_flags_ & ~bit); }
};

class StreamNode : public SourceTransport {};

// Anything that hands out buffers.
class StreamNodeSource {
public:
    virtual ~StreamNodeSource() = default;
    virtual StreamBuffer* GetBuffer(int output);
};

// One output served from a ring of buffers that the owner provides.
class StreamSourceProducer : public StreamNodeSource {
public:
    ~StreamSourceProducer() override;
    StreamBuffer* GetBuffer(int output) override;

    void SetBuffers(uint32_t capacity, StreamBuffer* buffers, uint32_t count);
    StreamBuffer* AcquireFreeBuffer();
    void CommitBuffer(StreamBuffer* buffer, uint32_t length, bool end, bool boundary, int32_t position);
    uint32_t CountBusyBuffers() const;
    void Drain();
    uint32_t Capacity() const { return capacity_; }
    uint32_t BufferCount() const { return count_; }

    // GetBuffer; with nothing ready and production allowed, one node.Produce()
    // and a second look. Handing out an end-of-stream buffer posts a stop on
    // the node's own transport.
    template <typename Node>
    StreamBuffer* GetBufferOrProduce(Node& node, int output, bool allowProduction) {
        StreamBuffer* b = StreamSourceProducer::GetBuffer(output);
        if (b == nullptr && allowProduction) {
            node.Produce();
            b = StreamSourceProducer::GetBuffer(output);
        }
        if (b && (b->flags & StreamBuffer::kEnd)) node.PostStop();
        return b;
    }

private:
    StreamBuffer* buffers_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    uint32_t write_ = 0;
    uint32_t read_ = 0;
};

// Several outputs, each a full producer ring.
class StreamSourceNProducer : public StreamNodeSource {
public:
    StreamBuffer* GetBuffer(int output) override;
    void SetOutputs(StreamSourceProducer* outputs, uint32_t count);
    StreamBuffer* AcquireFreeBuffer(uint32_t output);
    void CommitBuffer(uint32_t output, StreamBuffer* buffer, uint32_t length, bool end, bool boundary,
                      int32_t position);
    uint32_t OutputCount() const { return count_; }

private:
    StreamSourceProducer* outputs_ = nullptr;
    uint32_t count_ = 0;
};

// The input link of a one-input node.
class StreamNodeSink {
public:
    StreamBuffer* GetSourceBuffer() const { return source_ ? source_->GetBuffer(output_) : nullptr; }

    StreamNodeSource* source_ = nullptr;
    int output_ = 0;
};

class StreamConsumer : public StreamNodeSink {};

// The input links of a many-input node, in slots the owner provides.
class StreamNodeSinkNInput {
public:
    struct Slot {
        StreamNodeSource* source = nullptr;
        int output = 0;
    };

    void Init(Slot* slots, uint32_t count);
    void SetInput(StreamNodeSource* source, int output, uint32_t slot);
    StreamNodeSource* GetInputSource(uint32_t slot) const;
    StreamBuffer* GetInputBuffer(uint32_t slot) const;
    uint32_t GetInputCount() const { return slot_count_; }

private:
    Slot* slots_ = nullptr;
    uint32_t slot_count_ = 0;
};

}  // namespace Snd
