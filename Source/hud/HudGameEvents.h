// HUD events the mission rules raise by name ("player1.spawn", the timer
// disables of the mission clock), the local player's death events, the
// spawn cue and effect.
//
//   FireHudEvent("player1.spawn", 1.0f);     // the catalogue's event of that name, if any
//   FireHudDeathEvents(GetLocalPlayerIndex(slot));
#pragma once

#include <cstdint>

#include "Source/hud/HudGameEventServices.h"

class GameObject;

// FireHudEvent (fire an event by name) is in the face, HudGameEventServices.h.
// HudPlayerDied's work for a local player (-1: none).
void FireHudDeathEvents(int32_t localPlayer);
// The voice-over spawn cue of the local players.
void PlaySpawnCue();
// The spawn effect following a new unit (effect class 0x24D98596, when the level has it); the
// count is of the units that asked for it.
void CreateSpawnEffect(GameObject* unit);
uint32_t GetSpawnEffectCount();
// Resets the spawn-effect count (tests).
void ResetHudGameEvents();
