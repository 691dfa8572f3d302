#include "base/DepthSortHeap.h"

#include <cstddef>
#include <cstdint>
#include <new>

DepthSortHeap::DepthSortHeap(float sentinel, int capacity, Entry* entries) {
    if (entries != nullptr && capacity >= 0) {
        entries_ = entries;
        capacity_ = capacity;
    } else if (capacity >= 0 && static_cast<unsigned long long>(capacity) + 1 <= SIZE_MAX / sizeof(Entry)) {
        entries_ = new (std::nothrow) Entry[static_cast<size_t>(capacity) + 1];
        ownsEntries_ = entries_ != nullptr;
        capacity_ = entries_ != nullptr ? capacity : 0;
    }
    // A negative capacity or a failed allocation leaves a heap that refuses every push.
    if (entries_ == nullptr) {
        entries_ = empty_;
        capacity_ = 0;
    }
    entries_[0] = Entry{sentinel, 0};
}

DepthSortHeap::~DepthSortHeap() {
    if (ownsEntries_) delete[] entries_;
}

bool DepthSortHeap::Push(float key, uint32_t value) {
    if (count >= capacity_) return false;
    int h = ++count;
    while (entries_[h / 2].key < key) {
        entries_[h] = entries_[h / 2];
        h /= 2;
    }
    entries_[h] = Entry{key, value};
    return true;
}

void DepthSortHeap::Pop() {
    if (count <= 0) return;
    const Entry moved = entries_[count];
    entries_[1] = moved;
    --count;
    const int n = count;
    if (n < 2) return;
    // The moved entry sinks below every child with a larger key, the larger child of two first (the right
    // one only when strictly larger). Done bottom-up: the hole runs down the path of larger children to its
    // end, one comparison a level, then the moved entry climbs back over the path entries whose keys are
    // not above its own. The entries end where the top-down sift would leave them.
    Entry* const e = entries_;
    int b = 1;
    int c = 2;
    while (c < n) {
        c += e[c + 1].key > e[c].key ? 1 : 0;
        e[b] = e[c];
        b = c;
        c = 2 * b;
    }
    if (c == n) {
        e[b] = e[c];
        b = c;
    }
    while (b > 1 && !(moved.key < e[b / 2].key)) {
        e[b] = e[b / 2];
        b /= 2;
    }
    e[b] = moved;
}
