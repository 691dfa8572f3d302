/*
 * Connects the play sub-state to the mission's per-frame game update.
 */
#include "Source/core/PlayState.h"

#include "Source/core/Mission.h"

void GameState::MissionState::PlayState::Update(float gameDt, float realDt) { GameUpdate(gameDt, realDt); }
