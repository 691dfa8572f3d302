/*
 * Answers which side of a network game this machine is on, from one shared record of flags plus a
 * few settings local to these functions. The derived queries store no result, so a changed flag
 * shows in the next call. A host inside its client view counts as a client, so IsMultiplayerClient
 * and NetIsClient can answer differently before and during that view.
 */
#include "Source/net/NetRoles.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetRoleStateLocal.h"

NetRoleState g_netRoleState;

namespace {

NetRoleState& s_roles = g_netRoleState;
int s_connectionType = 0;
bool s_lanMode = true;
bool s_netGameHalted = false;
bool s_clientPresentation = true;
bool s_presentationSuppressed = false;

}  // namespace

bool IsNetworkGame() { return s_roles.inShell ? s_roles.netGamePending : s_roles.netGameActive; }
bool IsInShell() { return s_roles.inShell; }
bool IsNetGamePending() { return s_roles.netGamePending; }
bool IsNetGameActive() { return s_roles.netGameActive; }
bool IsNetTickPhase() { return s_roles.tickPhase; }
void SetNetGamePending(bool pending) { s_roles.netGamePending = pending; }
void SetNetGameActive(bool active) { s_roles.netGameActive = active; }
bool GetAmHost() { return s_roles.amHost; }
void NetSetAmHost(bool host) { s_roles.amHost = host; }

void SetAmHost(bool host) {
    s_roles.netGamePending = true;
    s_roles.amHost = host;
}

int GetHostEndpointIndex() { return s_roles.hostEndpointIndex; }
// Only 0 to 2 are kept: 3 becomes -1, which IsNetParticipant reads as no endpoint, leaving the
// host flag to decide.
void SetHostEndpointIndex(int index) { s_roles.hostEndpointIndex = index >= 0 && index <= 2 ? index : -1; }
bool IsNetParticipant() { return s_roles.amHost || s_roles.hostEndpointIndex >= 0; }
// Built on IsNetworkGame, so a game still pending in the shell already counts; NetIsClient needs
// the active flag instead.
bool IsMultiplayerClient() { return IsNetworkGame() && (!IsNetParticipant() || IsNetClientViewActive()); }
bool NetIsClient() { return IsNetGameActive() && (!IsNetParticipant() || IsNetClientViewActive()); }
bool IsDedicatedServer() { return s_roles.dedicated; }
void SetDedicated(bool dedicated) { s_roles.dedicated = dedicated; }

void NetSetConnectionType(int type) {
    // An out-of-range type leaves the previous one in place. s_connectionType therefore stays
    // within 0 to 2, and NetUsesDirectSockets is false for 2 alone.
    if (type < 0 || type > 2) return;
    s_connectionType = type;
    s_lanMode = type == 0;
}

int NetGetConnectionType() {
    if (s_connectionType == 2) return 2;
    return s_lanMode ? 0 : 1;
}

bool NetUsesDirectSockets() { return s_connectionType == 0 || s_connectionType == 1; }
bool IsSingleWorldNet() { return s_roles.singleWorld; }

bool IsNetGameHalted() { return s_netGameHalted; }
void SetNetGameHalted(bool halted) { s_netGameHalted = halted; }
bool GetClientPresentation() { return s_clientPresentation; }
void SetClientPresentation(bool on) { s_clientPresentation = on; }
bool IsPresentationSuppressed() { return s_presentationSuppressed; }
void SetPresentationSuppressed(bool suppressed) { s_presentationSuppressed = suppressed; }

bool IsPresentingWorld() {
    if (!IsNetworkGame()) return true;
    // Tested before the roles, so a halt applies to host and client alike; an offline game has
    // already returned true.
    if (s_netGameHalted) return false;
    if (!IsNetParticipant()) return s_clientPresentation;
    return !s_roles.singleWorld && !s_presentationSuppressed;
}
void SetSingleWorldNet(bool single) { s_roles.singleWorld = single; }
int GetNetMissionLoadCount() { return s_roles.missionLoadCount; }
bool IsNetSessionBegun() { return s_roles.sessionBegun; }
bool IsNetGameRunning() { return s_roles.gameRunning; }
void SetNetGameRunning(bool running) { s_roles.gameRunning = running; }

bool GetNetFrameLock() { return s_roles.frameLock; }

// A participant keeping one world steps its own objects and draws them where they are.
bool NetIsViewSmoothing() {
    return IsNetworkGame() && !s_roles.frameLock && !s_roles.dedicated && !(IsNetParticipant() && s_roles.singleWorld);
}

int GetNetTicksPerSecond() { return s_roles.ticksPerSecond; }
// In seconds: 20 ticks per second give 0.05. The rate must not be zero.
float GetNetTickLength() { return 1.0f / static_cast<float>(s_roles.ticksPerSecond); }
