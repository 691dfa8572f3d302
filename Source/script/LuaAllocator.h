// The allocator of the Lua library: fixed-size block pools for small
// requests, the "Lua" heap for everything else.
//
//   SetupLevelHeaps(true);            // recreates "Lua"; the Lua runtime then calls CreateLuaPools(true)
//   void* p = LuaRealloc(nullptr, 0, 24);   // a block of the 24-byte pool
//   p = LuaRealloc(p, 24, 40);        // a new 40-byte block, 24 bytes copied
//   LuaFree(p, 40);
//   DestroyLuaPools();                // at unload
//
// A request of n bytes is served by the pool of (n + 3) / 4 four-byte units
// when the size table has one and it is not full; pools never grow. Each
// pool reserves its blocks in one piece in the "Lua" heap; blocks are spaced
// at multiples of 8 bytes so that every block meets the alignment the Lua
// library needs on x86-64. When neither pool nor heap can give a block,
// LuaRealloc stops the program with a fatal error, while LuaAllocFunction
// (what the library calls) keeps a shrinking block in place, else logs a
// warning and fails, so the library raises
// its memory error: a protected call reports it; outside one the panic
// function calls LuaOutOfMemoryFatal. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class MemoryPool;

// One row of a size table: block count and block size in 4-byte units.
struct LuaPoolSize {
    uint16_t count;
    uint16_t units;
};

constexpr int kLuaPoolSlots = 48;

// The size tables (48 rows each, ascending unit sizes).
const LuaPoolSize* GetLuaPoolSizes(bool shell);

// Builds the pools of the shell or the mission table in the "Lua" heap.
// Pools left from a previous load whose heap has been recreated are
// forgotten first, without touching their old memory.
void CreateLuaPools(bool shell);
void DestroyLuaPools();
// The pool for a request (block null) or for freeing `block` of that size;
// null when the request goes to the heap.
MemoryPool* FindLuaPool(size_t size, const void* block);
// A new block of `newSize` bytes; with `block` given, min(oldSize, newSize)
// bytes are copied and the old block is freed.
void* LuaRealloc(void* block, size_t oldSize, size_t newSize);
void LuaFree(void* block, size_t size);
// The lua_Alloc interface over the pools and the heap; null when neither
// can serve.
void* LuaAllocFunction(void* userData, void* block, size_t oldSize, size_t newSize);
// True once after LuaAllocFunction failed (the flag is cleared).
bool TakeLuaAllocationFailure();
// The fatal stop: "Lua out of memory (...)" with the use and the request.
[[noreturn]] void LuaOutOfMemoryFatal();

int32_t GetLuaBytesInUse();
int32_t GetLuaBlocksInUse();
// Blocks handed out so far (new ones and moves), never reset.
uint64_t GetLuaBlocksMade();
// The pool of a slot (null when the slot holds none) and its block size in bytes.
MemoryPool* GetLuaPool(int slot);
uint32_t GetLuaPoolBlockSize(int slot);
