// The network roles of loose objects (items, flags, power-ups, mines):
// the rule side decides game rules (Lua events, removal, messages), the
// presentation side shows lights and effects. Outside network games both
// hold.
//
//   if (NetIsPresentationSide()) MakeLight();
//   if (NetIsRuleSide()) FireEvent();
//
// Main thread only.
#pragma once

// A world drawn for a player: not the networked side, or a networked game's client view.
bool NetIsPresentationSide();
// Unless the networked side's client view is current.
bool NetIsRuleSide();
// The networked side: the host once the network has started, else whether the game is networked.
bool NetIsNetworkedSide();
