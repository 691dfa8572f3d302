// Fuzz target: the IMA ADPCM decoder node over arbitrary coded bytes: the first byte picks the channel count
// (1, 2 or a refused 3) and how the rest is cut into buffers, whose stamps may skip.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/StreamIMAADPCMDecoder.h"

namespace {

class Coded : public Snd::StreamNodeSource {
public:
    // Cuts the bytes into pieces, the last one possibly shorter. With skip set, the stamp jumps 4
    // extra after every third piece: pieces of 8 are stamped 0, 8, 16, 28. A piece of 0 would
    // never advance the loop.
    Coded(const uint8_t* data, size_t size, uint32_t piece, bool skip) {
        int32_t stamp = 0;
        for (size_t at = 0; at < size; at += piece) {
            StreamBuffer b;
            b.data = const_cast<uint8_t*>(data + at);
            b.length = static_cast<uint32_t>(size - at < piece ? size - at : piece);
            b.position = stamp;
            stamp += static_cast<int32_t>(b.length) + (skip && (at / piece) % 3 == 2 ? 4 : 0);
            buffers_.push_back(b);
        }
        if (!buffers_.empty()) buffers_.back().flags = StreamBuffer::kEnd;
    }
    // Hands out each buffer once, then null. The pointers stay valid because the vector no longer
    // grows after construction.
    StreamBuffer* GetBuffer(int) override {
        if (next_ >= buffers_.size()) return nullptr;
        StreamBuffer* b = &buffers_[next_++];
        b->count = 1;
        return b;
    }

private:
    std::vector<StreamBuffer> buffers_;
    size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const int channels = 1 + (data[0] % 3);
    // Pieces run from 1 to 442 bytes. The skip bit is also the top bit of this number, so skipping
    // stamps only occur with pieces of 225 bytes or more.
    const uint32_t piece = 1 + (data[0] >> 2) * 7u;
    Coded source(data + 1, size - 1, piece, (data[0] & 0x80) != 0);
    std::vector<uint8_t> memory(2 * 1024);
    StreamBuffer ring[2];
    ring[0].data = memory.data();
    ring[1].data = memory.data() + 1024;
    Snd::StreamIMAADPCMDecoder decoder;
    if (!decoder.Setup(1024, ring, 2, channels)) return 0;
    decoder.source_ = &source;
    decoder.PostPlay();
    // The cap bounds the work for one input, whether or not the decoder reaches its stop state.
    for (int i = 0; i < 4096; ++i) {
        StreamBuffer* b = decoder.GetBuffer(0);
        if (b == nullptr) {
            if (decoder.GetState() == Snd::SourceTransport::kStop) break;
            decoder.PostPlay();
            if (decoder.GetBuffer(0) == nullptr) break;
            continue;
        }
        ReleaseBuffer(b);
    }
    decoder.Reset();
    // Takes the ring away from the decoder while the ring and its memory still exist.
    decoder.SetBuffers(0, nullptr, 0);
    return 0;
}
