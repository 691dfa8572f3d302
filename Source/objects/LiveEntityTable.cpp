#include "Source/objects/LiveEntityTable.h"

#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

// Slot states: 0 empty, 1 a removed entry (probing goes on), else an address
// (entities are 8-byte aligned) with kOfLevel set for an entity made while a
// per-load heap was current.
constexpr uintptr_t kEmpty = 0;
constexpr uintptr_t kRemoved = 1;
constexpr uintptr_t kOfLevel = 2;
constexpr uintptr_t kTagBits = 7;

bool IsEntry(uintptr_t slot) { return slot != kEmpty && slot != kRemoved; }
uintptr_t AddressOf(uintptr_t slot) { return slot & ~kTagBits; }

uintptr_t* s_slots = nullptr;
size_t s_capacity = 0;   // a power of two, or 0
size_t s_count = 0;
size_t s_used = 0;       // live plus removed slots

size_t SlotOf(uintptr_t key, size_t mask) {
    uint64_t h = static_cast<uint64_t>(key) >> 3;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<size_t>(h) & mask;
}

bool Rebuild(size_t capacity) {
    uintptr_t* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    if (slots == nullptr) return false;
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < s_capacity; ++i) {
        const uintptr_t k = s_slots[i];
        if (!IsEntry(k)) continue;
        size_t s = SlotOf(AddressOf(k), mask);
        while (slots[s] != kEmpty) s = (s + 1) & mask;
        slots[s] = k;
    }
    std::free(s_slots);
    s_slots = slots;
    s_capacity = capacity;
    s_used = s_count;
    return true;
}

// Slot holding `key`, or SIZE_MAX.
size_t FindSlot(uintptr_t key) {
    if (s_capacity == 0 || key == kEmpty || (key & kTagBits) != 0) return SIZE_MAX;
    const size_t mask = s_capacity - 1;
    size_t s = SlotOf(key, mask);
    for (size_t step = 0; step < s_capacity; ++step, s = (s + 1) & mask) {
        if (IsEntry(s_slots[s]) && AddressOf(s_slots[s]) == key) return s;
        if (s_slots[s] == kEmpty) return SIZE_MAX;
    }
    return SIZE_MAX;
}

// Entities of a level go with its heaps: their destructors never run.
struct InstallLevelDiscardHook {
    InstallLevelDiscardHook() {
        MemHeapAddLevelDiscardHook([](const void* begin, const void* end) { LiveEntityTable::DropIn(begin, end); });
    }
} s_installLevelDiscardHook;

}  // namespace

uint32_t LiveEntityTable::DropIn(const void* begin, const void* end) {
    const uintptr_t lo = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t hi = reinterpret_cast<uintptr_t>(end);
    uint32_t dropped = 0;
    for (size_t i = 0; i < s_capacity; ++i) {
        const uintptr_t k = s_slots[i];
        if (!IsEntry(k) || ((k & kOfLevel) == 0 && (AddressOf(k) < lo || AddressOf(k) >= hi))) continue;
        s_slots[i] = kRemoved;
        --s_count;
        ++dropped;
    }
    if (s_count == 0 && s_capacity != 0) {
        std::memset(s_slots, 0, s_capacity * sizeof(uintptr_t));
        s_used = 0;
    }
    return dropped;
}

void LiveEntityTable::Add(const Entity* entity) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(entity);
    if (key == kEmpty || (key & kTagBits) != 0 || FindSlot(key) != SIZE_MAX) return;
    // Keep at most half of the slots in use (removed ones included).
    if ((s_used + 1) * 2 > s_capacity) {
        // Rebuild with the live entries at most a quarter of the slots.
        size_t capacity = 1024;
        while (capacity < (s_count + 1) * 4) capacity *= 2;
        if (!Rebuild(capacity)) {
            SK_LOG(LOG_ERROR, "live entity table cannot grow past %zu entries: entity not recorded", s_count);
            return;
        }
    }
    const size_t mask = s_capacity - 1;
    size_t s = SlotOf(key, mask);
    while (s_slots[s] != kEmpty && s_slots[s] != kRemoved) s = (s + 1) & mask;
    if (s_slots[s] == kEmpty) ++s_used;
    s_slots[s] = key | (MemHeapIsLevelHeap(MemHeapGetCurrent()) ? kOfLevel : 0);
    ++s_count;
}

void LiveEntityTable::Remove(const Entity* entity) {
    const size_t s = FindSlot(reinterpret_cast<uintptr_t>(entity));
    if (s == SIZE_MAX) return;
    s_slots[s] = kRemoved;
    --s_count;
    if (s_count == 0) {
        std::memset(s_slots, 0, s_capacity * sizeof(uintptr_t));
        s_used = 0;
    }
}

bool LiveEntityTable::Contains(const void* address) {
    return FindSlot(reinterpret_cast<uintptr_t>(address)) != SIZE_MAX;
}

uint32_t LiveEntityTable::Count() { return static_cast<uint32_t>(s_count); }

bool IsLiveEntity(const void* address) { return LiveEntityTable::Contains(address); }

Entity* FindLiveEntity(const void* address) {
    // The pointer is only converted once the table says an Entity lives there.
    return LiveEntityTable::Contains(address) ? static_cast<Entity*>(const_cast<void*>(address)) : nullptr;
}
