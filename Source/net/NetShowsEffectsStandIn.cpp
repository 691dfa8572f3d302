// Stand-in for the network layer's presentation test until replication is built: NetShowsEffects from the landed roles.
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"

bool NetShowsEffects() {
    // Offline, or a client's view (IsMultiplayerClient covers a host's client view too).
    if (!IsNetworkGame() || IsMultiplayerClient()) return true;
    // A host shows what it simulates when the command line keeps its world apart (the presentation switch).
    return !IsSingleWorldNet() && IsNetParticipant();
}
