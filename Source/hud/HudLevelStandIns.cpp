// Stand-in for the level-scoped hooks of the HUD until that subsystem is built: each hook does nothing.
#include "Source/hud/HudLevelServices.h"

#include "Source/hud/HudManager.h"
#include "Source/hud/LoadDisplay.h"

void StartFlashyTextManager(int) {}
void UpdateFlashyTextManager(float) {}
void ClearFlashyTextElements() {}
void StartHudEventQueue() {}
void StopHudEventQueue() {}
void ResetMapModel() {}
void CreateMissionDisplays() {}
void SetupMissionDisplays(int) {}
void DestroyMissionDisplays() {}
void CreateSpawnDisplay() {}
void PrepareSpawnDisplay() {}
void DestroySpawnDisplay() {}
void CreateTargetTrackers() {}
void UpdateTargetTrackers() {}
void UpdateHudGameEvents() {}
void UpdateHudEditor(float) {}
void UpdateItemTimers() {}
void UpdateTextPopup(float) {}
void ClearNameDisplaysAndItemTimers() {}

void HUD::Manager::Setup() {}
void HUD::Manager::Teardown() {}
void LoadDisplay::Create() {}
