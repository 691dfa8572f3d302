// The shared scratch buffer.
#include "base/ScratchStack.h"

#include "base/Log.h"

namespace {

alignas(16) uint8_t s_scratch[ScratchStack::kSize];
uint32_t s_top = 0;

}  // namespace

void* ScratchStack::Allocate(uint32_t bytes) {
    const uint64_t rounded = (static_cast<uint64_t>(bytes) + 15u) & ~static_cast<uint64_t>(15u);
    if (rounded > kSize - s_top) {
        ReportTooLarge(bytes);
        return nullptr;
    }
    void* block = s_scratch + s_top;
    s_top += static_cast<uint32_t>(rounded);
    return block;
}

uint32_t ScratchStack::GetTop() { return s_top; }

void ScratchStack::SetTop(uint32_t top) {
    if (top > kSize) {
        SK_LOG(LOG_WARNING, "ScratchStack: top %u is past the %u-byte buffer", top, kSize);
        return;
    }
    s_top = top;
}

uint32_t ScratchStack::Available() { return kSize - s_top; }

uint8_t* ScratchStack::Base() { return s_scratch; }

void ScratchStack::ReportTooLarge(uint32_t bytes) {
    if (bytes == UINT32_MAX) {
        SK_LOG(LOG_WARNING, "ScratchStack: array request larger than the %u-byte buffer", kSize);
    } else {
        SK_LOG(LOG_WARNING, "ScratchStack: %u bytes requested, %u of %u free", bytes, kSize - s_top, kSize);
    }
}
