#include "base/PlatformInfo.h"

#include "base/PerfCounter.h"

namespace {

PlatformInfo& Record() {
    static PlatformInfo info{0, PerfCounterFrequency(), 0};
    return info;
}

}  // namespace

PlatformInfo* GetPlatformInfo(int) { return &Record(); }

uint8_t GetLoadingFlag() { return Record().loadingFlag; }

void SetLoadingFlag(uint8_t value) { Record().loadingFlag = value; }

void TruncateText(char* text, uint32_t n) {
    if (text == nullptr) return;
    uint32_t i = 0;
    while (i < n && text[i] != 0) ++i;
    text[i] = 0;
}
