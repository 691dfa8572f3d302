/*
 * Hands out the ring's ready buffers only while the node plays, and posts a stop as soon as one
 * with the end flag is passed on.
 */
#include "sound/StreamCodec.h"

namespace Snd {

StreamBuffer* StreamCodec::GetBuffer(int output) {
    if (GetState() != kPlay) return nullptr;
    StreamBuffer* b = StreamSourceProducer::GetBuffer(output);
    if (b != nullptr && (b->flags & StreamBuffer::kEnd) != 0) PostStop();
    return b;
}

bool StreamCodec::CanProduce() {
    switch (GetState()) {
    case kPlay: return true;
    case kPausingState:
        if (AcquireFreeBuffer() != nullptr) return true;
        SetState(kPause);
        return false;
    default: return false;
    }
}

StreamBuffer* StreamCodec::GetBufferOrProduceOnce(int output) {
    StreamBuffer* b = GetState() == kPlay ? StreamSourceProducer::GetBuffer(output) : nullptr;
    if (b == nullptr) {
        Produce();
        // The state is read again because Produce can change it; a node no longer playing hands
        // out nothing, even with buffers ready.
        if (GetState() != kPlay) return nullptr;
        b = StreamSourceProducer::GetBuffer(output);
    }
    if (b != nullptr && (b->flags & StreamBuffer::kEnd) != 0) PostStop();
    return b;
}

}  // namespace Snd
