// LiveObjectList: the addresses of the objects of one kind alive now, in a
// fixed table of static storage. When a level's heaps are laid out anew the
// entries that lay in them are forgotten by their addresses alone (the
// objects there are never read). Objects beyond the table's size are counted
// but not listed (and forgotten at the next discard).
//
//   static LiveObjectList<EntityItem> s_items;
//   s_items.Add(this);   ...   s_items.Remove(this);
//   MemHeapAddLevelDiscardHook([](const void* b, const void* e) { s_items.ForgetIn(b, e); });
//
// Main thread only.
#pragma once

#include "base/MemHeap.h"

template <class T, int kSize = 4096>
class LiveObjectList {
public:
    void Add(const T* o) {
        if (count_ < kSize) entries_[count_++] = o;
        else ++unlisted_;
    }
    void Remove(const T* o) {
        for (int i = count_ - 1; i >= 0; --i) {
            if (entries_[i] != o) continue;
            entries_[i] = entries_[--count_];
            return;
        }
        if (unlisted_ > 0) --unlisted_;
    }
    void ForgetIn(const void* begin, const void* end) {
        for (int i = count_ - 1; i >= 0; --i)
            if (LiesInSpan(entries_[i], begin, end) || MemHeapIsLevelHeap(MemHeapOf(entries_[i])))
                entries_[i] = entries_[--count_];
        unlisted_ = 0;
    }
    int Count() const { return count_ + unlisted_; }

private:
    const T* entries_[kSize] = {};
    int count_ = 0;
    int unlisted_ = 0;
};
