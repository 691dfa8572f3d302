// Mission start, per-frame game update and mission end.
//
//   SetMissionName("abc1a_con");   // null clears; GetMissionName() yields the text
//   PauseGame(); ... IsGamePaused() ... ResumeGame();
#pragma once

#include <cstdint>

// SetMissionName, GetMissionName and GetMissionNameHash are in the session face.
#include "Source/core/MissionSession.h"

void StartMission();
void FinishMissionLoad();
void GameUpdate(float gameDt, float realDt);
void EndMission();

// While paused the game clock stops (the frame step reads IsGamePaused).
void PauseGame();
void ResumeGame();
bool IsGamePaused();
