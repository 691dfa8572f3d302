// Test nodes of the stream graph: a source that hands out pieces of a sample
// array one at a time, and a drain that collects what a node hands out.
//
//   Pieces in(samples, {160, 40});  node.source_ = &in;  std::vector<int16_t> out = Drain(node);
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sound/StreamBuffer.h"
#include "sound/StreamNode.h"

// Hands out the given pieces of a sample array in order, each once (by default the next only after the
// last is released).
class Pieces : public Snd::StreamNode, public Snd::StreamNodeSource {
public:
    Pieces(const std::vector<int16_t>& samples, std::initializer_list<uint32_t> sizes) {
        uint32_t at = 0;
        for (uint32_t n : sizes) {
            StreamBuffer b;
            b.data = reinterpret_cast<uint8_t*>(const_cast<int16_t*>(samples.data() + at));
            b.length = n * 2;
            b.position = static_cast<int32_t>(at);
            buffers_.push_back(b);
            at += n;
        }
    }
    StreamBuffer* GetBuffer(int) override {
        if (next_ >= buffers_.size()) return nullptr;
        if (oneAtATime && next_ > 0 && buffers_[next_ - 1].count != 0) return nullptr;
        StreamBuffer* b = &buffers_[next_++];
        b->count = 1;
        return b;
    }
    void MarkLast(uint16_t flags) { buffers_.back().flags = flags; }
    std::vector<StreamBuffer> buffers_;
    size_t next_ = 0;
    bool oneAtATime = true;   // the next piece only once the last one is released
};

// Everything the node hands out until it gives none.
inline std::vector<int16_t> Drain(Snd::StreamNodeSource& node, uint16_t* lastFlags = nullptr) {
    std::vector<int16_t> out;
    for (int guard = 0; guard < 10000; ++guard) {
        StreamBuffer* b = node.GetBuffer(0);
        if (b == nullptr) break;
        const int16_t* s = reinterpret_cast<const int16_t*>(b->data);
        out.insert(out.end(), s, s + b->length / 2);
        if (lastFlags) *lastFlags = b->flags;
        ReleaseBuffer(b);
    }
    return out;
}

