// A fixed max-heap of {key, object} with a sentinel at index 0 (the largest
// key there is), so sifting up needs no bounds test; a push into a full heap
// is dropped. The scene manager's depth heap, the far-scene heap and the
// level-of-detail bins are such heaps.
//
//   SceneHeap<RedSceneObject> heap;
//   heap.Create(1024, FLT_MAX);
//   heap.Push(key, object);
//   while (!heap.Empty()) Draw(heap.Pop());   // largest key first
//   heap.Drain(Draw);                         // the same order, all of them
//
// A push only appends; the entries pushed since the last pop are sifted up,
// in push order, by the next pop or drop, which leaves the array as eager
// pushes would have. `Drain` of a heap filled by pushes alone sorts the keys
// instead of popping one by one: with distinct keys the pops' order is the
// descending order; with any two keys equal it pops, so equal keys keep heap
// order.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "base/MemHeap.h"
#include "platform/win32/PlatformAllocScope.h"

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

    // The storage comes from the platform: a heap made while a level's heap is
    // current outlives that level (the scene's heaps are made once, at first use).
    bool Create(uint32_t capacity, float sentinel) {
        Release();
        {
            PlatformAllocScope scope;
            entries_ = new (std::nothrow) Entry[capacity + 1];
            order_ = new (std::nothrow) SortItem[2 * static_cast<size_t>(capacity)];
        }
        if (entries_ == nullptr || order_ == nullptr) {
            Release();
            return false;
        }
        entries_[0] = {sentinel, nullptr};
        capacity_ = capacity;
        return true;
    }
    void Release() {
        delete[] entries_;
        delete[] order_;
        entries_ = nullptr;
        order_ = nullptr;
        capacity_ = count_ = settled_ = 0;
        Restart();
    }
    bool Exists() const { return entries_ != nullptr; }
    bool Full() const { return count_ >= capacity_; }
    bool Empty() const { return count_ == 0; }
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    void Clear() {
        count_ = settled_ = 0;
        Restart();
    }

    bool Push(float key, T* object) {
        if (entries_ == nullptr || count_ >= capacity_) return false;
        // NaN keys sort as the smallest.
        if (!(key == key)) key = -3.4028235e38f;
        const uint32_t bits = SortBits(key);
        order_[capacity_ + count_] = {bits, count_ + 1};
        lo_ = bits < lo_ ? bits : lo_;
        hi_ = bits > hi_ ? bits : hi_;
        entries_[++count_] = {key, object};
        return true;
    }

    Entry Pop() {
        Settle();
        const Entry top = entries_[1];
        const Entry last = entries_[count_];
        const uint32_t n = --count_;
        settled_ = n;
        if (n == 0) Restart();
        // The slot past the live entries takes the smallest key, so a lone
        // last child needs no bounds test and the larger child is picked
        // without a branch.
        entries_[n + 1].key = -std::numeric_limits<float>::infinity();
        uint32_t i = 1;
        for (uint32_t child = 2; child <= n; child = 2 * i) {
            child += entries_[child + 1].key > entries_[child].key ? 1u : 0u;
            if (!(entries_[child].key > last.key)) break;
            entries_[i] = entries_[child];
            i = child;
        }
        if (n > 0) entries_[i] = last;
        return top;
    }

    // Hands every entry to `take` in the order of repeated pops, the heap
    // empty afterwards. For heaps that `take` pushes nothing into: entries
    // pushed meanwhile are handed over after the sorted ones.
    template <class F>
    void Drain(F&& take) {
        while (count_ > 0) {
            if (settled_ != 0 || count_ < kSortFrom || !SortDistinct()) {
                take(Pop());
                continue;
            }
            const uint32_t n = count_;
            for (uint32_t i = 0; i < n; ++i) {
                // The order is known: the object a few entries ahead is fetched meanwhile.
                if (i + kFetchAhead < n) __builtin_prefetch(entries_[order_[i + kFetchAhead].index].object);
                take(entries_[order_[i].index]);
            }
            const uint32_t more = count_ - n;
            std::memmove(&entries_[1], &entries_[n + 1], more * sizeof(Entry));
            count_ = more;
            Restart();
            if (more > 0) Settle();   // their sort items are gone: they pop
        }
    }

    // Drops every entry whose object lies in [begin, end).
    void DropIn(const void* begin, const void* end) {
        Settle();
        uint32_t kept = 0;
        Entry* live = entries_;
        const uint32_t n = count_;
        count_ = settled_ = 0;
        Restart();
        for (uint32_t i = 1; i <= n; ++i) {
            if (LiesInSpan(live[i].object, begin, end)) continue;
            live[++kept] = live[i];
        }
        const uint32_t total = kept;
        for (uint32_t i = 1; i <= total; ++i) {
            const Entry e = live[i];
            Push(e.key, e.object);
        }
    }

private:
    static constexpr uint32_t kSortFrom = 32;
    static constexpr uint32_t kBuckets = 1024;
    static constexpr uint32_t kFetchAhead = 4;

    struct SortItem {
        uint32_t bits;    // the key's bits, ascending as unsigned for descending keys
        uint32_t index;   // into entries_
    };

    // Ascending as unsigned for descending keys; -0 takes the bits of +0, so
    // equal keys have equal bits (no key is NaN).
    static uint32_t SortBits(float key) {
        uint32_t u;
        std::memcpy(&u, &key, sizeof u);
        return (u & 0x80000000u) == 0 ? ~(u | 0x80000000u) : u == 0x80000000u ? 0x7FFFFFFFu : u;
    }
    // An empty heap: the pushes' key range starts again.
    void Restart() {
        lo_ = 0xFFFFFFFFu;
        hi_ = 0;
    }

    // The pushes since the last pop, sifted up in push order.
    void Settle() {
        for (uint32_t k = settled_ + 1; k <= count_; ++k) {
            const Entry e = entries_[k];
            uint32_t i = k;
            while (entries_[i / 2].key < e.key) {
                entries_[i] = entries_[i / 2];
                i /= 2;
            }
            entries_[i] = e;
        }
        settled_ = count_;
    }

    // order_[0 .. count_) gets the entries by descending key: a counting
    // sort of the pushes' key bits (order_[capacity_ ..], pushed by Push) into
    // buckets over their range, then an insertion sort, which moves entries
    // only within their bucket. False when two keys are equal, or when the
    // keys crowd into few buckets (the pops serve).
    bool SortDistinct() {
        const uint32_t n = count_;
        SortItem* const out = order_;
        const SortItem* const from = order_ + capacity_;
        const uint32_t lo = lo_;
        const uint32_t span = hi_ - lo;
        if (span == 0) return false;
        int shift = 0;
        while ((span >> shift) >= kBuckets) ++shift;
        const uint32_t buckets = (span >> shift) + 1;
        uint32_t at[kBuckets];
        std::memset(at, 0, buckets * sizeof(uint32_t));
        for (uint32_t i = 0; i < n; ++i) ++at[(from[i].bits - lo) >> shift];
        uint32_t sum = 0;
        for (uint32_t b = 0; b < buckets; ++b) {
            const uint32_t c = at[b];
            at[b] = sum;
            sum += c;
        }
        for (uint32_t i = 0; i < n; ++i) out[at[(from[i].bits - lo) >> shift]++] = from[i];
        uint32_t moves = 8 * n;
        for (uint32_t i = 1; i < n; ++i) {
            const SortItem x = out[i];
            uint32_t j = i;
            for (; j > 0 && out[j - 1].bits > x.bits; --j) {
                out[j] = out[j - 1];
                if (--moves == 0) return false;
            }
            out[j] = x;
            // An equal key already sorted lies just before.
            if (j > 0 && out[j - 1].bits == x.bits) return false;
        }
        return true;
    }

    Entry* entries_ = nullptr;
    SortItem* order_ = nullptr;   // the sorted items, then the pushes' items (capacity_ each)
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    uint32_t settled_ = 0;   // entries_[1 .. settled_] form the heap
    uint32_t lo_ = 0xFFFFFFFFu, hi_ = 0;   // the range of the key bits pushed since the heap was empty
};
