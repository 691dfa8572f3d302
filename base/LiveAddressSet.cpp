/*
 * Keeps tagged addresses in an open-addressing table with linear probing. Remove and DropIn leave
 * a marker in the slot so that probe chains stay whole; Rebuild and EmptyWhenUnused clear the
 * markers away. used_ counts live entries and markers together and stays at half the capacity or
 * less, so a probe soon meets an empty slot.
 */
#include "base/LiveAddressSet.h"

#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

// Slot states: 0 empty, 1 a removed entry (probing goes on), else an address
// with kOfLevel set for one added while a per-load heap was current.
constexpr uintptr_t kEmpty = 0;
constexpr uintptr_t kRemoved = 1;
constexpr uintptr_t kOfLevel = 2;
// Addresses are multiples of 8, which leaves three low bits for marks: 0x1000 added under a
// per-load heap is stored as 0x1002.
constexpr uintptr_t kTagBits = 7;

bool IsEntry(uintptr_t slot) { return slot != kEmpty && slot != kRemoved; }
uintptr_t AddressOf(uintptr_t slot) { return slot & ~kTagBits; }

size_t SlotOf(uintptr_t key, size_t mask) {
    uint64_t h = static_cast<uint64_t>(key) >> 3;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<size_t>(h) & mask;
}

}  // namespace

// The capacity must be a power of two above count_. On failure the old table stays in place,
// unchanged.
bool LiveAddressSet::Rebuild(size_t capacity) {
    auto* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    if (slots == nullptr) return false;
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < capacity_; ++i) {
        const uintptr_t k = slots_[i];
        if (!IsEntry(k)) continue;
        size_t s = SlotOf(AddressOf(k), mask);
        while (slots[s] != kEmpty) s = (s + 1) & mask;
        slots[s] = k;
    }
    std::free(slots_);
    slots_ = slots;
    capacity_ = capacity;
    used_ = count_;
    return true;
}

size_t LiveAddressSet::FindSlot(uintptr_t key) const {
    if (capacity_ == 0 || key == kEmpty || (key & kTagBits) != 0) return SIZE_MAX;
    const size_t mask = capacity_ - 1;
    size_t s = SlotOf(key, mask);
    for (size_t step = 0; step < capacity_; ++step, s = (s + 1) & mask) {
        if (IsEntry(slots_[s]) && AddressOf(slots_[s]) == key) return s;
        if (slots_[s] == kEmpty) return SIZE_MAX;
    }
    return SIZE_MAX;
}

void LiveAddressSet::EmptyWhenUnused() {
    if (count_ != 0 || capacity_ == 0) return;
    std::memset(slots_, 0, capacity_ * sizeof(uintptr_t));
    used_ = 0;
}

bool LiveAddressSet::Add(const void* address, const char* kind) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (key == kEmpty || (key & kTagBits) != 0 || FindSlot(key) != SIZE_MAX) return false;
    // Keep at most half of the slots in use (removed ones included).
    if ((used_ + 1) * 2 > capacity_) {
        // Rebuild with the live entries at most a quarter of the slots.
        size_t capacity = 1024;
        while (capacity < (count_ + 1) * 4) capacity *= 2;
        // The capacity follows the live entries, not the old size: with 512 slots used but 100
        // live, (100 + 1) * 4 = 404 keeps it at 1024 and the rebuild just sheds the markers.
        if (!Rebuild(capacity)) {
            SK_LOG(LOG_ERROR, "live %s table cannot grow past %zu entries: %s not recorded", kind, count_, kind);
            return false;
        }
    }
    const size_t mask = capacity_ - 1;
    size_t s = SlotOf(key, mask);
    while (slots_[s] != kEmpty && slots_[s] != kRemoved) s = (s + 1) & mask;
    // A reused marker is already in used_. Stopping at one is right because FindSlot has shown the
    // key to be absent.
    if (slots_[s] == kEmpty) ++used_;
    slots_[s] = key | (MemHeapIsLevelHeap(MemHeapGetCurrent()) ? kOfLevel : 0);
    ++count_;
    return true;
}

void LiveAddressSet::Remove(const void* address) {
    const size_t s = FindSlot(reinterpret_cast<uintptr_t>(address));
    if (s == SIZE_MAX) return;
    // Writing kEmpty here would end the probe early for entries stored further along the same
    // chain.
    slots_[s] = kRemoved;
    --count_;
    EmptyWhenUnused();
}

bool LiveAddressSet::Contains(const void* address) const {
    return FindSlot(reinterpret_cast<uintptr_t>(address)) != SIZE_MAX;
}

uint32_t LiveAddressSet::DropIn(const void* begin, const void* end) {
    uint32_t dropped = 0;
    for (size_t i = 0; i < capacity_; ++i) {
        const uintptr_t k = slots_[i];
        if (!IsEntry(k) ||
            ((k & kOfLevel) == 0 && !LiesInSpan(reinterpret_cast<const void*>(AddressOf(k)), begin, end)))
            continue;
        slots_[i] = kRemoved;
        --count_;
        ++dropped;
    }
    EmptyWhenUnused();
    return dropped;
}
