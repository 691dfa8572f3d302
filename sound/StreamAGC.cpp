/*
 * Pulls the input's buffer while playing, scales its 16-bit samples in place and passes the same
 * buffer on without adding a hold. The gain carries over from sample to sample and from one buffer
 * to the next.
 */
#include "sound/StreamAGC.h"

#include <cstdint>
#include <cstring>

namespace Snd {

StreamBuffer* StreamAGC::GetBuffer(int) {
    if (GetState() != kPlay) return nullptr;
    StreamBuffer* b = GetSourceBuffer();
    if (b == nullptr) return nullptr;
    position_ = b->position;
    const uint32_t n = b->length / 2;   // an odd last byte is left as it is
    for (uint32_t i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, b->data + 2 * i, 2);
        const int32_t g = gain_;
        const uint32_t m = s < 0 ? static_cast<uint32_t>(-static_cast<int32_t>(s)) : static_cast<uint32_t>(s);
        // A magnitude at or below the floor gives 0, which also keeps m = 0 out of the division.
        const uint32_t e = noise_floor_ < m ? static_cast<uint32_t>(target_) * 32767u / m : 0u;
        desired_ = e < static_cast<uint32_t>(max_gain_) ? static_cast<int32_t>(e) : max_gain_;
        const int64_t product = static_cast<int64_t>(g) * m;
        const int32_t o = product > INT32_MAX || product < 0 ? 32767 : static_cast<int32_t>(product) >> 16;
        const int16_t out = static_cast<int16_t>(s < 0 ? -o : o);
        std::memcpy(b->data + 2 * i, &out, 2);
        const int32_t difference = desired_ - gain_;
        // With mask -8 and shift 4 a difference of 100 adds 7, while one of 5 is taken whole.
        if ((difference & step_mask_) != 0)
            gain_ += (difference >> step_shift_) + 1;
        else
            gain_ = desired_;
    }
    if ((b->flags & StreamBuffer::kEnd) != 0) PostStop();
    return b;
}

void StreamAGC::ApplyRequests() {
    if (ApplyRequest(false)) ResetGain();
}

}  // namespace Snd
