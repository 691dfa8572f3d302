// The process-wide platform record and a small text helper.
//
//   GetPlatformInfo(0)->mode          // 0 on this platform (modes 1 and 2 never hold)
//   SetLoadingFlag(1) ... SetLoadingFlag(old)   // the loading screen, while it shows
//   TruncateText(name, 11);           // cut a byte text at min(11, its length)
#pragma once

#include <cstdint>

struct PlatformInfo {
    uint32_t mode = 0;
    uint64_t counterFrequency = 0;   // performance-counter ticks per second, stored at start-up
    uint8_t loadingFlag = 0;
};

// The index is ignored: there is one record.
PlatformInfo* GetPlatformInfo(int index);
uint8_t GetLoadingFlag();
void SetLoadingFlag(uint8_t value);

// Writes a terminator at min(n, length of text); null text does nothing.
void TruncateText(char* text, uint32_t n);
