#include "base/DepthSortHeap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    std::vector<uint32_t> order = Drain(heap);
    ASSERT_EQ(order.size(), 8u);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_GE((order[i - 1] * 5) % 7 % 4, (order[i] * 5) % 7 % 4) << i;
}

TEST(DepthSortHeapTest, RefusesPushesBeyondItsCapacityAndBorrowsAnArray) {
    DepthSortHeap::Entry storage[4] = {};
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
