// Mission-script functions that size the mission's memory: the script's Temp
// heap, the Artist heap's share and the capacities of named pools.
//
//   SetupTempHeap(4 * 1024 * 1024) ... ClearTempHeap()
//   StealArtistHeap(512 * 1024)
//   SetMemoryPoolSize("EntityLight", 10)     -- 70: lights get 60 more
//   AddWalkerType(2, 3)                      -- three two-legged walkers
//
// A request that does not fit (a heap too small, a used top, a reserved pool,
// a negative or non-finite count) does nothing and is logged: a warning for
// the heaps, a debug line for the pools. Capacities clamp to what their
// tables hold (the timers' 63). Registered by the mission-script table.
#pragma once

#include <cstdint>

struct lua_State;

// The room the Runtime heap keeps beside a script's Temp heap.
constexpr uint32_t kTempHeapRuntimeReserve = 1024 * 1024;

int ScriptSetupTempHeap(lua_State* L);
int ScriptClearTempHeap(lua_State* L);
int ScriptStealArtistHeap(lua_State* L);
int ScriptSetMemoryPoolSize(lua_State* L);
int ScriptClearWalkers(lua_State* L);
int ScriptAddWalkerType(lua_State* L);
