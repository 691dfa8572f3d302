/*
 * Divides large memory spans into heaps and serves aligned blocks from them, each behind its own
 * header. A heap keeps two linked lists inside its memory: free blocks in address order,
 * neighbours merged, and used blocks with the newest first. Public functions hold one lock around
 * the Locked helpers; hooks and log messages run after its release. The first allocation builds
 * the Application, Gamespy and Debug heaps, and SetupLevelHeaps lays out Lua, Artist, Runtime and
 * Temp anew whenever it is called. MemHeapFree passes pointers from outside all this memory to the
 * system allocator.
 */
#include "base/MemHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "base/AsanRegionLocal.h"
#include "base/MemHeapLevelLocal.h"
#include "base/Log.h"

namespace {

// The size word of a block header: bits 0-27 the size, bits 28-31 the owning
// slot + 1 while the block is in use (0 while it is free). The tag lets a free
// recognise pointers that are not live blocks of the heap it is given.
constexpr uint32_t kSizeMask = 0x0FFFFFFFu;
constexpr uint32_t kTagShift = 28;
// 0x0FFFFFF0, or 268,435,440 bytes. A new heap is one free block covering its whole span, so that
// span must fit the 28 size bits.
constexpr uint32_t kMaxHeapSpan = kSizeMask & ~15u;

// Not recursive: a Locked helper must not call a public function that takes it, and nothing that
// may call back into the heaps (a hook, the log) may run under it.
std::mutex s_lock;
MemHeap* s_table = nullptr;
int s_count = 0;
// Atomic so that EnsureMemory can test it without the lock. It is stored with release order after
// the table is filled in.
std::atomic<bool> s_tableExists{false};
// The automatic setup is tried once; after a failure later calls do not repeat it.
bool s_initTried = false;
std::atomic<int> s_current{0};
int s_debugHeap = -1;
int s_tempHeap = -1;
int s_luaHeap = -1;
int s_artistHeap = -1;
int s_runtimeHeap = -1;
uint8_t* s_tempBlock = nullptr;
uint8_t* s_arenaBegin = nullptr;
uint8_t* s_arenaEnd = nullptr;
// End of the Gamespy heap. Everything from here to the arena's end is laid out again by
// SetupLevelHeaps.
uint8_t* s_levelBegin = nullptr;
// The arena reads zero from here to its end: nothing was written there since
// it was taken zeroed from the system (its end for an arena of the caller's).
uint8_t* s_arenaUnwritten = nullptr;
uint8_t* s_debugBegin = nullptr;
uint8_t* s_debugEnd = nullptr;
bool s_noTableFallbackWarned = false;
std::atomic<MemLevelPoolsHook> s_levelPoolsHook{nullptr};
constexpr int kLevelDiscardHooks = 256;
std::atomic<MemLevelDiscardHook> s_levelDiscardHooks[kLevelDiscardHooks] = {};
std::atomic<MemOutOfMemoryHook> s_oomHook{nullptr};

inline uintptr_t RoundUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }
// The 12 header bytes rounded up to the alignment, so that the payload is aligned when the block
// is: 12 for alignment 4, 16 for 16, 64 for 64.
inline uint32_t HeaderSize(uint32_t alignment) { return (12u + alignment - 1) & ~(alignment - 1); }

inline bool ValidIndex(int index) { return s_table != nullptr && index >= 0 && index < s_count; }
// A size of zero marks an empty slot, which CreateLocked may take.
inline bool LiveIndex(int index) { return ValidIndex(index) && s_table[index].size != 0; }

// Links are 32-bit offsets from the heap's origin, not from its base. The origin stays put when
// MemHeapMoveBoundary shifts the base, so the stored offsets remain valid.
inline MemBlockHeader* Hdr(const MemHeap& h, int32_t off) {
    return reinterpret_cast<MemBlockHeader*>(h.origin + off);
}
inline int32_t Off(const MemHeap& h, const void* p) {
    return static_cast<int32_t>(static_cast<const uint8_t*>(p) - h.origin);
}
inline uint32_t SizeOf(const MemBlockHeader* b) { return b->size & kSizeMask; }

// Bytes of the arena below `end` may have been written.
inline void MarkWritten(uint8_t* end) {
    // The mark only moves up, and addresses outside the arena, such as the Debug heap's, leave it
    // alone.
    if (end > s_arenaUnwritten && end <= s_arenaEnd && end > s_arenaBegin) s_arenaUnwritten = end;
}

// Writes a header at p (which may lie in a poisoned free span).
inline MemBlockHeader* PlaceHeader(uint8_t* p, int32_t prev, int32_t next, uint32_t size) {
    MarkWritten(p + sizeof(MemBlockHeader));
    AsanUnpoison(p, sizeof(MemBlockHeader));
    auto* b = reinterpret_cast<MemBlockHeader*>(p);
    b->prev = prev;
    b->next = next;
    b->size = size;
    return b;
}

// True when `off` names a header that lies inside the heap's span.
inline bool OffsetInHeap(const MemHeap& h, int32_t off) {
    // The base may lie below the origin after a boundary move. With the base 4096 bytes lower,
    // offset -4096 gives rel 0, the first header.
    const int64_t rel = static_cast<int64_t>(off) - (h.base - h.origin);
    return rel >= 0 && rel + static_cast<int64_t>(sizeof(MemBlockHeader)) <= static_cast<int64_t>(h.size);
}

void ClearRecord(MemHeap& h) {
    h.base = nullptr;
    h.origin = nullptr;
    h.freeHead = h.freeTail = h.usedHead = h.usedTail = kMemNoBlock;
    h.size = 0;
    h.name = nullptr;
    h.alignment = 4;
    h.fallbackWarned = 0;
}

// Covers the whole arena and the Debug block, including bytes that belong to no heap at the
// moment.
bool InArena(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return (b >= s_arenaBegin && b < s_arenaEnd) || (b >= s_debugBegin && b < s_debugEnd);
}

uint8_t* InitTableLocked(void* memory, int count) {
    // Slot 14 gives tag 15, the largest value of four bits; tag 0 is reserved for free blocks.
    if (count > 15) count = 15;  // the block tag holds slot + 1 in four bits
    auto* table = reinterpret_cast<MemHeap*>(RoundUp(reinterpret_cast<uintptr_t>(memory), alignof(MemHeap)));
    for (int i = 0; i < count; ++i) ClearRecord(table[i]);
    s_table = table;
    s_count = count;
    s_current = 0;
    s_tableExists.store(true, std::memory_order_release);
    return reinterpret_cast<uint8_t*>(table + count);
}

// The span is zeroed where it may have been written: all of it, but in the
// arena only below its unwritten part, and nothing of a span known zero.
int CreateLocked(void* begin, void* end, uint32_t alignment, const char* name, bool knownZero = false) {
    // The alignment must be a power of two of at least 4, because the rounding below works with
    // masks.
    if (s_table == nullptr || alignment < 4 || (alignment & (alignment - 1)) != 0) return -1;
    // The span shrinks to aligned ends: 0x1004 to 0x2009 with alignment 16 becomes 0x1010 to
    // 0x2000, 0xFF0 bytes.
    const uintptr_t b = RoundUp(reinterpret_cast<uintptr_t>(begin), alignment);
    const uintptr_t e = reinterpret_cast<uintptr_t>(end) & ~static_cast<uintptr_t>(alignment - 1);
    if (e <= b) return -1;
    const uintptr_t span = e - b;
    // The smallest heap holds one header and one alignment unit of payload.
    if (span < HeaderSize(alignment) + alignment || span > kMaxHeapSpan) return -1;
    int slot = -1;
    for (int i = 0; i < s_count; ++i) {
        if (s_table[i].size == 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return -1;
    auto* base = reinterpret_cast<uint8_t*>(b);
    // An earlier heap may have left parts of this span poisoned, and the clearing below would trip
    // on them.
    AsanUnpoison(base, span);
    const bool inArena = base >= s_arenaBegin && base < s_arenaEnd;
    size_t dirty = knownZero ? 0 : span;
    if (inArena && !knownZero)
        dirty = s_arenaUnwritten <= base ? 0 : std::min<size_t>(span, static_cast<size_t>(s_arenaUnwritten - base));
    std::memset(base, 0, dirty);
    MemHeap& h = s_table[slot];
    ClearRecord(h);
    h.base = base;
    // Heaps in the arena share one origin, so an offset means the same address in each of them.
    // Any other heap counts from its own base.
    h.origin = inArena ? s_arenaBegin : base;
    h.size = static_cast<uint32_t>(span);
    // The pointer is kept, so the name must live as long as the heap.
    h.name = name;
    h.alignment = alignment;
    PlaceHeader(base, kMemNoBlock, kMemNoBlock, h.size);
    h.freeHead = h.freeTail = Off(h, base);
    // The payload of a free block stays poisoned while its header remains readable for the list
    // walks.
    AsanPoison(base + sizeof(MemBlockHeader), span - sizeof(MemBlockHeader));
    return slot;
}

// Frees no block one by one: the record is cleared and all pointers into the heap become invalid.
// The memory itself stays with whoever provided the span.
void DestroyLocked(int index) {
    if (!ValidIndex(index)) return;
    MemHeap& h = s_table[index];
    if (h.size != 0) AsanUnpoison(h.base, h.size);
    ClearRecord(h);
    // A cleared slot can be taken by another heap, which must not pass for the old level heap.
    if (index == s_luaHeap) s_luaHeap = -1;
    if (index == s_artistHeap) s_artistHeap = -1;
    if (index == s_runtimeHeap) s_runtimeHeap = -1;
}

void* TryAllocateLocked(int index, size_t size, bool fromTop) {
    if (!LiveIndex(index)) return nullptr;
    MemHeap& h = s_table[index];
    const uint32_t a = h.alignment;
    const uint32_t hs = HeaderSize(a);
    if (size == 0) size = 1;
    // This test comes before the narrowing to 32 bits, so a huge request cannot wrap around to a
    // small one.
    if (size > h.size) return nullptr;
    // Header and payload are rounded together: 20 bytes in a heap of alignment 16 need 16 + 20 =
    // 36, rounded to 48.
    const uint32_t need = static_cast<uint32_t>(RoundUp(hs + size, a));

    int32_t found = kMemNoBlock;
    // First fit. The free list is in address order, so walking from the head takes the lowest
    // block that fits and walking from the tail the highest, which keeps the two kinds of
    // allocation at opposite ends.
    if (!fromTop) {
        for (int32_t o = h.freeHead; o != kMemNoBlock; o = Hdr(h, o)->next)
            if (SizeOf(Hdr(h, o)) >= need) {
                found = o;
                break;
            }
    } else {
        for (int32_t o = h.freeTail; o != kMemNoBlock; o = Hdr(h, o)->prev)
            if (SizeOf(Hdr(h, o)) >= need) {
                found = o;
                break;
            }
    }
    if (found == kMemNoBlock) return nullptr;

    MemBlockHeader* f = Hdr(h, found);
    const uint32_t fsize = SizeOf(f);
    const uint32_t rest = fsize - need;
    uint8_t* block;
    uint32_t blockSize;
    // A rest too small for a header and one alignment unit could not serve a request. With
    // alignment 16 and need 48, a block of 64 is taken whole, while one of 80 is split and leaves
    // 32.
    if (rest < hs + a) {
        // Taken whole: off the free list, spare bytes stay with the block.
        if (f->prev != kMemNoBlock) Hdr(h, f->prev)->next = f->next; else h.freeHead = f->next;
        if (f->next != kMemNoBlock) Hdr(h, f->next)->prev = f->prev; else h.freeTail = f->prev;
        block = reinterpret_cast<uint8_t*>(f);
        blockSize = fsize;
    } else if (!fromTop) {
        // Low part allocated; the high part takes the free block's place.
        uint8_t* high = reinterpret_cast<uint8_t*>(f) + need;
        const int32_t ho = Off(h, high);
        // f still holds its links here; its header is overwritten only by the PlaceHeader for the
        // used block further down.
        PlaceHeader(high, f->prev, f->next, rest);
        if (f->prev != kMemNoBlock) Hdr(h, f->prev)->next = ho; else h.freeHead = ho;
        if (f->next != kMemNoBlock) Hdr(h, f->next)->prev = ho; else h.freeTail = ho;
        block = reinterpret_cast<uint8_t*>(f);
        blockSize = need;
    } else {
        // The free block stays in place, shortened; the allocation is its top.
        f->size = rest;
        block = reinterpret_cast<uint8_t*>(f) + rest;
        blockSize = need;
    }
    const int32_t bo = Off(h, block);
    // The tag is set in the same word as the size, and FreeInLocked accepts the block only for
    // this slot.
    PlaceHeader(block, kMemNoBlock, h.usedHead, blockSize | (static_cast<uint32_t>(index + 1) << kTagShift));
    if (h.usedHead != kMemNoBlock) Hdr(h, h.usedHead)->prev = bo; else h.usedTail = bo;
    h.usedHead = bo;
    // The caller may write the whole block, so all of it counts as written from now on. A block
    // taken from the top moves the mark up past the unused memory below it too.
    MarkWritten(block + blockSize);
    // Opens only the requested bytes; the rounding slack behind them stays poisoned, so an overrun
    // into it can be reported.
    AsanUnpoison(block + sizeof(MemBlockHeader), hs - sizeof(MemBlockHeader) + size);
    return block + hs;
}

enum class FreeResult { NotInHeap, NotABlock, Freed };

// Tells three cases apart: outside this heap, inside it but not one of its live blocks, and freed.
// MemHeapFree needs the middle one because heaps nest: a Temp block also lies inside Runtime,
// whose tag test turns it away before Temp is tried.
FreeResult FreeInLocked(int index, void* pointer) {
    if (!LiveIndex(index)) return FreeResult::NotInHeap;
    MemHeap& h = s_table[index];
    auto* p = static_cast<uint8_t*>(pointer);
    const uint32_t a = h.alignment;
    const uint32_t hs = HeaderSize(a);
    if (p < h.base + hs || p >= h.base + h.size) return FreeResult::NotInHeap;
    uint8_t* block = p - hs;
    if (((block - h.base) & (a - 1)) != 0) return FreeResult::NotABlock;
    // A poisoned header lies in a free span or in slack, and reading it would itself raise a
    // report.
    if (AsanIsPoisoned(block, sizeof(MemBlockHeader))) return FreeResult::NotABlock;
    MemBlockHeader* b = reinterpret_cast<MemBlockHeader*>(block);
    const uint32_t bsize = SizeOf(b);
    const int32_t bo = Off(h, block);
    // The size must also be plausible: at least one minimal block, a multiple of the alignment,
    // and not beyond the heap's end.
    if ((b->size >> kTagShift) != static_cast<uint32_t>(index + 1) || bsize < hs + a || (bsize & (a - 1)) != 0 ||
        bsize > static_cast<uint32_t>(h.base + h.size - block))
        return FreeResult::NotABlock;
    // Both neighbours, or the list ends, must point back at this block. Each offset is checked to
    // lie inside the heap before it is followed.
    if (b->prev == kMemNoBlock ? h.usedHead != bo : (!OffsetInHeap(h, b->prev) || Hdr(h, b->prev)->next != bo))
        return FreeResult::NotABlock;
    if (b->next == kMemNoBlock ? h.usedTail != bo : (!OffsetInHeap(h, b->next) || Hdr(h, b->next)->prev != bo))
        return FreeResult::NotABlock;

    // Off the used list.
    if (b->prev != kMemNoBlock) Hdr(h, b->prev)->next = b->next; else h.usedHead = b->next;
    if (b->next != kMemNoBlock) Hdr(h, b->next)->prev = b->prev; else h.usedTail = b->prev;
    // Clears the tag, so a second free of the same pointer is refused and the raw size can be used
    // in the sums below.
    b->size = bsize;

    // Into the free list before the first free block at a higher address.
    // Walk from whichever end of the list lies nearer.
    int32_t next;
    if (h.freeHead == kMemNoBlock || bo < h.freeHead) {
        next = h.freeHead;
    } else if (bo > h.freeTail) {
        next = kMemNoBlock;
    } else if (static_cast<int64_t>(bo) - h.freeHead <= static_cast<int64_t>(h.freeTail) - bo) {
        next = h.freeHead;
        while (next != kMemNoBlock && next < bo) next = Hdr(h, next)->next;
    } else {
        int32_t below = h.freeTail;
        while (below != kMemNoBlock && below > bo) below = Hdr(h, below)->prev;
        next = below != kMemNoBlock ? Hdr(h, below)->next : h.freeHead;
    }
    const int32_t prev = next != kMemNoBlock ? Hdr(h, next)->prev : h.freeTail;
    b->prev = prev;
    b->next = next;
    if (prev != kMemNoBlock) Hdr(h, prev)->next = bo; else h.freeHead = bo;
    if (next != kMemNoBlock) Hdr(h, next)->prev = bo; else h.freeTail = bo;

    uint8_t* keep = block;
    // Merges with the next block first, so that b holds its final size and link when the previous
    // one absorbs it. For 64-byte blocks at 0 (free) and 64 (being freed) and a free 32-byte block
    // at 128, b grows to 96 and the block at 0 to 160.
    if (next != kMemNoBlock && bo + static_cast<int32_t>(b->size) == next) {
        MemBlockHeader* n = Hdr(h, next);
        b->size += n->size;
        b->next = n->next;
        if (n->next != kMemNoBlock) Hdr(h, n->next)->prev = bo; else h.freeTail = bo;
    }
    if (prev != kMemNoBlock && prev + static_cast<int32_t>(Hdr(h, prev)->size) == bo) {
        MemBlockHeader* pv = Hdr(h, prev);
        pv->size += b->size;
        pv->next = b->next;
        if (b->next != kMemNoBlock) Hdr(h, b->next)->prev = prev; else h.freeTail = prev;
        keep = reinterpret_cast<uint8_t*>(pv);
    }
    const MemBlockHeader* k = reinterpret_cast<MemBlockHeader*>(keep);
    // Poisons the whole merged span, including the headers that were swallowed.
    AsanPoison(keep + sizeof(MemBlockHeader), k->size - sizeof(MemBlockHeader));
    return FreeResult::Freed;
}

// `zeroed`: the arena was taken zeroed from the system and never written.
bool SetupAppHeapsLocked(void* arenaBegin, void* arenaEnd, bool zeroed) {
    auto* begin = static_cast<uint8_t*>(arenaBegin);
    auto* end = static_cast<uint8_t*>(arenaEnd);
    // The 32 spare bytes cover rounding the table up to its alignment and the first heap up to 16.
    const size_t tableBytes = sizeof(MemHeap) * kMemHeapSlotCount + 32;
    if (begin == nullptr || end <= begin ||
        static_cast<size_t>(end - begin) < tableBytes + kMemApplicationHeapSize + kMemGamespyHeapSize + 16)
        return false;
    s_arenaBegin = begin;
    s_arenaEnd = end;
    uint8_t* app = reinterpret_cast<uint8_t*>(
        RoundUp(reinterpret_cast<uintptr_t>(InitTableLocked(begin, kMemHeapSlotCount)), 16));
    // In a zeroed arena only the table has been written so far. A caller's arena has unknown
    // contents, so the mark goes to its end and CreateLocked clears each span in full.
    s_arenaUnwritten = zeroed ? app : end;
    s_debugHeap = s_tempHeap = s_luaHeap = s_artistHeap = s_runtimeHeap = -1;
    s_tempBlock = nullptr;
    const int a = CreateLocked(app, app + kMemApplicationHeapSize, 16, "Application");
    if (a < 0) return false;
    // Each heap starts where the one before it ends; MemHeapMoveBoundary needs them to touch.
    uint8_t* gs = s_table[a].base + s_table[a].size;
    const int g = CreateLocked(gs, gs + kMemGamespyHeapSize, 16, "Gamespy");
    if (g < 0) return false;
    s_levelBegin = s_table[g].base + s_table[g].size;
    s_current = a;
    return true;
}

bool CreateAppArenaLocked() {
    // Zeroed by the system: its pages are touched only where the heaps use them.
    void* arena = std::calloc(kMemArenaSize, 1);
    if (arena == nullptr) return false;
    if (!SetupAppHeapsLocked(arena, static_cast<uint8_t*>(arena) + kMemArenaSize, true)) {
        std::free(arena);
        return false;
    }
    return true;
}

bool CreateDebugHeapLocked() {
    if (s_table == nullptr) return false;
    auto* block = static_cast<uint8_t*>(std::calloc(kMemDebugHeapSize, 1));
    if (block == nullptr) return false;
    // A block of its own outside the arena, fresh from calloc, so the clearing is skipped.
    const int index = CreateLocked(block, block + kMemDebugHeapSize, 16, "Debug", true);
    if (index < 0) {
        std::free(block);
        return false;
    }
    s_debugBegin = block;
    s_debugEnd = block + kMemDebugHeapSize;
    s_debugHeap = index;
    return true;
}

void InitMemoryLocked() {
    // A table set up earlier by the caller, through MemHeapInitTable or SetupAppHeaps, is left in
    // place.
    if (s_tableExists.load(std::memory_order_acquire) || s_initTried) return;
    s_initTried = true;
    if (CreateAppArenaLocked()) CreateDebugHeapLocked();
}

// The first call of any heap function builds the process memory.
inline void EnsureMemory() {
    // InitMemory takes the lock itself, so this must be called before locking.
    if (!s_tableExists.load(std::memory_order_acquire)) InitMemory();
}

void ReleaseTempLocked() {
    // The heap goes before its block: destroying it unpoisons its span, which would open freed
    // memory again if the block had already been given back.
    if (s_tempHeap >= 0) DestroyLocked(s_tempHeap);
    s_tempHeap = -1;
    if (s_tempBlock != nullptr) {
        // Not freed when the Runtime heap was laid out anew since: nothing to give back then.
        FreeInLocked(s_runtimeHeap, s_tempBlock);
        s_tempBlock = nullptr;
    }
}

int SetupTempLocked(uint32_t size) {
    // There is one Temp heap at a time. The old one goes even when the new size is refused, so a
    // size of 0 simply releases it.
    ReleaseTempLocked();
    if (size <= kMemTempBlockReserve) return -1;
    // Taken from the top of Runtime, away from the ordinary allocations that fill it from below.
    auto* block = static_cast<uint8_t*>(TryAllocateLocked(s_runtimeHeap, size, true));
    if (block == nullptr) return -1;
    // The last kMemTempBlockReserve bytes of the block stay outside the heap.
    const int index = CreateLocked(block, block + size - kMemTempBlockReserve, 16, "Temp");
    if (index < 0) {
        FreeInLocked(s_runtimeHeap, block);
        return -1;
    }
    s_tempBlock = block;
    s_tempHeap = index;
    return index;
}

}  // namespace

uint8_t* MemHeapInitTable(void* memory, int count) {
    if (memory == nullptr || count <= 0) return nullptr;
    std::lock_guard<std::mutex> lock(s_lock);
    return InitTableLocked(memory, count);
}

bool MemHeapTableExists() { return s_tableExists.load(std::memory_order_acquire); }

int MemHeapCreate(void* begin, void* end, uint32_t alignment, const char* name) {
    EnsureMemory();
    std::lock_guard<std::mutex> lock(s_lock);
    return CreateLocked(begin, end, alignment, name);
}

void MemHeapDestroy(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    DestroyLocked(index);
}

void* MemHeapTryAllocate(int index, size_t size, bool fromTop) {
    EnsureMemory();
    std::lock_guard<std::mutex> lock(s_lock);
    return TryAllocateLocked(index, size, fromTop);
}

void* MemHeapAllocate(int index, size_t size, bool fromTop) {
    void* p = MemHeapTryAllocate(index, size, fromTop);
    if (p == nullptr) {
        // Runs without the lock, so the hook may use the heaps. The allocation is not tried again
        // afterwards, and the caller still gets null.
        if (MemOutOfMemoryHook hook = s_oomHook.load(std::memory_order_acquire)) hook(index, size);
    }
    return p;
}

// Release the result with MemHeapFree, which handles both origins: heap blocks go back to their
// heap, and malloc pointers lie in no heap and reach std::free.
void* MemHeapAllocateOrFallback(int index, size_t size) {
    if (void* p = MemHeapAllocate(index, size, false)) return p;
    const char* name = nullptr;
    bool warn = false;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        if (LiveIndex(index)) {
            warn = s_table[index].fallbackWarned == 0;
            // One warning for each heap; the flag is cleared when the slot is laid out again.
            s_table[index].fallbackWarned = 1;
            name = s_table[index].name;
        } else {
            warn = !s_noTableFallbackWarned;
            s_noTableFallbackWarned = true;
        }
    }
    if (warn)
        SK_LOG(LOG_WARNING, "heap %d \"%s\" cannot allocate %zu bytes; using the system allocator", index,
               name != nullptr ? name : "(none)", size);
    // malloc(0) may return null, so at least one byte is requested.
    return std::malloc(size != 0 ? size : 1);
}

bool MemHeapFreeIn(int index, void* pointer) {
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_tableExists.load(std::memory_order_relaxed)) return true;
    // Tries this one heap; unlike MemHeapFree it neither searches the others nor calls std::free.
    return FreeInLocked(index, pointer) == FreeResult::Freed;
}

void MemHeapFree(int index, void* pointer) {
    if (pointer == nullptr) return;
    bool stray = false;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        if (s_table != nullptr) {
            FreeResult r = FreeInLocked(index, pointer);
            if (r == FreeResult::Freed) return;
            bool inSomeHeap = r == FreeResult::NotABlock;
            // The index is only a hint: a block from another heap is still found, at the cost of
            // trying the others.
            for (int i = 0; i < s_count; ++i) {
                if (i == index) continue;
                const FreeResult ri = FreeInLocked(i, pointer);
                if (ri == FreeResult::Freed) return;
                if (ri == FreeResult::NotABlock) inSomeHeap = true;
            }
            // Arena memory that no heap covers just now must not reach std::free either.
            stray = inSomeHeap || InArena(pointer);
        }
    }
    if (stray) {
        // A pointer into heap memory that is no live block (freed twice, or
        // its heap was laid out anew): never the platform's to free.
        SK_LOG(LOG_WARNING, "MemHeapFree: %p is not an allocated block; ignored", pointer);
        return;
    }
    std::free(pointer);
}

int MemHeapSelect(int index) {
    EnsureMemory();
    std::lock_guard<std::mutex> lock(s_lock);
    const int previous = s_current.load(std::memory_order_relaxed);
    // An index outside the table leaves the selection as it was. The returned previous index lets
    // the caller restore it.
    if (ValidIndex(index)) s_current.store(index, std::memory_order_relaxed);
    return previous;
}

int MemHeapGetCurrent() { return s_current.load(std::memory_order_relaxed); }

void MemHeapSetDebugHeap(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    s_debugHeap = index;
}

void MemHeapSetTempHeap(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    s_tempHeap = index;
}

int MemHeapGetDebugHeap() {
    std::lock_guard<std::mutex> lock(s_lock);
    return s_debugHeap;
}

int MemHeapGetTempHeap() {
    std::lock_guard<std::mutex> lock(s_lock);
    return s_tempHeap;
}

uint32_t MemHeapFreeBytes(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    if (!LiveIndex(index)) return 0;
    const MemHeap& h = s_table[index];
    uint32_t total = 0;
    // The sum includes headers and may be scattered: one free block of 1024 bytes with alignment
    // 16 counts as 1024 but serves at most 1008.
    for (int32_t o = h.freeHead; o != kMemNoBlock; o = Hdr(h, o)->next) total += SizeOf(Hdr(h, o));
    return total;
}

uint32_t MemHeapSize(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    return ValidIndex(index) ? s_table[index].size : 0;
}

uint32_t MemHeapAlignment(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    return ValidIndex(index) ? s_table[index].alignment : 0;
}

uint32_t MemHeapHeaderSize(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    return ValidIndex(index) ? HeaderSize(s_table[index].alignment) : 0;
}

const char* MemHeapGetName(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    return LiveIndex(index) ? s_table[index].name : nullptr;
}

int MemHeapFind(const char* name) {
    if (name == nullptr) return -1;
    std::lock_guard<std::mutex> lock(s_lock);
    for (int i = 0; i < s_count; ++i)
        if (s_table[i].size != 0 && s_table[i].name != nullptr && strcasecmp(s_table[i].name, name) == 0) return i;
    return -1;
}

bool MemHeapContains(int index, const void* pointer) {
    std::lock_guard<std::mutex> lock(s_lock);
    if (!LiveIndex(index)) return false;
    const auto* p = static_cast<const uint8_t*>(pointer);
    // Tests the address range only; headers and free memory count as contained.
    return p >= s_table[index].base && p < s_table[index].base + s_table[index].size;
}

int MemHeapOf(const void* pointer) {
    std::lock_guard<std::mutex> lock(s_lock);
    const auto* p = static_cast<const uint8_t*>(pointer);
    int best = -1;
    for (int i = 0; i < s_count; ++i) {
        const MemHeap& h = s_table[i];
        // The smallest heap wins, because a Temp address also lies in the Runtime heap around it.
        if (h.size != 0 && p >= h.base && p < h.base + h.size && (best < 0 || h.size < s_table[best].size)) best = i;
    }
    return best;
}

// Moves the border between two heaps in neighbouring slots that also touch in memory. A negative
// delta gives memory from the low heap to the high one, a positive delta the other way. Only free
// memory at the border can move, and every test comes before the first change, so a refusal leaves
// both heaps as they were.
bool MemHeapMoveBoundary(int index, int32_t delta) {
    std::lock_guard<std::mutex> lock(s_lock);
    if (!LiveIndex(index) || !LiveIndex(index + 1)) return false;
    MemHeap& lo = s_table[index];
    MemHeap& hi = s_table[index + 1];
    if (lo.base + lo.size != hi.base) return false;
    const uint32_t align = lo.alignment > hi.alignment ? lo.alignment : hi.alignment;
    const uint64_t magnitude = delta < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(delta)) : static_cast<uint64_t>(delta);
    // Rounded down to the stricter alignment: with 16, a delta of -100 moves 96 bytes.
    const uint32_t amount = static_cast<uint32_t>(magnitude & ~static_cast<uint64_t>(align - 1));
    if (amount == 0) return delta == 0;

    if (delta < 0) {
        // The low heap gives its top `amount` bytes.
        if (lo.freeTail == kMemNoBlock) return false;
        MemBlockHeader* t = Hdr(lo, lo.freeTail);
        uint8_t* tp = reinterpret_cast<uint8_t*>(t);
        const uint32_t tsize = SizeOf(t);
        const uint32_t hsHi = HeaderSize(hi.alignment);
        // The list is in address order, so only its last block can reach the border.
        if (tp + tsize != hi.base || tsize < amount) return false;
        const uint32_t rest = tsize - amount;
        // What stays behind must still hold a header, or be nothing at all.
        if (rest != 0 && rest < HeaderSize(lo.alignment)) return false;
        // The moved piece becomes a free block of the high heap and must be large enough to serve
        // a request there.
        if (amount < hsHi + hi.alignment) return false;
        if (rest == 0) {
            if (t->prev != kMemNoBlock) Hdr(lo, t->prev)->next = kMemNoBlock; else lo.freeHead = kMemNoBlock;
            lo.freeTail = t->prev;
        } else {
            t->size = rest;
        }
        lo.size -= amount;
        uint8_t* moved = hi.base - amount;
        hi.base = moved;
        hi.size += amount;
        const int32_t mo = Off(hi, moved);
        // Head of the high heap's free list, merged with a free block at its old base.
        int32_t next = hi.freeHead;
        // The old base was free as well, so both pieces become one block and no two free blocks
        // touch.
        if (next != kMemNoBlock && next == mo + static_cast<int32_t>(amount)) {
            MemBlockHeader* n = Hdr(hi, next);
            PlaceHeader(moved, kMemNoBlock, n->next, amount + SizeOf(n));
            if (n->next != kMemNoBlock) Hdr(hi, n->next)->prev = mo; else hi.freeTail = mo;
        } else {
            PlaceHeader(moved, kMemNoBlock, next, amount);
            if (next != kMemNoBlock) Hdr(hi, next)->prev = mo; else hi.freeTail = mo;
        }
        hi.freeHead = mo;
        AsanPoison(moved + sizeof(MemBlockHeader), SizeOf(Hdr(hi, mo)) - sizeof(MemBlockHeader));
        return true;
    }

    // The high heap gives its bottom `amount` bytes.
    if (hi.freeHead == kMemNoBlock) return false;
    MemBlockHeader* f = Hdr(hi, hi.freeHead);
    uint8_t* fp = reinterpret_cast<uint8_t*>(f);
    const uint32_t fsize = SizeOf(f);
    // Mirror image of the case above: the first free block must start exactly at the high heap's
    // base.
    if (fp != hi.base || fsize < amount) return false;
    const uint32_t rest = fsize - amount;
    if (rest != 0 && rest < HeaderSize(hi.alignment)) return false;
    if (amount < HeaderSize(lo.alignment) + lo.alignment) return false;
    const int32_t fnext = f->next;
    if (rest == 0) {
        hi.freeHead = fnext;
        if (fnext != kMemNoBlock) Hdr(hi, fnext)->prev = kMemNoBlock; else hi.freeTail = kMemNoBlock;
    } else {
        // The remaining free block starts `amount` bytes higher and needs a new header there.
        // fnext was saved beforehand, since the old header passes to the low heap.
        uint8_t* restp = fp + amount;
        const int32_t ro = Off(hi, restp);
        PlaceHeader(restp, kMemNoBlock, fnext, rest);
        if (fnext != kMemNoBlock) Hdr(hi, fnext)->prev = ro; else hi.freeTail = ro;
        hi.freeHead = ro;
    }
    hi.base += amount;
    hi.size -= amount;
    uint8_t* moved = fp;
    lo.size += amount;
    const int32_t mo = Off(lo, moved);
    int32_t prev = lo.freeTail;
    // A free block ending at the border simply grows; otherwise the moved piece becomes the new
    // tail of the low heap's list.
    if (prev != kMemNoBlock && prev + static_cast<int32_t>(SizeOf(Hdr(lo, prev))) == mo) {
        Hdr(lo, prev)->size = SizeOf(Hdr(lo, prev)) + amount;
        AsanPoison(lo.origin + prev + sizeof(MemBlockHeader), SizeOf(Hdr(lo, prev)) - sizeof(MemBlockHeader));
    } else {
        PlaceHeader(moved, prev, kMemNoBlock, amount);
        if (prev != kMemNoBlock) Hdr(lo, prev)->next = mo; else lo.freeHead = mo;
        lo.freeTail = mo;
        AsanPoison(moved + sizeof(MemBlockHeader), amount - sizeof(MemBlockHeader));
    }
    return true;
}

bool SetupAppHeaps(void* arenaBegin, void* arenaEnd) {
    std::lock_guard<std::mutex> lock(s_lock);
    return SetupAppHeapsLocked(arenaBegin, arenaEnd, false);
}

void MemHeapRunLevelDiscardHooks() {
    const void* discardBegin = nullptr;
    const void* discardEnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        // With neither heap laid out there is no level memory to announce. The bounds are copied
        // so that the hooks can run without the lock.
        if (s_luaHeap >= 0 || s_runtimeHeap >= 0) {
            discardBegin = s_levelBegin;
            discardEnd = s_arenaEnd;
        }
    }
    if (discardBegin != nullptr)
        for (const std::atomic<MemLevelDiscardHook>& slot : s_levelDiscardHooks)
            if (MemLevelDiscardHook hook = slot.load(std::memory_order_acquire)) hook(discardBegin, discardEnd);
}

void SetupLevelHeaps(bool forShell) {
    EnsureMemory();
    // Comes before the heaps are destroyed, so the hooks see the old level's memory intact while
    // they drop their pointers into it.
    MemHeapRunLevelDiscardHooks();
    {
        std::lock_guard<std::mutex> lock(s_lock);
        if (s_table == nullptr || s_levelBegin == nullptr) return;
        if (s_tempHeap >= 0) DestroyLocked(s_tempHeap);
        s_tempHeap = -1;
        // Not given back to Runtime, because that heap is thrown away whole just below.
        s_tempBlock = nullptr;
        DestroyLocked(s_runtimeHeap);
        DestroyLocked(s_luaHeap);
        DestroyLocked(s_artistHeap);
        // 16-byte alignment throughout, so that every heap meets the
        // platform's default new alignment.
        uint8_t* luaBegin = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(s_levelBegin), 64));
        // Each heap takes the lowest empty slot. Creating them in address order therefore gives
        // them rising slots, and MemHeapMoveBoundary works on neighbouring ones.
        s_luaHeap = CreateLocked(luaBegin, luaBegin + kMemLuaHeapSize, 16, "Lua");
        if (s_luaHeap < 0) return;
        uint8_t* artist = s_table[s_luaHeap].base + s_table[s_luaHeap].size;
        s_artistHeap = CreateLocked(artist, artist + kMemArtistHeapSize, 16, "Artist");
        if (s_artistHeap < 0) return;
        uint8_t* runtime = s_table[s_artistHeap].base + s_table[s_artistHeap].size;
        // Runtime takes all that is left of the arena.
        s_runtimeHeap = CreateLocked(runtime, s_arenaEnd, 16, "Runtime");
        if (s_runtimeHeap < 0) return;
        s_current = s_runtimeHeap;
    }
    // The lock is released by now, since the hook may allocate and SetupTempHeap locks again. Temp
    // comes last and takes its block from what the hook has left.
    if (MemLevelPoolsHook hook = s_levelPoolsHook.load(std::memory_order_acquire)) hook(forShell);
    SetupTempHeap(kMemTempBlockSize);
}

int SetupTempHeap(uint32_t size) {
    EnsureMemory();
    std::lock_guard<std::mutex> lock(s_lock);
    return SetupTempLocked(size);
}

void ReleaseTempHeap() {
    std::lock_guard<std::mutex> lock(s_lock);
    ReleaseTempLocked();
}

void MemHeapSetLevelPoolsHook(MemLevelPoolsHook hook) { s_levelPoolsHook.store(hook, std::memory_order_release); }

bool MemHeapIsLevelHeap(int index) {
    std::lock_guard<std::mutex> lock(s_lock);
    // An absent heap is stored as -1, so without the first test an index of -1 would match it.
    return index >= 0 && (index == s_luaHeap || index == s_artistHeap || index == s_runtimeHeap || index == s_tempHeap);
}

// Adding a hook again changes nothing and yields true. Slots are claimed by atomic exchange,
// without the heap lock.
bool MemHeapAddLevelDiscardHook(MemLevelDiscardHook hook) {
    for (const std::atomic<MemLevelDiscardHook>& slot : s_levelDiscardHooks)
        if (slot.load() == hook) return true;
    for (std::atomic<MemLevelDiscardHook>& slot : s_levelDiscardHooks) {
        // Set anew for each slot, because a failed exchange overwrites it with the hook found
        // there.
        MemLevelDiscardHook expected = nullptr;
        if (slot.compare_exchange_strong(expected, hook)) return true;
    }
    SK_LOG(LOG_ERROR, "level-discard hook table full (%d): a registry keeps entries of discarded levels",
           kLevelDiscardHooks);
    return false;
}

void MemHeapSetOutOfMemoryHook(MemOutOfMemoryHook hook) { s_oomHook.store(hook, std::memory_order_release); }

void InitMemory() {
    std::lock_guard<std::mutex> lock(s_lock);
    InitMemoryLocked();
}

bool CreateAppArena() {
    std::lock_guard<std::mutex> lock(s_lock);
    return CreateAppArenaLocked();
}

bool CreateDebugHeap() {
    std::lock_guard<std::mutex> lock(s_lock);
    return CreateDebugHeapLocked();
}
