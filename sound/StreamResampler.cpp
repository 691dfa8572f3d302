/*
 * Pulls 16-bit buffers from the source and writes them at another rate into one output block.
 * GetBuffer keeps an input in held_ across calls until index_ passes its last sample; Finish then
 * releases it and carries the excess of index_ over to the next input, while phase_ and previous_
 * carry the interpolation across the seam. Without memory from SetOutput, only the unity
 * pass-through gives buffers.
 */
#include "sound/StreamResampler.h"

#include <cstring>

namespace Snd {

StreamResampler::~StreamResampler() { Reset(); }

void StreamResampler::SetOutput(uint8_t* memory, uint32_t capacity) {
    output_ = StreamBuffer{};
    output_.data = memory;
    capacity_ = memory ? capacity : 0;
}

void StreamResampler::Reset() {
    if (held_) ReleaseBuffer(held_);
    held_ = nullptr;
    phase_ = 0;
    previous_ = 0;
    index_ = 0;
}

StreamBuffer* StreamResampler::GetBuffer(int) {
    if (step_ == kUnity && held_ == nullptr) return GetSourceBuffer();
    if (step_ == 0 || output_.count != 0 || capacity_ < 2) return nullptr;
    if (held_ == nullptr) held_ = GetSourceBuffer();
    if (held_ == nullptr) return nullptr;
    const uint32_t samples = held_->length / 2;
    const int16_t* in = reinterpret_cast<const int16_t*>(held_->data);
    auto* out = reinterpret_cast<int16_t*>(output_.data);
    const uint32_t room = capacity_ / 2;
    uint32_t written = 0;
    if (step_ == kUnity) {
        // A buffer held over from another step: copied out as it stands.
        const uint32_t n = index_ < samples ? (samples - index_ < room ? samples - index_ : room) : 0;
        if (n) std::memcpy(out, in + index_, n * 2);
        written = n;
        index_ += n;
    } else if (index_ < samples) {
        // With step 0x18000 the phase goes 0, then 0x18000, which moves on 1 sample and leaves
        // 0x8000, then 0x20000, which moves on 2 and leaves 0: three inputs for two outputs.
        uint32_t i = index_;
        uint32_t phase = phase_;
        int32_t previous = previous_;
        while (i < samples && written < room) {
            const int32_t current = in[i];
            // The weights add up to 0xFFFF, so each product fits in int32_t: -32768 * 65535 is
            // -2147450880.
            out[written++] = static_cast<int16_t>(((current * static_cast<int32_t>(phase)) >> 16) +
                                                  ((static_cast<int32_t>(0xFFFF - phase) * previous) >> 16));
            phase += step_;
            if (phase >= 0x10000) {
                previous = in[i];
                i += phase >> 16;
                phase &= 0xFFFF;
            }
        }
        index_ = i;
        phase_ = phase;
        previous_ = previous;
    } else {
        index_ -= samples;   // the whole buffer lies before the next sample
        ReleaseBuffer(held_);
        held_ = nullptr;
        return nullptr;
    }
    output_.length = written * 2;
    return Finish(samples);
}

StreamBuffer* StreamResampler::Finish(uint32_t samples) {
    const bool out = output_.length > 0;
    if (out) {
        output_.count = 1;
        output_.position = held_->position;
    }
    if (index_ >= samples) {
        index_ -= samples;
        // The end marks go out only with the piece that uses up the input, not with earlier pieces
        // of it.
        output_.flags = held_->flags & (StreamBuffer::kEnd | StreamBuffer::kBoundary);
        ReleaseBuffer(held_);
        held_ = nullptr;
    } else {
        output_.flags = 0;
    }
    return out ? &output_ : nullptr;
}

}  // namespace Snd
