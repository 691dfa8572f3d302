/*
 * Filters 16-bit samples on demand: GetBuffer holds one source buffer in a cursor, runs as much as
 * fits through Process into the owner's memory, and keeps the rest for later calls.
 */
#include "sound/StreamLowHighPass.h"

namespace Snd {

StreamLowHighPass::~StreamLowHighPass() { ReleaseInput(); }

void StreamLowHighPass::SetOutput(uint8_t* memory, uint32_t capacity) {
    out_ = StreamBuffer{};
    out_.data = memory;
    capacity_ = memory ? capacity / 2 * 2 : 0;
}

void StreamLowHighPass::ReleaseInput() { input_.Release(); }

StreamBuffer* StreamLowHighPass::GetBuffer(int) {
    if (input_.Buffer() == nullptr) {
        StreamBuffer* b = GetSourceBuffer();
        if (b == nullptr) return nullptr;
        input_.Attach(b);
    }
    // A nonzero count means the previous piece is still out, and a new one would overwrite its
    // memory.
    if (out_.count != 0 || capacity_ == 0) return nullptr;
    StreamBuffer* in = input_.Buffer();
    const uint32_t n = input_.Available(in->length, capacity_) / 2 * 2;
    Process(reinterpret_cast<const int16_t*>(input_.Data()), n / 2, reinterpret_cast<int16_t*>(out_.data));
    out_.length = n;
    out_.position = in->position + static_cast<int32_t>(input_.Offset() / 2);
    const bool usedUp = input_.Advance(n, in->length) || n == 0;
    if (usedUp) {
        // A 3000-byte buffer at capacity 1024 leaves as 1024, 1024 and 952 bytes; only the last
        // piece carries the flags.
        out_.flags = in->flags & (StreamBuffer::kEnd | StreamBuffer::kBoundary);
        input_.Release();
    } else {
        out_.flags = 0;
    }
    if (n == 0) return nullptr;
    out_.count = 1;
    return &out_;
}

}  // namespace Snd
