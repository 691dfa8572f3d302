// EmitterCandidateHeap: the emitter's candidates, nearest first. A 1-based
// binary max-heap of (key, object) pairs with room for 96 and a sentinel at
// index 0 whose key beats every distance; a key is minus the candidate's
// distance, so the top is the nearest. On the way down the right child is
// taken only when its key is strictly greater, so equal keys leave in the
// order that rule gives (the left child wins ties).
//
//   EmitterCandidateHeap heap;
//   heap.Push(-distance, object);          // false when full
//   while (!heap.IsEmpty()) { auto c = heap.Pop(); ... c.key, c.object }
#pragma once

#include <cstdint>

class GameObject;

class EmitterCandidateHeap {
public:
    static constexpr int kCapacity = 96;
    static constexpr float kSentinelKey = 1000000.0f;

    struct Entry {
        float key = 0.0f;
        GameObject* object = nullptr;
    };

    EmitterCandidateHeap() { entries_[0].key = kSentinelKey; }

    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    void Clear() { count_ = 0; }

    bool Push(float key, GameObject* object) {
        if (count_ >= kCapacity) return false;
        int i = ++count_;
        while (key > entries_[i / 2].key) {
            entries_[i] = entries_[i / 2];
            i /= 2;
        }
        entries_[i] = Entry{key, object};
        return true;
    }

    // The top pair; the heap must not be empty.
    Entry Pop() {
        const Entry top = entries_[1];
        const Entry last = entries_[count_--];
        int i = 1;
        for (;;) {
            int child = 2 * i;
            if (child > count_) break;
            if (child + 1 <= count_ && entries_[child + 1].key > entries_[child].key) ++child;
            if (last.key >= entries_[child].key) break;
            entries_[i] = entries_[child];
            i = child;
        }
        if (count_ > 0) entries_[i] = last;
        return top;
    }

private:
    Entry entries_[kCapacity + 1];
    int count_ = 0;
};
