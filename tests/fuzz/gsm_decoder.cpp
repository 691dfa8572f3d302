// Fuzz target: packets of any length and flags into the GSM decoder (and the
// same samples through the encoder): byte 0 picks rate doubling and the ring
// size, then each packet is a length byte, a flags byte and its bytes. What
// the coders hand out lies within their rings and has whole blocks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/StreamGSMDecoder.h"
#include "sound/StreamGSMEncoder.h"

namespace {

class Packets : public Snd::StreamNodeSource {
public:
    StreamBuffer* GetBuffer(int) override {
        if (next_ >= buffers.size()) return nullptr;
        StreamBuffer* b = &buffers[next_++];
        b->count = 1;
        return b;
    }
    std::vector<StreamBuffer> buffers;
    size_t next_ = 0;
};

void Check(Snd::StreamSourceProducer& node, const std::vector<uint8_t>& storage, uint32_t capacity, uint32_t block) {
    for (int guard = 0; guard < 4096; ++guard) {
        StreamBuffer* b = node.GetBuffer(0);
        if (b == nullptr) return;
        if (b->data < storage.data() || b->data + b->length > storage.data() + storage.size() || b->length > capacity ||
            b->length % block != 0)
            __builtin_trap();
        ReleaseBuffer(b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    Packets in;
    for (size_t at = 0; at + 2 <= bytes.size();) {
        const size_t length = std::min<size_t>(bytes[at], bytes.size() - at - 2);
        StreamBuffer b;
        b.flags = bytes[at + 1] & (StreamBuffer::kEnd | StreamBuffer::kBoundary);
        b.data = bytes.data() + at + 2;
        b.length = static_cast<uint32_t>(length);
        in.buffers.push_back(b);
        at += 2 + length;
    }
    const uint32_t blocks = 1 + (mode >> 1 & 3);
    {
        const uint32_t capacity = 320 * blocks;
        std::vector<uint8_t> storage(3 * capacity);
        StreamBuffer ring[3];
        for (int i = 0; i < 3; ++i) ring[i].data = storage.data() + i * capacity;
        int16_t scratch[160] = {};
        Snd::StreamGSMDecoder decoder;
        decoder.SetBuffers(capacity, ring, 3);
        decoder.SetScratch(scratch);
        decoder.SetFlags(mode & 1 ? Snd::StreamGSMDecoder::kDoubleRate : 0);
        decoder.source_ = &in;
        decoder.PostPlay();
        Check(decoder, storage, capacity, 2);
    }
    {
        // The packets as PCM into the encoder (odd lengths included).
        in.next_ = 0;
        for (StreamBuffer& b : in.buffers) b.count = 0;
        const uint32_t capacity = 33 * blocks;
        std::vector<uint8_t> storage(3 * capacity);
        StreamBuffer ring[3];
        for (int i = 0; i < 3; ++i) ring[i].data = storage.data() + i * capacity;
        Snd::StreamGSMEncoder encoder;
        encoder.SetBuffers(capacity, ring, 3);
        encoder.source_ = &in;
        encoder.PostPlay();
        Check(encoder, storage, capacity, 33);
    }
    return 0;
}
