// The per-update object slot map of the game-update writer: which view slot
// each object named in the update being written has, and whether it is new
// in this update. The writer empties it at the start of every per-client
// update; the object section fills it (kept objects first, then new ones),
// and every later section names objects by it.
//
//   ResetNetUpdateSlotMap();                              // WriteGameUpdate
//   AddNetUpdateSlot(object->GetHandleId(), 5, true);     // the object section
//   if (const NetUpdateSlot* s = FindNetUpdateSlot(id)) Write(s->viewSlot);
//
// At most 127 objects; adding and finding take a probe or two.
// Main thread only.
#pragma once

#include <cstdint>

struct NetUpdateSlot {
    uint32_t handleId = 0;
    int32_t viewSlot = 63;   // 63: none
    bool isNew = false;
};

void ResetNetUpdateSlotMap();
// Null for id 0, an id already mapped, a view slot outside 0..62, or a full map.
const NetUpdateSlot* AddNetUpdateSlot(uint32_t handleId, int viewSlot, bool isNew);
// Null when the object is not named in this update.
const NetUpdateSlot* FindNetUpdateSlot(uint32_t handleId);
int NetUpdateSlotCount();
