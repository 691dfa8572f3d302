// The game-pause flag of the mission (PauseGame, ResumeGame, IsGamePaused) and the pause-block flag.
#include "Source/core/Mission.h"
#include "Source/core/PauseBlock.h"

namespace {
bool s_gamePaused = false;
bool s_pauseBlocked = false;
}

void PauseGame() { s_gamePaused = true; }
void ResumeGame() { s_gamePaused = false; }
bool IsGamePaused() { return s_gamePaused; }
bool& PauseBlocked() { return s_pauseBlocked; }
