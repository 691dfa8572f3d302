// The game-pause flag of the mission (PauseGame, ResumeGame, IsGamePaused).
#include "Source/core/Mission.h"

namespace {
bool s_gamePaused = false;
}

void PauseGame() { s_gamePaused = true; }
void ResumeGame() { s_gamePaused = false; }
bool IsGamePaused() { return s_gamePaused; }
