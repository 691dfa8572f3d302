// Stand-in for mission start, game update and mission end until the mission
// code is built: no mission objects exist; the game update only presents the
// (empty) frame, and the mission end clears the pause flag.
#include "Graphics/scene/RenderFrame.h"
#include "Source/core/Mission.h"

void StartMission() {}

void FinishMissionLoad() {}

void GameUpdate(float, float) { RenderFrame(); }

void EndMission() { ResumeGame(); }
