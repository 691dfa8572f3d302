// Stand-in for the level-scoped hooks of the interface shell's movies until they are built: each hook does nothing (the mission-end reset of the script glue is counted).
#include "Source/shell/ShellLevelServices.h"

void GameMovie::CreateShellMovie() {}
void GameMovie::StartShellMovie() {}
void GameMovie::StopShellMovie() {}
void GameMovie::Close() {}
bool GameMovie::IsInGameMoviePlaying() { return false; }
void GameMovie::UpdateInGameMovie() {}
bool GameMovie::IsFrameReady() { return false; }
void GameMovie::RenderFrame() {}

namespace {
uint32_t s_missionScriptResets = 0;
}
void ResetShellMissionScriptState() { ++s_missionScriptResets; }
uint32_t GetShellMissionScriptResets() { return s_missionScriptResets; }
