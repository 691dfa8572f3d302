// The crash log a host keeps of the crash addresses joiners report in their
// join requests: one line "player NAME had crash at 0xADDRESS" per report,
// appended to "crashes.txt" in the working folder (the name stripped of
// control characters; nothing when the file cannot be opened).
//
//   LogJoinCrash(slot, 0x1234);
//
// Main thread only.
#pragma once

#include <cstdint>

void LogJoinCrash(int slot, uint32_t address);
