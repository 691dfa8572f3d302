// DrawHeap: a binary heap of queued draws that hands out the smallest key
// first; grows by doubling (at least 8) and refuses a push above
// kDrawHeapPushLimit entries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Graphics/PC/DrawQueues.h"

struct DrawRecord;

class DrawHeap {
public:
    struct Entry {
        DrawRecord* record;
        uint32_t key;
    };

    bool Push(DrawRecord* record, uint32_t key) {
        if (entries_.size() > kDrawHeapPushLimit) return false;
        if (entries_.capacity() == 0) entries_.reserve(8);
        entries_.push_back({record, key});
        std::push_heap(entries_.begin(), entries_.end(), Later);
        return true;
    }
    // The entry of the smallest key; the heap must not be empty.
    Entry Pop() {
        std::pop_heap(entries_.begin(), entries_.end(), Later);
        const Entry e = entries_.back();
        entries_.pop_back();
        return e;
    }
    bool Empty() const { return entries_.empty(); }
    uint32_t Size() const { return static_cast<uint32_t>(entries_.size()); }
    void Clear() { entries_.clear(); }
    void Free() { std::vector<Entry>().swap(entries_); }

private:
    static bool Later(const Entry& a, const Entry& b) { return a.key > b.key; }

    std::vector<Entry> entries_;
};
