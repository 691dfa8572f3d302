// Mission start, per-frame game update and mission end.
//
//   SetMissionName("abc1a_con");   // null clears; GetMissionName() yields the text
//   PauseGame(); ... IsGamePaused() ... ResumeGame();
#pragma once

#include <cstddef>
#include <cstdint>

// SetMissionName, GetMissionName and GetMissionNameHash are in the session face.
#include "Source/core/MissionSession.h"

void StartMission();
void FinishMissionLoad();
void GameUpdate(float gameDt, float realDt);
void EndMission();
// The results screen's frame (GameUpdate runs it once the end screen is shown).
void UpdateMissionEnd(float realDt);

// The end-of-game score line of the mission as it stands (one line, "\n"
// ended, at most 511 characters); yields its length.
size_t FormatScoreLine(char* out, size_t size);
// Seconds since 1970 for the score line's date and time (tests); null restores the system clock.
using WallClockFn = int64_t (*)();
void SetScoreLogClock(WallClockFn clock);
// The score log's path (tests); null restores "finalscore.log" in the working folder.
void SetScoreLogPath(const char* path);

