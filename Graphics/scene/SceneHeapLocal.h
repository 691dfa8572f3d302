// A fixed max-heap of {key, object} with a sentinel at index 0 (the largest
// key there is), so sifting up needs no bounds test; a push into a full heap
// is dropped. The scene manager's depth heap, the far-scene heap and the
// level-of-detail bins are such heaps.
//
//   SceneHeap<RedSceneObject> heap;
//   heap.Create(1024, FLT_MAX);
//   heap.Push(key, object);
//   while (!heap.Empty()) Draw(heap.Pop());   // largest key first
#pragma once

#include <cstdint>
#include <new>

template <class T>
class SceneHeap {
public:
    struct Entry {
        float key;
        T* object;
    };

    SceneHeap() = default;
    ~SceneHeap() { Release(); }
    SceneHeap(const SceneHeap&) = delete;
    SceneHeap& operator=(const SceneHeap&) = delete;

    bool Create(uint32_t capacity, float sentinel) {
        Release();
        entries_ = new (std::nothrow) Entry[capacity + 1];
        if (entries_ == nullptr) return false;
        entries_[0] = {sentinel, nullptr};
        capacity_ = capacity;
        return true;
    }
    void Release() {
        delete[] entries_;
        entries_ = nullptr;
        capacity_ = count_ = 0;
    }
    bool Exists() const { return entries_ != nullptr; }
    bool Full() const { return count_ >= capacity_; }
    bool Empty() const { return count_ == 0; }
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    void Clear() { count_ = 0; }

    bool Push(float key, T* object) {
        if (entries_ == nullptr || count_ >= capacity_) return false;
        uint32_t i = ++count_;
        // NaN keys sort as the smallest.
        if (!(key == key)) key = -3.4028235e38f;
        while (entries_[i / 2].key < key) {
            entries_[i] = entries_[i / 2];
            i /= 2;
        }
        entries_[i] = {key, object};
        return true;
    }

    Entry Pop() {
        const Entry top = entries_[1];
        const Entry last = entries_[count_--];
        uint32_t i = 1;
        for (;;) {
            uint32_t child = 2 * i;
            if (child > count_) break;
            if (child < count_ && entries_[child + 1].key > entries_[child].key) ++child;
            if (!(entries_[child].key > last.key)) break;
            entries_[i] = entries_[child];
            i = child;
        }
        if (count_ > 0) entries_[i] = last;
        return top;
    }

    // Drops every entry whose object lies in [begin, end).
    void DropIn(const char* begin, const char* end) {
        uint32_t kept = 0;
        Entry* live = entries_;
        const uint32_t n = count_;
        count_ = 0;
        for (uint32_t i = 1; i <= n; ++i) {
            const auto* at = reinterpret_cast<const char*>(live[i].object);
            if (at >= begin && at < end) continue;
            live[++kept] = live[i];
        }
        const uint32_t total = kept;
        for (uint32_t i = 1; i <= total; ++i) {
            const Entry e = live[i];
            Push(e.key, e.object);
        }
    }

private:
    Entry* entries_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
};
