// Session state of a running mission: the steps of the tick being simulated,
// the end flags and the mission clock. StartMission resets it, GameUpdate
// (Mission.h) advances it every frame.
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
bool IsMissionOver();
// Clears the result (mission end).
void ClearMissionOver();
bool IsEndScreenShown();
void SetEndScreenShown(bool shown);
// Set by the network subsystem when the host ended the game.
void SetNetGameOver(bool over);
bool IsNetGameOver();
bool IsMissionLoaded();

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

// World and terrain names: null clears; otherwise stored only while empty.
void SetWorldName(const char* name);
void SetTerrainName(const char* name);
const char* GetWorldName();
const char* GetTerrainName();

// Frames GameUpdate ran its world simulation (host ticks) and presented (tests).
struct MissionFrameCounts {
    uint32_t frames;
    uint32_t frozenFrames;
    uint32_t hostTicks;
    uint32_t presentedFrames;
};
MissionFrameCounts GetMissionFrameCounts();
