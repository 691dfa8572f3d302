// Stand-in for the objective news until its part is built: the objective news logs.
#include "Source/net/NetSessionServices.h"

#include "base/Log.h"

void SendObjectiveAddedMessage(uint32_t key, uint32_t target, int32_t team) {
    SK_LOG(LOG_INFORM, "net: objective %08x added for team %d (target %08x) not sent", key, team, target);
}
void SendObjectiveStateMessage(uint32_t key, int32_t state) {
    SK_LOG(LOG_INFORM, "net: objective %08x state %d not sent", key, state);
}
