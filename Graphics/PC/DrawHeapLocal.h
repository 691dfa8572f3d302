// DrawHeap: queued draws handed out smallest key first, equal keys in the
// order they came. Pushes append; the first pop of a drain sorts what is
// queued, and a push during the drain goes into its place among the entries
// not yet handed out. Grows by doubling (at least 8); refuses a push above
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
        if (Size() > kDrawHeapPushLimit) return false;
        if (entries_.capacity() == 0) entries_.reserve(8);
        const Slot e{static_cast<uint64_t>(key) << 32 | next_++, record};
        if (!sorted_) {
            entries_.push_back(e);
            return true;
        }
        const auto at = std::upper_bound(entries_.begin() + static_cast<long>(read_), entries_.end(), e, Before{});
        entries_.insert(at, e);
        return true;
    }
    // The entry of the smallest key; the heap must not be empty.
    Entry Pop() {
        if (!sorted_) {
            std::sort(entries_.begin() + static_cast<long>(read_), entries_.end(), Before{});
            sorted_ = true;
        }
        const Slot e = entries_[read_++];
        if (read_ == entries_.size()) Clear();
        return {e.record, static_cast<uint32_t>(e.order >> 32)};
    }
    bool Empty() const { return read_ == entries_.size(); }
    uint32_t Size() const { return static_cast<uint32_t>(entries_.size() - read_); }
    void Clear() {
        entries_.clear();
        read_ = 0;
        next_ = 0;
        sorted_ = false;
    }
    void Free() {
        Clear();
        std::vector<Slot>().swap(entries_);
    }

private:
    // Key in the upper half, arrival in the lower: equal keys keep their order.
    struct Slot {
        uint64_t order;
        DrawRecord* record;
    };
    struct Before {
        bool operator()(const Slot& a, const Slot& b) const { return a.order < b.order; }
    };

    std::vector<Slot> entries_;
    size_t read_ = 0;
    uint32_t next_ = 0;
    bool sorted_ = false;
};
