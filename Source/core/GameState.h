// The game-state machine and the frame step.
//
// The main loop calls GameState::Frame() once per idle pass. A switch asked
// for with SetState(id) is carried out at the start of the next frame (Exit of
// the old state, then Enter of the new one); a request made inside that Exit or
// Enter is dropped. Ids are name hashes: kShellId, kMissionId; 0 quits (Frame
// then yields false). FrameStep measures the frame into gameDt (stops while
// paused) and realDt (always runs), both clamped to 0.1 s (1.0 s networked).
//
// Tests replace the counter and sleep with SetTimingHooks and the state
// objects with SetStateInstance.
#pragma once

#include <cstdint>

#include "base/NameHash.h"

class GameClock;

namespace GameState {

class State;

constexpr uint32_t kShellId = HashName("shell");
constexpr uint32_t kMissionId = HashName("mission");
constexpr uint32_t kPlayId = HashName("play");

// Load kinds of Load / Unload.
constexpr int kLoadShell = 0;
constexpr int kLoadMission = 1;

void SetState(uint32_t id);
uint32_t GetCurrentId();
bool Frame();
void SwitchPending();
void FrameStep();
// 0 or kPlayId; any other id is ignored.
void SetPlayState(uint32_t id);

// Level load and the game systems.
void Init();
void Shutdown();
void Load(int kind);
void Unload(int kind);

// Frame steps of the current frame (seconds).
float GetGameDt();
float GetRealDt();

// Frame-timing frequency (ticks per second); a frame step longer than one
// second counts as a sixteenth. GameState::Init sets it from the counter.
void SetFrameFrequency(uint64_t frequency);
uint64_t GetFrameFrequency();
// The game clock (stops while paused) and the real clock.
GameClock* GetGameClock();
GameClock* GetRealClock();
// Both frame timers take their clocks' current totals (the next step is 0).
void ResetFrameTimers();
// The sound bus the shell and mission fade in and out.
constexpr uint32_t kFadeBusId = HashName("ingame");
// Fades that bus (when present) to `level` over one second and steps the
// master bus at once; shell and mission entry.
void FadeSoundBusOnEntry(float level);
// Skip the demo clock for the current frame (level loads, "ScriptCB_PauseDemoTimer").
void SkipDemoTimer();

using CounterFn = uint64_t (*)();
using SleepFn = void (*)(uint32_t milliseconds);
// Counter and sleep used by the frame step and the update-rate poll; null
// restores QueryPerformanceCounter and Sleep.
void SetTimingHooks(CounterFn counter, SleepFn sleep);
// The performance counter through the hook.
uint64_t ReadCounter();

// Replaces the state object of kShellId or kMissionId (tests); null restores
// the built-in one. Yields false for any other id.
bool SetStateInstance(uint32_t id, State* state);
// Forgets the current and pending states without running Exit (tests).
void ResetStateMachine();

}  // namespace GameState
