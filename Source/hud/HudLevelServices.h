// The level-scoped hooks of the HUD: set-up and tear-down around a level and its frame updates.
//
//   StartFlashyTextManager(kind); CreateMissionDisplays(); CreateTargetTrackers();
#pragma once

// The flashy-text task: started each load (kind 1 a mission, 0 the shell), run by
// hand in frames the scheduler skips, emptied at unload.
void StartFlashyTextManager(int kind);
void UpdateFlashyTextManager(float dt);
void ClearFlashyTextElements();
// The delayed HUD events (Source/hud/HudEventQueue.h): start clears the 32
// slots and starts the queue task (mission start), stop clears and stops it
// (game end), clear only frees the slots.
void StartHudEventQueue();
void StopHudEventQueue();
void ClearDelayedHudEvents();
void ResetMapModel();
// Reticule, hero-message, change-class, stat-icon, status, message, chat, spectator, capture, scope, end, name and item-timer displays.
void CreateMissionDisplays();
// Per-view set-up of the mission displays: the shared object, then every view below the count.
void SetupMissionDisplays(int viewCount);
// Target trackers and the displays made by CreateMissionDisplays.
void DestroyMissionDisplays();
void CreateSpawnDisplay();
void PrepareSpawnDisplay();
void DestroySpawnDisplay();
void CreateTargetTrackers();
void UpdateTargetTrackers();
// The catalogue's feeders, once a frame (Source/hud/HudGameEventCatalogue.h).
void UpdateHudGameEvents();
// The HUD editor's step and every HUD element's (HUD::Manager::UpdateEditor).
void UpdateHudEditor(float realDt);
// The same in a frame the paused game stands still, while the editor (which
// paused it) is on: it keeps taking its keys.
void UpdateHudEditorWhilePaused(float realDt);
void UpdateItemTimers();
// An open text pop-up.
void UpdateTextPopup(float realDt);
void ClearNameDisplaysAndItemTimers();
// The soldier-hint object of a view's HUD and its display flag (cleared in a
// network game); the state is -1 until set, else 0 or 1.
bool HasSoldierHintObject(int view);
void SetSoldierHintsEnabled(int view, bool on);
int GetSoldierHintsState(int view);
void ResetSoldierHints();
