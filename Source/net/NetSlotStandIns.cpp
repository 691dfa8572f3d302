// Stand-in for the roster news and the objective news until those parts are built: the roster marks are kept per slot, the objective news logs.
#include "Source/net/NetSessionServices.h"

#include "Source/net/NetPlayerTable.h"
#include "base/Log.h"

namespace {

bool s_rosterDirty[kNetPlayerSlots] = {};

}  // namespace

void SendObjectiveAddedMessage(uint32_t key, uint32_t target, int32_t team) {
    SK_LOG(LOG_INFORM, "net: objective %08x added for team %d (target %08x) not sent", key, team, target);
}
void SendObjectiveStateMessage(uint32_t key, int32_t state) {
    SK_LOG(LOG_INFORM, "net: objective %08x state %d not sent", key, state);
}
void MarkPlayerRosterDirty(int slot) {
    if (slot >= 0 && slot < kNetPlayerSlots) s_rosterDirty[slot] = true;
}
void ClearPlayerRosterDirty(int slot) {
    if (slot >= 0 && slot < kNetPlayerSlots) s_rosterDirty[slot] = false;
}
bool IsPlayerRosterDirty(int slot) { return slot >= 0 && slot < kNetPlayerSlots && s_rosterDirty[slot]; }

