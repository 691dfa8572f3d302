#include "sound/StreamVAD.h"

#include <cstring>
#include <vector>

#include "sound/HighLowPassFilter.h"

namespace Snd {

namespace {

int16_t SampleAt(const uint8_t* data, uint32_t i) {
    int16_t s;
    std::memcpy(&s, data + 2 * i, 2);
    return s;
}

}  // namespace

bool StreamVAD::IsSpeech(const int16_t* samples, uint32_t n, uint32_t rate) {
    if (n == 0) return false;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum += static_cast<uint64_t>(static_cast<int64_t>(samples[i]) * samples[i]);
    if (sum / n <= 30000u) return false;
    const uint32_t extremes = DSP::DominantFrequency(samples, n, rate);
    return (extremes >= 121 && extremes <= 6999) || (extremes >= 10001 && extremes <= 11999);
}

StreamBuffer* StreamVAD::GetBuffer(int) {
    if (GetState() != kPlay) return nullptr;
    if (speaking_ == 0 || ring_.Count(kHeld) < kHeld) {
        if (StreamBuffer* b = GetSourceBuffer()) {
            const uint32_t n = b->length / 2;
            bool speech;
            if (reinterpret_cast<uintptr_t>(b->data) % alignof(int16_t) == 0) {
                speech = IsSpeech(reinterpret_cast<const int16_t*>(b->data), n, rate_);
            } else {
                std::vector<int16_t> copy(n);
                std::memcpy(copy.data(), b->data, 2 * static_cast<size_t>(n));
                speech = IsSpeech(copy.data(), n, rate_);
            }
            if (speech && speaking_ == 0) {
                speaking_ = 1;
                tail_left_ = tail_length_;
            }
            if (speaking_ != 0) {
                if (void* slot = ring_.Push(sizeof(StreamBuffer*), held_, kHeld))
                    *static_cast<StreamBuffer**>(slot) = b;
                position_ = b->position;
                if (!speech) {
                    // The tail fades out linearly, two bytes a sample, over the spurt's remaining tail.
                    const uint32_t fade = (tail_left_ < b->length ? tail_left_ : b->length) / 2;
                    for (uint32_t i = 0; i < fade; ++i) {
                        const int32_t g =
                            tail_length_ != 0 ? static_cast<int32_t>(uint64_t{tail_left_} * 32767u / tail_length_) : 0;
                        const int16_t out = static_cast<int16_t>((SampleAt(b->data, i) * g) >> 16);
                        std::memcpy(b->data + 2 * i, &out, 2);
                        tail_left_ -= 2;
                    }
                    if (tail_left_ < 2) {
                        tail_left_ = 0;
                        b->flags |= StreamBuffer::kBoundary;
                        speaking_ = 0;
                    }
                }
            } else {
                ReleaseBuffer(b);
            }
        }
    }
    void* slot = ring_.Pop(sizeof(StreamBuffer*), held_, kHeld);
    if (slot == nullptr) return nullptr;
    StreamBuffer* out = *static_cast<StreamBuffer**>(slot);
    if ((out->flags & StreamBuffer::kEnd) != 0) PostStop();
    return out;
}

void StreamVAD::Reset() {
    while (void* slot = ring_.Pop(sizeof(StreamBuffer*), held_, kHeld)) ReleaseBuffer(*static_cast<StreamBuffer**>(slot));
    ring_.Reset();
    speaking_ = 0;
    tail_left_ = 0;
}

void StreamVAD::ApplyRequests() {
    if (ApplyRequest(false)) Reset();
}

}  // namespace Snd
