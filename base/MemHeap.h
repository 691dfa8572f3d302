// Numbered heaps over one memory arena.
//
// All game memory comes from up to nine heaps. A subsystem chooses where its
// objects live by selecting a heap around its allocations:
//
//   int previous = MemHeapSelect(MemHeapGetTempHeap());
//   char* buffer = new char[size];          // lands in "Temp"
//   MemHeapSelect(previous);
//
// Each heap is a first-fit allocator: 12-byte block headers (two 32-bit link
// offsets and the block size), an address-ordered free list that coalesces
// neighbours, and a used list (most recent first). Destroying a heap forgets
// everything in it at once; the per-load heaps are laid out anew at every
// level load (SetupLevelHeaps).
//
// The first allocation of the process builds the 64 MB arena, the heap table
// and the "Application" and "Gamespy" heaps, then the "Debug" heap
// (InitMemory). Every function here is safe to call from any thread (one lock
// guards the table); the current-heap selection is one process-wide value.
#pragma once

#include <cstddef>
#include <cstdint>

// Slots of the standard layout.
enum MemHeapSlot : int {
    kHeapApplication = 0,
    kHeapGamespy = 1,
    kHeapDebug = 2,
    kHeapLua = 3,
    kHeapArtist = 4,
    kHeapRuntime = 5,
    kHeapTemp = 6,
};

constexpr int kMemHeapSlotCount = 9;
constexpr uint32_t kMemArenaSize = 0x4000000;           // 64 MB
constexpr uint32_t kMemDebugHeapSize = 0x300000;        // 3 MB
constexpr uint32_t kMemApplicationHeapSize = 15990784;  // 15.25 MB
constexpr uint32_t kMemGamespyHeapSize = 2097152;
constexpr uint32_t kMemLuaHeapSize = 16777216;
constexpr uint32_t kMemArtistHeapSize = 8192;
constexpr uint32_t kMemTempBlockSize = 2097152;
constexpr uint32_t kMemTempBlockReserve = 256;           // bytes of the Temp block the heap leaves out

// 12-byte block header, free or used. Links are byte offsets from the owning
// heap's origin (kMemNoBlock for none); the size includes the header and any
// spare bytes.
struct MemBlockHeader {
    int32_t prev;
    int32_t next;
    uint32_t size;
};
static_assert(sizeof(MemBlockHeader) == 12, "block headers stay 12 bytes");
constexpr int32_t kMemNoBlock = INT32_MIN;

// One heap record of the table at the start of the arena.
struct MemHeap {
    uint8_t* base;       // first block
    uint8_t* origin;     // block links count from here (does not move with the base)
    int32_t freeHead;    // lowest free block
    int32_t freeTail;    // highest free block
    int32_t usedHead;    // most recently allocated
    int32_t usedTail;
    uint32_t size;       // bytes; 0 = slot free
    const char* name;
    uint32_t alignment;  // power of two; 4 in an empty slot
    uint32_t fallbackWarned;  // the out-of-memory fallback has been reported for this heap
};

// Table and heaps.
uint8_t* MemHeapInitTable(void* memory, int count);
int MemHeapCreate(void* begin, void* end, uint32_t alignment, const char* name);
void MemHeapDestroy(int index);
bool MemHeapTableExists();

// Allocation. fromTop takes the highest fitting free block instead of the lowest.
void* MemHeapTryAllocate(int index, size_t size, bool fromTop);
void* MemHeapAllocate(int index, size_t size, bool fromTop = false);
// What the global operator new uses: MemHeapAllocate, and when the heap cannot
// satisfy the request the platform allocator (a warning once per heap). Null
// only when the platform allocator fails too.
void* MemHeapAllocateOrFallback(int index, size_t size);

// Freeing. MemHeapFreeIn frees into one heap (false when the pointer is not in
// it); MemHeapFree tries `index`, then every heap, and hands a pointer outside
// the arena and the Debug heap to the platform's free.
bool MemHeapFreeIn(int index, void* pointer);
void MemHeapFree(int index, void* pointer);

// Selection and bookkeeping.
int MemHeapSelect(int index);   // yields the previous current heap
int MemHeapGetCurrent();
void MemHeapSetDebugHeap(int index);
void MemHeapSetTempHeap(int index);
int MemHeapGetDebugHeap();
int MemHeapGetTempHeap();
uint32_t MemHeapFreeBytes(int index);
uint32_t MemHeapSize(int index);
uint32_t MemHeapAlignment(int index);
uint32_t MemHeapHeaderSize(int index);   // 12 rounded up to the alignment
const char* MemHeapGetName(int index);
int MemHeapFind(const char* name);       // first slot with that name, -1 for none
bool MemHeapContains(int index, const void* pointer);
// The heap whose span holds the pointer, -1 for none.
int MemHeapOf(const void* pointer);

// Moves the boundary between neighbouring heaps `index` and `index`+1: with
// delta < 0 heap `index` gives |delta| bytes to the next one, else it takes
// delta bytes from it (rounded down to the larger alignment). The span next to
// the boundary must be free in the giving heap; false (nothing changed) when
// it is not or the heaps are not neighbours.
bool MemHeapMoveBoundary(int index, int32_t delta);

// Layout of the standard heaps.
bool SetupAppHeaps(void* arenaBegin, void* arenaEnd);
void SetupLevelHeaps(bool forShell);
// Allocates `size` bytes from the top of "Runtime" and builds "Temp" over the
// block less its last 256 bytes (an existing Temp heap is given back first).
int SetupTempHeap(uint32_t size);
void ReleaseTempHeap();

// Called by SetupLevelHeaps right after the "Lua" heap is made (the Lua
// allocator installs CreateLuaPools here), with the forShell flag.
using MemLevelPoolsHook = void (*)(bool forShell);
void MemHeapSetLevelPoolsHook(MemLevelPoolsHook hook);

// True for the per-load heaps ("Lua", "Artist", "Runtime", "Temp"): what is
// made while one of them is current belongs to the level being loaded.
bool MemHeapIsLevelHeap(int index);
// Called by SetupLevelHeaps before it lays the per-load heaps out anew (and by
// MemoryPool::ReleaseAll), with the span they held: registries drop the level's
// objects (those in the span, and those made while a per-load heap was
// current, which the level's code will never destroy either). At most 256
// hooks; false (and an error line) when the table is full.
using MemLevelDiscardHook = void (*)(const void* begin, const void* end);
bool MemHeapAddLevelDiscardHook(MemLevelDiscardHook hook);
// A discard hook's test of each pointer it holds: true when `p` lies in the
// span [begin, end). Null and an empty span hold nothing. Compared as
// addresses, so a pointer into any object may be asked about.
inline bool LiesInSpan(const void* p, const void* begin, const void* end) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    return p != nullptr && reinterpret_cast<uintptr_t>(begin) <= at && at < reinterpret_cast<uintptr_t>(end);
}

// Called when a heap allocation fails (the game installs none).
using MemOutOfMemoryHook = void (*)(int index, size_t size);
void MemHeapSetOutOfMemoryHook(MemOutOfMemoryHook hook);

// Process memory (normally run by the first allocation): the 64 MB arena with
// SetupAppHeaps, then the 3 MB "Debug" heap. InitMemory does nothing once the
// heap table exists.
void InitMemory();
bool CreateAppArena();
bool CreateDebugHeap();
