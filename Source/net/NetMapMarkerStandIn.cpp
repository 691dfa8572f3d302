// Stand-in for the network's marker replication until the game-state blocks carry markers: the last state of each slot is kept here, nothing is sent.
#include "Source/net/NetMapMarkerServices.h"

namespace {
NetMapMarkerRecord s_records[kNetMapMarkerSlots];
}

void NetNoteMapMarker(int slot, uint32_t teamMask, uint32_t icon, float size, uint32_t colourName) {
    if (slot < 0 || slot >= kNetMapMarkerSlots) return;
    s_records[slot] = {teamMask, icon, size, colourName};
}

const NetMapMarkerRecord& NetGetNotedMapMarker(int slot) {
    static const NetMapMarkerRecord s_none;
    return slot >= 0 && slot < kNetMapMarkerSlots ? s_records[slot] : s_none;
}
