#include "Source/script/LuaAllocator.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

constexpr LuaPoolSize kShellSizes[kLuaPoolSlots] = {
    {349, 1},   {134, 2},   {558, 3},  {1405, 4}, {445, 5},  {3427, 6}, {1420, 7}, {6933, 8},
    {895, 9},   {1764, 10}, {733, 11}, {728, 12}, {343, 13}, {284, 14}, {146, 15}, {184, 16},
    {90, 17},   {1622, 18}, {49, 19},  {750, 20}, {64, 21},  {84, 22},  {34, 23},  {109, 24},
    {73, 26},   {78, 28},   {31, 29},  {59, 30},  {18, 31},  {59, 32},  {53, 34},  {60, 36},
    {43, 38},   {632, 40},  {18, 41},  {32, 42},  {25, 44},  {22, 46},  {34, 50},  {16, 52},
    {12, 53},   {16, 56},   {13, 58},  {21, 64},  {16, 68},  {1567, 80}, {895, 160}, {33, 320},
};

constexpr LuaPoolSize kMissionSizes[kLuaPoolSlots] = {
    {89, 1},  {40, 2},   {195, 3}, {1150, 4}, {206, 5}, {1648, 6}, {578, 7}, {2648, 8},
    {520, 9}, {1070, 10}, {383, 11}, {371, 12}, {131, 13}, {121, 14}, {68, 15}, {54, 16},
    {18, 17}, {551, 18}, {24, 19}, {399, 20}, {34, 21}, {33, 22}, {15, 23}, {35, 24},
    {26, 26}, {34, 28},  {20, 30}, {22, 32},  {28, 34}, {23, 36},  {16, 38}, {449, 40},
    {8, 41},  {8, 44},   {6, 46},  {7, 53},   {10, 54}, {4, 56},   {8, 58},  {13, 60},
    {16, 64}, {5, 66},   {5, 67},  {6, 68},   {232, 80}, {4, 98},  {43, 160}, {5, 320},
};

// A pool slot: the copied size row, the pool (built in static storage so the
// global pool list never points into a heap that a level load recreates) and
// the span of its reserved blocks.
struct LuaPoolSlot {
    LuaPoolSize size = {0, 0};
    MemoryPool* pool = nullptr;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    alignas(MemoryPool) unsigned char storage[sizeof(MemoryPool)];
};

LuaPoolSlot s_slots[kLuaPoolSlots];

// Slot + 1 of the pool for each block size in 4-byte units (0: none), so an
// allocation finds its pool without walking the slots.
constexpr uint32_t kMaxPoolUnits = 320;
constexpr bool UnitsFit(const LuaPoolSize (&sizes)[kLuaPoolSlots]) {
    for (const LuaPoolSize& size : sizes)
        if (size.units > kMaxPoolUnits) return false;
    return true;
}
static_assert(UnitsFit(kShellSizes) && UnitsFit(kMissionSizes), "pool sizes beyond the slot index");
uint8_t s_slotOfUnits[kMaxPoolUnits + 1] = {};
int32_t s_bytesInUse = 0;
int32_t s_blocksInUse = 0;
uint64_t s_blocksMade = 0;

// Pools hand out blocks at this spacing: pointers and doubles inside Lua's
// objects need 8-byte alignment.
constexpr uint32_t StrideOf(uint32_t units) { return (units * 4u + 7u) & ~7u; }

void DropSlot(LuaPoolSlot& slot, bool releaseMemory) {
    if (slot.pool != nullptr) {
        if (!releaseMemory) slot.pool->ResetBlocks();
        slot.pool->~MemoryPool();
    }
    slot = LuaPoolSlot{};
}

size_t s_failedRequest = 0;   // the request a Lua allocation could not serve; 0 = none
bool s_allocationFailed = false;

// Why the "Lua" heap could not serve: named in the fatal text.
const char* HeapCause() {
    if (MemHeapSize(kHeapLua) == 0) return "; there is no \"Lua\" heap (the memory arena could not be reserved)";
    return "";
}

void* TryRealloc(void* block, size_t oldSize, size_t newSize) {
    void* fresh = nullptr;
    if (MemoryPool* pool = FindLuaPool(newSize, nullptr)) fresh = pool->Allocate();
    if (fresh == nullptr) fresh = MemHeapTryAllocate(kHeapLua, newSize, false);
    if (fresh == nullptr) return nullptr;
    s_bytesInUse += static_cast<int32_t>(newSize);
    s_blocksInUse += 1;
    ++s_blocksMade;
    if (block != nullptr) {
        std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
        LuaFree(block, oldSize);
    }
    return fresh;
}

}  // namespace

const LuaPoolSize* GetLuaPoolSizes(bool shell) { return shell ? kShellSizes : kMissionSizes; }

void CreateLuaPools(bool shell) {
    // Slots still filled here belong to a "Lua" heap that no longer exists.
    for (LuaPoolSlot& slot : s_slots) DropSlot(slot, false);
    std::memset(s_slotOfUnits, 0, sizeof s_slotOfUnits);
    s_bytesInUse = 0;
    s_blocksInUse = 0;
    if (MemHeapSize(kHeapLua) == 0) {
        SK_LOG(LOG_WARNING, "Lua pools: no \"Lua\" heap");
        return;
    }
    const int previous = MemHeapSelect(kHeapLua);
    const LuaPoolSize* sizes = GetLuaPoolSizes(shell);
    for (int i = 0; i < kLuaPoolSlots; ++i) {
        LuaPoolSlot& slot = s_slots[i];
        slot.size = sizes[i];
        if (s_slotOfUnits[slot.size.units] == 0) s_slotOfUnits[slot.size.units] = static_cast<uint8_t>(i + 1);
        if (slot.size.count == 0) continue;
        char name[MemoryPool::kNameLength];
        std::snprintf(name, sizeof name, "Lua%d", slot.size.units);
        const uint32_t stride = StrideOf(slot.size.units);
        slot.pool = new (slot.storage) MemoryPool(name, stride);
        if (!slot.pool->Reserve(slot.size.count, stride, slot.size.count)) {
            SK_LOG(LOG_WARNING, "Lua pool %s: %u blocks of %u bytes could not be reserved", name, slot.size.count,
                   stride);
            continue;
        }
        // Allocate hands out the lowest free block: the start of the reservation.
        auto* first = static_cast<const uint8_t*>(slot.pool->Allocate());
        slot.pool->Free(const_cast<uint8_t*>(first));
        slot.begin = first;
        slot.end = first != nullptr ? first + static_cast<size_t>(slot.size.count) * stride : nullptr;
    }
    MemHeapSelect(previous);
}

void DestroyLuaPools() {
    const int previous = MemHeapSelect(kHeapLua);
    for (LuaPoolSlot& slot : s_slots) DropSlot(slot, true);
    std::memset(s_slotOfUnits, 0, sizeof s_slotOfUnits);
    MemHeapSelect(previous);
    s_bytesInUse = 0;
    s_blocksInUse = 0;
}

MemoryPool* FindLuaPool(size_t size, const void* block) {
    if (size == 0 || size > kMaxPoolUnits * 4u) return nullptr;
    const uint8_t index = s_slotOfUnits[(size + 3) / 4];
    if (index == 0) return nullptr;
    const LuaPoolSlot& slot = s_slots[index - 1];
    if (slot.pool == nullptr || slot.begin == nullptr) return nullptr;
    if (block != nullptr) {
        const auto* p = static_cast<const uint8_t*>(block);
        return p >= slot.begin && p < slot.end ? slot.pool : nullptr;
    }
    return slot.pool->GetInUse() < slot.size.count ? slot.pool : nullptr;
}

void* LuaRealloc(void* block, size_t oldSize, size_t newSize) {
    void* fresh = TryRealloc(block, oldSize, newSize);
    if (fresh == nullptr) {
        s_failedRequest = newSize;
        LuaOutOfMemoryFatal();
    }
    return fresh;
}

[[noreturn]] void LuaOutOfMemoryFatal() {
    SK_FATAL("Lua out of memory (%lld used in %lld blocks, trying to alloc %zu)%s\n",
             static_cast<long long>(s_bytesInUse), static_cast<long long>(s_blocksInUse), s_failedRequest,
             HeapCause());
}

bool TakeLuaAllocationFailure() {
    const bool failed = s_allocationFailed;
    s_allocationFailed = false;
    return failed;
}

void LuaFree(void* block, size_t size) {
    if (block == nullptr) return;
    MemoryPool* pool = FindLuaPool(size, block);
    if (pool == nullptr) {
        // A block shrunk in place belongs to the pool of its first size.
        const auto* p = static_cast<const uint8_t*>(block);
        for (const LuaPoolSlot& slot : s_slots)
            if (slot.pool != nullptr && p >= slot.begin && p < slot.end) pool = slot.pool;
    }
    if (pool != nullptr)
        pool->Free(block);
    else
        MemHeapFree(kHeapLua, block);
    s_bytesInUse -= static_cast<int32_t>(size);
    s_blocksInUse -= 1;
}

void* LuaAllocFunction(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        LuaFree(block, oldSize);
        return nullptr;
    }
    void* fresh = TryRealloc(block, block != nullptr ? oldSize : 0, newSize);
    if (fresh == nullptr && block != nullptr && newSize <= oldSize) {
        // A shrink never fails: the block stays where it is (LuaFree finds
        // its pool by address).
        s_bytesInUse -= static_cast<int32_t>(oldSize - newSize);
        return block;
    }
    if (fresh == nullptr) {
        // The library raises its memory error: a protected call reports it,
        // outside one the panic function ends the program.
        s_failedRequest = newSize;
        s_allocationFailed = true;
        SK_LOG(LOG_WARNING, "Lua out of memory: %zu bytes refused (%lld used in %lld blocks)%s", newSize,
               static_cast<long long>(s_bytesInUse), static_cast<long long>(s_blocksInUse), HeapCause());
    }
    return fresh;
}

int32_t GetLuaBytesInUse() { return s_bytesInUse; }
uint64_t GetLuaBlocksMade() { return s_blocksMade; }
int32_t GetLuaBlocksInUse() { return s_blocksInUse; }

MemoryPool* GetLuaPool(int slot) {
    return slot >= 0 && slot < kLuaPoolSlots ? s_slots[slot].pool : nullptr;
}

uint32_t GetLuaPoolBlockSize(int slot) {
    return slot >= 0 && slot < kLuaPoolSlots ? s_slots[slot].size.units * 4u : 0;
}
