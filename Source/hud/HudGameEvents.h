// HUD events the mission rules raise: named values ("player%d.spawn", ...),
// the local player's death events, the spawn cue and effect.
//
//   FireHudEvent("player1.spawn", 1.0f);
#pragma once

#include <cstdint>

class GameObject;

void FireHudEvent(const char* name, float value);
uint32_t GetHudEventCount(const char* name);
void FireHudDeathEvents(int32_t localPlayer);
// The voice-over spawn cue of the local players.
void PlaySpawnCue();
// The spawn effect following a new unit.
void CreateSpawnEffect(GameObject* unit);
uint32_t GetSpawnEffectCount();
void ResetHudGameEvents();
