/*
 * On the networked side a network game's client view only presents and any other view only rules;
 * elsewhere both roles hold.
 */
#include "Source/posts/ItemNetRoles.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"

bool NetIsNetworkedSide() { return IsNetSessionBegun() ? GetAmHost() : IsNetworkGame(); }

bool NetIsPresentationSide() { return !NetIsNetworkedSide() || (IsNetworkGame() && IsNetClientViewActive()); }

bool NetIsRuleSide() { return !(NetIsNetworkedSide() && IsNetworkGame() && IsNetClientViewActive()); }
