// Stand-in for the reliable command-post team event until post replication is built: the sends are counted, nothing goes out.
#include "Source/net/NetHostServices.h"

namespace {
uint32_t s_sent = 0;
}

void SendCommandPostTeamEvent(CommandPost* post) {
    if (post != nullptr) ++s_sent;
}

uint32_t GetCommandPostTeamEventCount() { return s_sent; }
