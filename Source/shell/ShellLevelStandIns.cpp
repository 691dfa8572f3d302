// Stand-in for the level-scoped hooks of the interface shell's movies until they are built: each hook does nothing
// (the shell movie's frame steps and the mission-end reset of the script glue are counted).
#include "Source/shell/ShellLevelServices.h"

#include <cmath>

void GameMovie::CreateShellMovie() {}
void GameMovie::StartShellMovie() {}
void GameMovie::StopShellMovie() {}

namespace {
float s_shellMovieSeconds = 0.0f;
}
void GameMovie::Update(float dt) {
    if (std::isfinite(dt)) s_shellMovieSeconds += dt;
}
float GameMovie::GetUpdatedSeconds() { return s_shellMovieSeconds; }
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
