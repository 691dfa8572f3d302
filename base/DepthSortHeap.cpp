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
    if (count < 2) return;
    int b = 1;
    while (2 * b <= count) {
        int c = 2 * b;
        if (c < count && entries_[c + 1].key > entries_[c].key) ++c;
        if (!(moved.key < entries_[c].key)) break;
        entries_[b] = entries_[c];
        b = c;
    }
    entries_[b] = moved;
}
