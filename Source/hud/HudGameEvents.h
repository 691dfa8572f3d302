// HUD events the mission rules raise by name ("player1.spawn", the timer
// disables of the mission clock), the local player's death events, the
// spawn cue and effect.
//
//   FireHudEvent("player1.spawn", 1.0f);     // the catalogue's event of that name, if any
//   FireHudDeathEvents(GetLocalPlayerIndex(slot));
#pragma once

#include <cstdint>

class GameObject;

// Fires the event of that name with the value (an integer for triggers,
// counts and values, a float for floats); nothing when no such event exists.
void FireHudEvent(const char* name, float value);
// HudPlayerDied's work for a local player (-1: none).
void FireHudDeathEvents(int32_t localPlayer);
// The voice-over spawn cue of the local players.
void PlaySpawnCue();
// The spawn effect following a new unit.
void CreateSpawnEffect(GameObject* unit);
uint32_t GetSpawnEffectCount();
// Resets the spawn-effect count (tests).
void ResetHudGameEvents();
