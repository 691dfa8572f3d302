// Session state of a running mission: the steps of the tick being simulated,
// the end flags and the mission clock. StartMission resets it, GameUpdate
// (Mission.h, MissionFlow.cpp) advances it every frame. This is the session
// face: declarations and plain records only, which any folder may include.
//
//   float dt = GetSimDt();              // inside the scheduler pass: the tick's step
//   if (IsMissionOver()) ...
//   float t = GetMissionTime();         // 0 until StartMission finished
#pragma once

#include <cstdint>

float GetSimDt();
float GetPresentDt();
float GetTickAccumulator();

// Seconds of game-clock time since the end of StartMission; 0 while the
// mission clock is not running.
float GetMissionTime();
// Tests: GetMissionTime answers `seconds` while it is 0 or more (a negative value ends the override).
void SetMissionTimeForTests(float seconds);
bool IsMissionOver();
// Clears the result (mission end).
void ClearMissionOver();
bool IsEndScreenShown();
void SetEndScreenShown(bool shown);
// Set by the network subsystem when the host ended the game.
void SetNetGameOver(bool over);
bool IsNetGameOver();
bool IsMissionLoaded();
// While paused the game clock stops (the frame step reads IsGamePaused).
void PauseGame();
void ResumeGame();
bool IsGamePaused();
// The level-loaded flag of the game state: set at the end of a level load,
// cleared at the start of its unload; sounds play only while it is set.
bool AreSoundsPlayable();
void SetSoundsPlayable(bool playable);

// Attract mode ("ScriptCB_LaunchDemo"): FinishMissionLoad sets a 115 s countdown.
void SetDemoMode(bool on);
bool IsDemoMode();
float GetDemoCountdown();

int32_t GetLastBattleVictory();
void SetLastBattleVictory(int32_t value);
void SetCanSwitchSides(bool canSwitch);
bool CanPlayerSwitchSides();
// Side-choice flag of the session (the shell clears it on entry).
void SetSideChoiceFlag(bool on);
bool GetSideChoiceFlag();
// The mission runs as part of a campaign (the campaign game rules set it; the
// shell clears it on entry; the script function "IsCampaign" reads it).
void SetCampaignFlag(bool on);
bool GetCampaignFlag();

// The game time scale (the pause menu's slow motion): the game's frame step
// is multiplied by it; 1 at start-up. Not finite or not above 0 counts as 1.
void SetGameTimeScale(float scale);
float GetGameTimeScale();

// Pause menu: true hands the current view to the free camera, false gives it back.
void SetPauseFreeCamera(bool on);
bool GetPauseFreeCamera();

// Controller options of the pausing viewport's controller (current control
// mode). A button's function is the binding slot whose first code is that
// button; -1 without a controller state or binding.
int32_t GetControllerButtonFunction(int32_t button);
bool SetControllerButtonFunction(int32_t button, int32_t function);
int32_t GetControllerAnalogFunction(int32_t analog);
void SetControllerYFlip(uint8_t flip);
uint8_t GetControllerYFlip();

// The session's 2D text groups: the waiting-for-host group (built by
// FinishMissionLoad, blinking in a network game) and the demo's continue text.
struct MissionTextGroup {
    bool built = false;
    bool onScreen = false;
    bool shown = false;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t textKey = 0;
    bool textVisible = false;
    uint8_t alpha = 255;
    float blinkPhase = 0.0f;
};
const MissionTextGroup& GetWaitForHostGroup();
const MissionTextGroup& GetDemoTextGroup();

// World and terrain names: null clears; otherwise stored only while empty.
void SetWorldName(const char* name);
void SetTerrainName(const char* name);
const char* GetWorldName();
const char* GetTerrainName();
// World extent: the half-size of the square world area; every mission load
// sets 1024 before "ScriptPreInit" and builds its collision area from it after.
int32_t GetWorldExtent();
void SetWorldExtent(int32_t extent);
// Game-state switch at the start of the next frame (GameState.h: kShellId, kMissionId; 0 quits).
namespace GameState {
void SetState(uint32_t id);
}
// Mission name: up to 63 characters and its name hash ("" and 0 when none).
void SetMissionName(const char* name);
// A quit to the front end ("ScriptCB_QuitToShell"): input flushed, recorded once, taken at the next mission frame.
void RequestQuitToShell();
bool IsQuitToShellRequested();
const char* GetMissionName();
uint32_t GetMissionNameHash();

// Frames GameUpdate ran its world simulation (host ticks) and presented (tests).
struct MissionFrameCounts {
    uint32_t frames;
    uint32_t frozenFrames;
    uint32_t hostTicks;
    uint32_t presentedFrames;
};
MissionFrameCounts GetMissionFrameCounts();
