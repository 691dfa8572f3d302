// The character a local view's displays follow, looked up inline: the
// displays do it in every run. A spectating view's watched character is
// GetWatchedViewCharacter (NetDisplayServices.h).
//
//   if (Character* c = GetViewCharacter(viewIndex_)) Follow(c);
//
// Main thread only.
#pragma once

#include "Source/net/NetDisplayServices.h"
#include "Source/objects/Character.h"

// The active character of local player `local`'s own slot; null when none.
inline Character* GetViewCharacter(int local) {
    return local == 0 || local == 1 ? Character::GetActive(g_netLocalSlots[local]) : nullptr;
}
