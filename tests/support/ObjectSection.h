// A destination's object section written alone into a stream, with the slot
// map, check counter and precision reset as at a game update's start (the
// caller sets the destination's view first when it matters).
//
//   WriteObjectSection(s, d);   // s.BeginWrite ... s.EndWrite; free or read it after
#pragma once

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetUpdateSlotMap.h"

inline void WriteObjectSection(BitStream& s, int d) {
    SetNetDestinationPlayer(d);
    ResetNetUpdateSlotMap();
    ResetNetCheckCounter();
    ResetNetPrecision();
    s.BeginWrite();
    WriteObjectUpdates(s, d);
    s.EndWrite();
}
