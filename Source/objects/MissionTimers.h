// The mission timer table and the mission clock.
//
//   Timer* t = CreateTimer("reinforce");           // null past the pool's capacity (at most 63)
//   Timer* same = FindTimer("reinforce");
//   SetMissionClock(t, 1, 1);                      // team 1's victory timer
//   int32_t k = GetMissionClockKindForTeam(2);     // -1 for an enemy of team 1
//   ClearTimerTable();                             // when the event manager shuts down
//
// The table holds at most 63 timers (its probing keeps one of 64 entries
// empty). The mission clock has a host copy and a client-view copy,
// switched with the rest of the client view. Main thread only.
#pragma once

#include <cstdint>

class MemoryPool;
class Timer;

constexpr uint32_t kMaxTimers = 63;

// The pool "Timer".
MemoryPool* GetTimerPool();
// The timer of that name, a new one, or null when the pool is at its
// capacity (clamped to 63) or cannot give memory.
Timer* CreateTimer(const char* name);
Timer* FindTimer(const char* name);
Timer* FindTimerByHash(uint32_t nameHash);
// True when `timer` is a registered timer (its address is never read).
bool IsRegisteredTimer(const void* timer);
uint32_t GetTimerCount();
// Table entry insertion and removal (the timer's constructor and destructor).
bool RegisterTimer(Timer* timer);
void UnregisterTimer(Timer* timer);
void ClearTimerTable();

// Mission clock: kind -1 defeat, 0 mission, 1 victory; team 0 for all.
void ResetMissionClock();
void SetMissionClock(Timer* timer, int32_t kind, int32_t team);
Timer* GetMissionClockTimer();
int32_t GetMissionClockKind();
int32_t GetMissionClockTeam();
// The kind as team t sees it: times t's relation to the clock's team when that team is 1 or more.
int32_t GetMissionClockKindForTeam(int32_t team);
void SelectClientViewMissionClock();
void SelectHostMissionClock();

// The timer shown on the HUD: SetHudTimer / GetHudTimer (Source/hud/HudGameEventServices.h).
