// Mission start, per-frame game update and mission end.
//
//   SetMissionName("abc1a_con");   // null clears; GetMissionName() yields the text
//   PauseGame(); ... IsGamePaused() ... ResumeGame();
#pragma once

#include <cstdint>

// Mission name: up to 63 characters and its name hash.
void SetMissionName(const char* name);
const char* GetMissionName();
uint32_t GetMissionNameHash();

void StartMission();
void FinishMissionLoad();
void GameUpdate(float gameDt, float realDt);
void EndMission();

// While paused the game clock stops (the frame step reads IsGamePaused).
void PauseGame();
void ResumeGame();
bool IsGamePaused();
