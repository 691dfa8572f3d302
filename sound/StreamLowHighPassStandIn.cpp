// Stand-in for the low/high-pass filter until it is built: it keeps its
// settings and hands its source's buffers on unfiltered.
#include "sound/StreamLowHighPass.h"

namespace Snd {

StreamBuffer* StreamLowHighPass::GetBuffer(int) { return GetSourceBuffer(); }

void StreamLowHighPass::SetCutoff(float hz) { cutoff_ = hz < rate_ * 0.5f ? hz : rate_ * 0.5f; }

void StreamLowHighPass::SetOutput(uint8_t* memory, uint32_t capacity) {
    memory_ = memory;
    capacity_ = capacity;
}

void StreamLowHighPass::ReleaseInput() {}

}  // namespace Snd
