/*
 * Checks a max-heap of float keys with integer values, which keeps a sentinel entry in slot 0 and
 * its data from slot 1 on. The first tests cover ordering, capacity limits and borrowed storage.
 * The last one runs the heap side by side with a small reference model, TopDownHeap, and compares
 * the top values, because the order in which equal keys leave is part of the contract.
 */
#include "base/DepthSortHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The top-down sift, step by step: the order equal keys leave the heap in.
struct TopDownHeap {
    // Slot 0 holds the sentinel, so the parent of slot h is h / 2. Pushed keys must not exceed its
    // key, or the climb in Push would not stop at the root.
    std::vector<DepthSortHeap::Entry> e{{1000000.0f, 0}};
    void Push(float key, uint32_t value) {
        e.push_back({});
        size_t h = e.size() - 1;
        // The comparison is strict, so a new key stays below a parent with an equal key.
        while (e[h / 2].key < key) {
            e[h] = e[h / 2];
            h /= 2;
        }
        e[h] = {key, value};
    }
    void Pop() {
        // The last entry fills the hole at the top. Calling this without a real entry would
        // overwrite memory past the sentinel, so callers pop only after a push.
        const DepthSortHeap::Entry moved = e.back();
        e[1] = moved;
        e.pop_back();
        const size_t count = e.size() - 1;
        if (count < 2) return;
        size_t b = 1;
        while (2 * b <= count) {
            size_t c = 2 * b;
            // The right child is taken only when strictly larger; on a tie the left one moves up.
            // Changing this alters the order of equal keys.
            if (c < count && e[c + 1].key > e[c].key) ++c;
            // An equal child also ends the descent, so the moved entry stays above it.
            if (!(moved.key < e[c].key)) break;
            e[b] = e[c];
            b = c;
        }
        e[b] = moved;
    }
};

std::vector<uint32_t> Drain(DepthSortHeap& heap) {
    std::vector<uint32_t> out;
    while (heap.count > 0) {
        out.push_back(heap.TopValue(0));
        heap.Pop();
    }
    return out;
}

}  // namespace

TEST(DepthSortHeapTest, PopsLargestKeyFirstAndKeepsTheSentinel) {
    DepthSortHeap heap(1000000.0f, 8);
    ASSERT_TRUE(heap.Push(3.0f, 30));
    ASSERT_TRUE(heap.Push(1.0f, 10));
    ASSERT_TRUE(heap.Push(2.0f, 20));
    EXPECT_EQ(heap.TopKey(), 3.0f);
    EXPECT_EQ(Drain(heap), (std::vector<uint32_t>{30, 20, 10}));
    EXPECT_EQ(heap.count, 0);
    EXPECT_EQ(heap.SentinelKey(), 1000000.0f);
    heap.Pop();   // empty: nothing changes
    EXPECT_EQ(heap.count, 0);
    EXPECT_EQ(heap.SentinelKey(), 1000000.0f);

    // Equal keys both come out; a larger run sorts fully.
    for (uint32_t i = 0; i < 8; ++i) ASSERT_TRUE(heap.Push(static_cast<float>((i * 5) % 7 % 4), i));
    // The keys for values 0 to 7 are 0, 1, 3, 1, 2, 0, 2, 0; the loop below recomputes them from
    // the values.
    std::vector<uint32_t> order = Drain(heap);
    ASSERT_EQ(order.size(), 8u);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_GE((order[i - 1] * 5) % 7 % 4, (order[i] * 5) % 7 % 4) << i;
}

TEST(DepthSortHeapTest, RefusesPushesBeyondItsCapacityAndBorrowsAnArray) {
    DepthSortHeap::Entry storage[4] = {};
    // Capacity 2 uses three slots, the sentinel and two entries, so slot 3 is a marker that must
    // survive.
    storage[3] = {-5.0f, 99};
    {
        DepthSortHeap heap(100000.0f, 2, storage);
        EXPECT_TRUE(heap.Push(1.0f, 1));
        EXPECT_TRUE(heap.Push(2.0f, 2));
        EXPECT_FALSE(heap.Push(3.0f, 3));
        EXPECT_EQ(heap.count, 2);
        EXPECT_EQ(storage[0].key, 100000.0f);
        EXPECT_EQ(storage[1].value, 2u);
    }
    EXPECT_EQ(storage[3].value, 99u);   // nothing written past capacity + 1; not freed
    EXPECT_EQ(storage[1].value, 2u);

    for (int capacity : {0, -1}) {
        DepthSortHeap empty(1.0f, capacity);
        EXPECT_FALSE(empty.Push(0.5f, 1)) << capacity;
        EXPECT_EQ(empty.count, 0);
    }
}

TEST(DepthSortHeapTest, EqualKeysLeaveInTheTopDownSiftOrder) {
    // Few distinct keys among many values, pops between pushes: every pop must leave the same entry on top.
    for (int distinct : {1, 3, 50}) {
        DepthSortHeap heap(1000000.0f, 600);
        TopDownHeap ref;
        // A fixed seed per run keeps a failure repeatable.
        uint32_t seed = 12345u + static_cast<uint32_t>(distinct);
        for (uint32_t i = 0; i < 600; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float key = static_cast<float>((seed >> 16) % static_cast<uint32_t>(distinct));
            ASSERT_TRUE(heap.Push(key, i));
            ref.Push(key, i);
            // Popping after each third push takes out 200 of the 600 entries and leaves 400 for
            // the drain below.
            if (i % 3 == 2) {
                // Values are compared because keys alone would agree for either choice among
                // equals.
                ASSERT_EQ(heap.TopValue(0), ref.e[1].value) << distinct << " at " << i;
                heap.Pop();
                ref.Pop();
            }
        }
        while (heap.count > 0) {
            ASSERT_EQ(heap.TopValue(0), ref.e[1].value) << distinct << ", " << heap.count << " left";
            heap.Pop();
            ref.Pop();
        }
        EXPECT_EQ(ref.e.size(), 1u);
    }
}
