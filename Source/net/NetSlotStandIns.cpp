// Stand-in for the roster news and the administration's player log that slot arrival and departure call, until those parts are built: they count what they were asked per slot.
#include "Source/net/NetSessionServices.h"

#include "Source/net/NetPlayerTable.h"

namespace {

NetSlotServiceCounts s_counts[kNetPlayerSlots];
bool s_rosterDirty[kNetPlayerSlots] = {};

NetSlotServiceCounts* Counts(int slot) { return slot >= 0 && slot < kNetPlayerSlots ? &s_counts[slot] : nullptr; }

}  // namespace

void MarkPlayerRosterDirty(int slot) {
    if (slot >= 0 && slot < kNetPlayerSlots) s_rosterDirty[slot] = true;
}
void ClearPlayerRosterDirty(int slot) {
    if (slot >= 0 && slot < kNetPlayerSlots) s_rosterDirty[slot] = false;
}
bool IsPlayerRosterDirty(int slot) { return slot >= 0 && slot < kNetPlayerSlots && s_rosterDirty[slot]; }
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
    for (bool& d : s_rosterDirty) d = false;
}
