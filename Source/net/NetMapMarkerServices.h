// What the map model hands the network for its game-state blocks: each
// change of a marker slot, with the colour as its colour name hash (the
// receiver turns it back with LookupMarkerColor).
//
//   NetNoteMapMarker(slot, teamMask, icon, size, FindMarkerColorName(argb));
//   const NetMapMarkerRecord& r = NetGetNotedMapMarker(slot);
//
// Main thread only.
#pragma once

#include <cstdint>

struct NetMapMarkerRecord {
    uint32_t teamMask = 0;   // 0: the slot is free
    uint32_t icon = 0;
    float size = 0.0f;
    uint32_t colourName = 0;
};

constexpr int kNetMapMarkerSlots = 32;

// Slots outside 0 .. 31 are ignored.
void NetNoteMapMarker(int slot, uint32_t teamMask, uint32_t icon, float size, uint32_t colourName);
const NetMapMarkerRecord& NetGetNotedMapMarker(int slot);
