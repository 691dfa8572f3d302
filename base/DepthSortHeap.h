// DepthSortHeap: a binary max-heap of (key, value) pairs for far-to-near
// drawing and ordered queues. Entry 0 holds a sentinel key above every real
// key and ends each climb; entries 1..count form the heap, entry 1 the largest.
//
//   DepthSortHeap heap(1000000.0f, n);          // owns n + 1 entries
//   for (i...) heap.Push(distance[i], i);
//   while (heap.count > 0) { Draw(heap.TopValue(0)); heap.Pop(); }
//
// A heap over a caller's array (capacity + 1 entries) borrows it. Push beyond
// the capacity is refused; Pop on an empty heap does nothing.
#pragma once

#include <cstdint>

class DepthSortHeap {
public:
    struct Entry {
        float key;
        uint32_t value;
    };

    DepthSortHeap(float sentinel, int capacity, Entry* entries = nullptr);
    ~DepthSortHeap();
    DepthSortHeap(const DepthSortHeap&) = delete;
    DepthSortHeap& operator=(const DepthSortHeap&) = delete;

    // False (nothing written) when the heap is full.
    bool Push(float key, uint32_t value);
    void Pop();
    // The value of entry index + 1: index 0 is the top.
    uint32_t TopValue(int index) const { return entries_[index + 1].value; }
    float TopKey() const { return entries_[1].key; }
    float SentinelKey() const { return entries_[0].key; }
    int Capacity() const { return capacity_; }

    int count = 0;

private:
    int capacity_ = 0;
    Entry* entries_ = nullptr;
    bool ownsEntries_ = false;
    Entry empty_[2] = {};
};
