// The lobby's players as the shell lists them: the host lobby answers when it
// exists, else the client join, else (in a running network game) the player
// table; with their ping, kills, bandwidth and connection quality.
#include <cstdint>

#include "Source/net/NetHostGame.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/shell/NetworkCallbacksLocal.h"

namespace {

bool MultiHost() { return GetHostEndpointIndex() >= 0; }

// The session's limit may exceed the table, so it is cut to kNetPlayerSlots to keep the slot loops
// in range.
int PlayerTableLimit() {
    const int limit = GetSessionPlayerLimit();
    return limit < kNetPlayerSlots ? limit : kNetPlayerSlots;
}

}  // namespace

// The same order of sources, host game, join game, player table, is used by the slot, name and
// team queries. They must agree, or a slot taken from one source would be looked up in another.
int GetLobbyPlayerCount() {
    if (g_netHostGame != nullptr) return g_netHostGame->GetConfirmedCount();
    if (g_netJoinGame != nullptr) return g_netJoinGame->GetPlayerCount();
    int count = 0;
    for (int slot = 0; slot < PlayerTableLimit(); ++slot)
        if (IsPlayerSlotInUse(slot)) ++count;
    return count;
}

// Turns a position in the player list, counted from 0, into a slot; -1 when the position is
// negative or, in the player table, past the last player.
int GetLobbyPlayerSlot(int n) {
    if (n < 0) return -1;
    if (g_netHostGame != nullptr) return g_netHostGame->GetConfirmedSlot(n);
    if (g_netJoinGame != nullptr) return g_netJoinGame->GetPlayerSlot(n);
    // n goes down only at slots in use, because the && skips the decrement at free ones. With
    // slots 0, 2 and 5 in use and n = 1, slot 0 lowers n to 0 and slot 2 is returned.
    for (int slot = 0; slot < PlayerTableLimit(); ++slot)
        if (IsPlayerSlotInUse(slot) && n-- == 0) return slot;
    return -1;
}

const char* GetLobbyPlayerName(int slot) {
    if (slot < 0) return nullptr;
    // Tested before the upper bound so that the host peer gets its own answer: the session name,
    // or null on a dedicated server, which has no player there.
    if (slot == kNetHostPeer) return IsDedicatedServer() ? nullptr : GetNetSessionName();
    if (slot >= kNetPlayerSlots) return nullptr;
    if (g_netHostGame != nullptr) return g_netHostGame->GetPlayerName(slot);
    if (g_netJoinGame != nullptr) return g_netJoinGame->GetPlayerName(slot);
    return GetNetPlayerName(slot);
}

// Reduces the team number to two values: team 2 gives 1, and everything else, a slot out of range
// included, gives 0.
int GetLobbyPlayerTeam(int slot) {
    if (slot < 0 || slot >= kNetPlayerSlots) return 0;
    int team = 0;
    if (g_netHostGame != nullptr)
        team = g_netHostGame->GetPlayerTeam(slot);
    else if (g_netJoinGame != nullptr)
        team = g_netJoinGame->GetPlayerTeam(slot);
    else
        team = GetNetPlayerTeam(slot);
    return team == 2 ? 1 : 0;
}

// Slot 0 stands for the server only while there is no host endpoint index; otherwise it is treated
// like any other peer.
bool IsLobbyServerSlot(int slot) { return slot == 0 && !MultiHost(); }

// The online service's ping is not measured per connection here: the connection's own figure.
int GetLobbyPlayerPing(int slot) { return slot >= 0 && slot <= kNetHostPeer ? NetGetPeerPing(slot) : 0; }

int GetLobbyPlayerKills(int slot) { return slot >= 0 && slot < kNetPlayerSlots ? NetPeerGetKills(slot) : 0; }

// The server answers with the connection's bandwidth, any other peer with its window. Out of range
// slots give 0.
int GetLobbyPlayerBandwidth(int slot) {
    int bandwidth = 0;
    int window = 0;
    if (IsLobbyServerSlot(slot) || slot == kNetHostPeer) {
        NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
        return bandwidth;
    }
    if (slot < 0 || slot > kNetHostPeer) return 0;
    NetGetPeerBandwidth(slot, &bandwidth, &window);
    return window;
}

// Rates the server from 1 (worst) to 5 by how many whole units of 32768 each player gets. A host
// that plays too needs no share for itself, hence the limit less one. Example: 196608 gives 6
// units; with a limit of 8 and no dedicated server the share count is 7, and 6 / 7 = 0.857 is
// class 3.
int LobbyServerQos(int bandwidth, int playerLimit, bool dedicated) {
    const int r = bandwidth / 32768;
    const int share = dedicated ? playerLimit : playerLimit - 1;
    // A host alone in its session (no share to give out) has the best class.
    if (share <= 0) return 5;
    const float x = static_cast<float>(r) / static_cast<float>(share);
    if (x >= 1.0f) return 5;
    if (x > 0.9f) return 4;
    if (x > 0.8f) return 3;
    if (x > 0.7f) return 2;
    return 1;
}

// The worse of two classes counts. Bandwidth and window give only 1 or 5, ping gives five steps
// with exclusive upper bounds, so 150 is already class 3. Bandwidth 20000, window 40000 and ping
// 100 give 4; a window of 30000 would pull that down to 1.
int LobbyPeerQos(int bandwidth, int window, int ping) {
    const int b = bandwidth < 10240 || window < 32768 ? 1 : 5;
    const int p = ping < 90 ? 5 : ping < 150 ? 4 : ping < 210 ? 3 : ping < 270 ? 2 : 1;
    return b < p ? b : p;
}

int GetLobbyPlayerQos(int slot) {
    int bandwidth = 0;
    int window = 0;
    if (IsLobbyServerSlot(slot) || slot == kNetHostPeer) {
        NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
        return LobbyServerQos(bandwidth, GetSessionPlayerLimit(), IsDedicatedServer());
    }
    // An invalid slot gets the worst class, not an error value.
    if (slot < 0 || slot > kNetHostPeer) return 1;
    NetGetPeerBandwidth(slot, &bandwidth, &window);
    return LobbyPeerQos(bandwidth, window, NetGetPeerPing(slot));
}

bool IsLobbyPlayerListed(int slot) {
    const int count = GetLobbyPlayerCount();
    for (int i = 0; i < count; ++i)
        if (GetLobbyPlayerSlot(i) == slot) return true;
    return false;
}
