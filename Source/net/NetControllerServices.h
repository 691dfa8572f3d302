// What the player controller and the camera manager ask of the network
// layer: the players' input mask, the use delay and reliable events of the use gate, the per-player
// use check, the client-simulation flag, the players' recent aim targets, and
// the camera freeze and view smoothing of the interpolated view.
//
//   if (NetIsUseAllowed(player)) ...
//   RememberRecentTarget(slot, target);
//
// Main thread only.
#pragma once

#include <cstdint>

class Character;
class GameObject;

// Seconds after a control change during which fire queues event 13 (default 2).
float NetGetUseDelay();
void NetSetUseDelay(float seconds);
// Reliable events queued for a character (kind 13: the use gate's).
void NetQueueReliableEvent(int32_t kind, Character* character);
uint32_t NetGetReliableEventCount(int32_t kind);
// The player's bit of the input mask: clear, the player's inputs are released.
bool NetIsPlayerInputEnabled(int32_t player);
void NetSetPlayerInputEnabled(int32_t player, bool enabled);
// The host's per-player use check.
bool NetIsUseAllowed(int32_t player);
void NetSetUseAllowed(int32_t player, bool allowed);
// A client simulates its local player's aim while this is set.
bool NetIsClientSimulating();
void NetSetClientSimulating(bool on);
// On the host side of a network game: the slot's player aimed at `object` now
// (the game updates rank it higher for that player).
void RememberRecentTarget(int slot, GameObject* object);
// Camera: frozen (the camera task does nothing) and smoothing forbidden. The
// fraction of the current tick elapsed is GetNetTickFraction (NetServices.h).
bool NetIsCameraFrozen();
void NetSetCameraFrozen(bool on);
bool NetForbidsViewInterpolation();
void NetSetForbidViewInterpolation(bool on);
// The view is smoothed between ticks: a network game's client view (a client,
// or a host presenting a client world of its own), whose target is stepped at
// the tick rate and drawn between ticks. Not under the frame lock (the tick
// fraction stays 0), on a dedicated server, or on a host that draws its own
// world, where every object is drawn where its last tick left it.
bool NetIsViewSmoothing();
// The step being simulated is the frame's newest tick, the one whose state the
// client's objects keep as their newest render sample (true outside a client's
// steps).
bool NetIsFramesNewestTick();
// The step re-runs the frame's newest tick for host state that came without a
// new tick: the samples it stores replace that tick's newest ones rather than
// becoming a tick of their own.
bool NetIsRepeatedTickStep();
// Everything back to its default.
void ResetNetControllerServices();
