// Stand-in for the network spawn messages until the host's spawn queue is built: it records what the spawn display sends; no player is queued.
#include "Source/net/NetSpawnServices.h"

namespace {
NetSpawnRecord s_record;
}

void NetSendSpawnRequest(int32_t, int32_t team, int32_t classIndex, CommandPost* post) {
    ++s_record.requests;
    s_record.team = team;
    s_record.classIndex = classIndex;
    s_record.post = post;
}

void NetSendSpawnCancel(int32_t) { ++s_record.cancels; }

int32_t GetNetPlayerSpawnQueueValue(int32_t) { return -1; }

const NetSpawnRecord& GetNetSpawnRecord() { return s_record; }
void ResetNetSpawnRecord() { s_record = NetSpawnRecord{}; }
