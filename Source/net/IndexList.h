// Fixed-capacity record tables with a free list threaded through them: the
// net object list keeps its 512 entries in an IndexList512 (IndexList128 is
// the smaller size). Taking a record pops the free list (the lowest index
// freed last comes first); the highest index in use bounds every walk.
//
//   IndexList512<NetObjectEntry> list;
//   int i = list.Take();                 // -1 when full
//   list[i].object = soldier;
//   for (int j : list) Use(list[j]);     // the records in use, lowest first
//   list.Return(i);
//
// Main thread only.
#pragma once

#include <cstdint>

template <class T, int N>
class IndexList {
public:
    static constexpr int kCapacity = N;

    IndexList() { Clear(); }

    // Every record free (and reset), the free list in index order.
    void Clear() {
        for (int i = 0; i < N; ++i) {
            records_[i] = T{};
            links_[i] = i + 1 < N ? i + 1 : kEnd;
        }
        firstFree_ = 0;
        highest_ = -1;
        count_ = 0;
    }

    // The index of a fresh record, or -1 when all N are in use.
    int Take() {
        const int32_t i = firstFree_;
        if (i == kEnd) return -1;
        firstFree_ = links_[i];
        links_[i] = kInUse;
        records_[i] = T{};
        if (i > highest_) highest_ = i;
        ++count_;
        return i;
    }

    // False for an index out of range or not in use.
    bool Return(int index) {
        if (!InUse(index)) return false;
        links_[index] = firstFree_;
        firstFree_ = index;
        --count_;
        if (index == highest_) {
            int32_t h = index - 1;
            while (h >= 0 && links_[h] != kInUse) --h;
            highest_ = h;
        }
        return true;
    }

    bool InUse(int index) const { return index >= 0 && index < N && links_[index] == kInUse; }
    // -1 when none is in use.
    int Highest() const { return highest_; }
    int Count() const { return count_; }

    T& operator[](int index) { return records_[index]; }
    const T& operator[](int index) const { return records_[index]; }
    // The record while in use, else null.
    T* Get(int index) { return InUse(index) ? &records_[index] : nullptr; }
    const T* Get(int index) const { return InUse(index) ? &records_[index] : nullptr; }

    // Walks the indices in use from 0 up to the highest.
    class Iterator {
    public:
        Iterator(const IndexList* list, int index) : list_(list), index_(index) { Skip(); }
        int operator*() const { return index_; }
        Iterator& operator++() {
            ++index_;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        void Skip() {
            while (index_ <= list_->highest_ && !list_->InUse(index_)) ++index_;
            if (index_ > list_->highest_) index_ = list_->highest_ + 1;
        }
        const IndexList* list_;
        int index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, highest_ + 1); }

private:
    static constexpr int32_t kEnd = -1;
    static constexpr int32_t kInUse = -2;

    T records_[N];
    int32_t links_[N];
    int32_t firstFree_ = kEnd;
    int32_t highest_ = -1;
    int32_t count_ = 0;
};

template <class T>
using IndexList512 = IndexList<T, 512>;
template <class T>
using IndexList128 = IndexList<T, 128>;
