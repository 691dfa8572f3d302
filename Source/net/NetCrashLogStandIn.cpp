// Stand-in for the crash log until the file transfer and its crash file are built: the line goes to the log at VERBOSE.
#include "Source/net/NetCrashLog.h"

#include "Source/net/NetPlayerTable.h"
#include "base/Log.h"

void LogJoinCrash(int slot, uint32_t address) {
    SK_LOG(LOG_VERBOSE, "player %s had crash at 0x%x", GetNetPlayerName(slot), static_cast<unsigned>(address));
}
