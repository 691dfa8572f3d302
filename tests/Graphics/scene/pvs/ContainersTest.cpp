// The visibility system's allocators and containers: the node pool refills
// in blocks of 128 nodes and hands a freed node out first; the growable array
// grows and resizes in its steps; Setup halves large blocks.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Graphics/scene/pvs/GrowArray.h"
#include "Graphics/scene/pvs/SLList.h"
#include "Graphics/scene/pvs/SubAllocator.h"
#include "base/VNewAllocator.h"

namespace {

TEST(VisibilityContainers, TheNodePoolTakesASecondBlockForThe129thNodeAndReusesAFreedNodeFirst) {
    util::VNewAllocator heap;
    util::SubAllocator pool(&heap);
    pool.Setup(sizeof(util::SLNode<void*>), 8192);
    EXPECT_EQ(pool.ElementsPerBlock(), 128u);
    std::vector<void*> nodes;
    for (int i = 0; i < 128; ++i) nodes.push_back(util::AllocateWith(16, &pool));
    EXPECT_EQ(pool.BlockCount(), 1);
    // A fresh block hands out its highest address first.
    EXPECT_GT(nodes[0], nodes[1]);
    nodes.push_back(util::AllocateWith(16, &pool));
    EXPECT_EQ(pool.BlockCount(), 2);
    EXPECT_EQ(std::set<void*>(nodes.begin(), nodes.end()).size(), nodes.size());
    util::FreeWith(nodes[40], 16, &pool);
    EXPECT_EQ(util::AllocateWith(16, &pool), nodes[40]);
    pool.ReleaseAll();
    EXPECT_EQ(pool.BlockCount(), 0);
    EXPECT_EQ(pool.FreeCount(), 0);
}

TEST(VisibilityContainers, SetupHalvesTheBlockAtMostTwiceWhileMoreThanFiveElementsFit) {
    util::SubAllocator pool;
    pool.Setup(8, 64);   // 8 a block is more than 5: halved once, 4 is not
    EXPECT_EQ(pool.ElementsPerBlock(), 4u);
    pool.Setup(8, 4096);   // halved twice: 128
    EXPECT_EQ(pool.ElementsPerBlock(), 128u);
    pool.Setup(12, 40);    // 40 / 12 = 3 remainder 4: one more element
    EXPECT_EQ(pool.ElementsPerBlock(), 4u);
}

TEST(VisibilityContainers, ABudgetOrAMissingParentStopsTheBlocks) {
    util::VNewAllocator heap;
    util::SubAllocator pool(&heap, 1024);
    pool.Setup(16, 8192);   // blocks of 2,048 bytes: over the budget
    EXPECT_EQ(util::AllocateWith(16, &pool), nullptr);
    util::SubAllocator orphan(nullptr);
    orphan.Setup(16, 256);
    EXPECT_EQ(util::AllocateWith(16, &orphan), nullptr);
}

TEST(VisibilityContainers, ResizeGrowsInItsStepsAndZeroesNewEntries) {
    util::Array<int> a;
    ASSERT_TRUE(a.Resize(5, false));
    EXPECT_EQ(a.Capacity(), 5);
    EXPECT_EQ(a.Count(), 5);
    for (int i = 0; i < 5; ++i) a[i] = i + 1;
    ASSERT_TRUE(a.Resize(9, false));
    EXPECT_EQ(a.Capacity(), 12);   // step max(1 << 2, 4)
    EXPECT_EQ(a[4], 5);
    for (int i = 5; i < 9; ++i) EXPECT_EQ(a[i], 0);
    ASSERT_TRUE(a.Resize(2, true));   // below half the capacity: a power of two above 2
    EXPECT_EQ(a.Capacity(), 4);
    ASSERT_TRUE(a.Resize(0, false));
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(VisibilityContainers, PushDoublesFromEightAndTheListRemovesEveryNodeOfAnItem) {
    util::Array<int> a;
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(a.Push(i));
    EXPECT_EQ(a.Capacity(), 16);
    util::VNewAllocator heap;
    util::SubAllocator pool(&heap);
    pool.Setup(sizeof(util::SLNode<int*>), 8192);
    int x = 0, y = 0;
    util::SLList<int*> list(&pool);
    ASSERT_TRUE(list.Append(&x));
    ASSERT_TRUE(list.Append(&y));
    ASSERT_TRUE(list.Append(&x));
    EXPECT_TRUE(list.RemoveAll(&x));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Head()->item, &y);
    EXPECT_FALSE(list.RemoveAll(&x));
    list.Clear();
    EXPECT_EQ(pool.FreeCount(), 128);
}

}  // namespace
