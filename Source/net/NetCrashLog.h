// The crash log a host keeps of the crash addresses joiners report in their
// join requests: one line "player NAME had crash at 0xADDRESS" per report.
//
//   LogJoinCrash(slot, 0x1234);
//
// Main thread only.
#pragma once

#include <cstdint>

void LogJoinCrash(int slot, uint32_t address);
