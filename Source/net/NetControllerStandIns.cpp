// Stand-in for the network layer's use gate, input mask, client-simulation flag, camera freeze and view-interpolation ban until their owners land: values are kept as set.
#include "Source/net/NetControllerServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlayers = 64;

// The member initialisers are the defaults, and a reset relies on them. Both tables store the
// refusal rather than the permission, so zero-filled arrays mean that each player may use and give
// input.
struct State {
    float useDelay = 2.0f;
    bool useDenied[kPlayers] = {};
    bool inputMasked[kPlayers] = {};
    bool clientSimulating = false;
    bool cameraFrozen = false;
    bool forbidInterpolation = false;
};
State s_state;

// Keeps an index inside the two arrays: 0 and 63 pass, -1 and 64 do not.
bool ValidPlayer(int32_t p) { return p >= 0 && p < kPlayers; }

}  // namespace

float NetGetUseDelay() { return s_state.useDelay; }
// A negative delay becomes 0, and NaN or infinity falls back to the default 2.
void NetSetUseDelay(float seconds) { s_state.useDelay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 2.0f; }


// A player outside the table reads as enabled, and the setter ignores it.
bool NetIsPlayerInputEnabled(int32_t player) { return !ValidPlayer(player) || !s_state.inputMasked[player]; }
void NetSetPlayerInputEnabled(int32_t player, bool enabled) {
    if (ValidPlayer(player)) s_state.inputMasked[player] = !enabled;
}

bool NetIsUseAllowed(int32_t player) { return !ValidPlayer(player) || !s_state.useDenied[player]; }
void NetSetUseAllowed(int32_t player, bool allowed) {
    if (ValidPlayer(player)) s_state.useDenied[player] = !allowed;
}

bool NetIsClientSimulating() { return s_state.clientSimulating; }
void NetSetClientSimulating(bool on) { s_state.clientSimulating = on; }


bool NetIsCameraFrozen() { return s_state.cameraFrozen; }
void NetSetCameraFrozen(bool on) { s_state.cameraFrozen = on; }
bool NetForbidsViewInterpolation() { return s_state.forbidInterpolation; }
void NetSetForbidViewInterpolation(bool on) { s_state.forbidInterpolation = on; }

// Assigning a fresh State clears both tables and the flags in one step.
void ResetNetControllerServices() { s_state = State{}; }
