// Stand-in for the administration's player log that slot arrival and departure call, and the objective news, until those parts are built: they count what they were asked per slot, the objective news logs.
#include "Source/net/NetSessionServices.h"

#include "Source/net/NetPlayerTable.h"
#include "base/Log.h"

namespace {

NetSlotServiceCounts s_counts[kNetPlayerSlots];

NetSlotServiceCounts* Counts(int slot) { return slot >= 0 && slot < kNetPlayerSlots ? &s_counts[slot] : nullptr; }

}  // namespace

void SendObjectiveAddedMessage(uint32_t key, uint32_t target, int32_t team) {
    SK_LOG(LOG_INFORM, "net: objective %08x added for team %d (target %08x) not sent", key, team, target);
}
void SendObjectiveStateMessage(uint32_t key, int32_t state) {
    SK_LOG(LOG_INFORM, "net: objective %08x state %d not sent", key, state);
}
void OnAdminPlayerAdded(int slot) {
    if (NetSlotServiceCounts* c = Counts(slot)) ++c->adminAdded;
}
void OnAdminPlayerRemoved(int slot) {
    if (NetSlotServiceCounts* c = Counts(slot)) ++c->adminRemoved;
}
NetSlotServiceCounts GetNetSlotServiceCounts(int slot) {
    const NetSlotServiceCounts* c = Counts(slot);
    return c != nullptr ? *c : NetSlotServiceCounts{};
}
void ResetNetSlotServiceCounts() {
    for (NetSlotServiceCounts& c : s_counts) c = NetSlotServiceCounts{};
}
