/*
 * Checks four small allocators that are all driven through AllocRequest, either directly or by
 * AllocateWith and FreeWith. A request carries a pointer and a size, and the allocator writes its
 * answer back into it, so the tests read the result from the same object they passed in. Expected
 * addresses and byte counts are exact, which ties these tests to the header size and rounding of
 * each allocator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/DummyNonAllocator.h"
#include "base/ListAllocatorImpl.h"
#include "base/StackAllocator.h"
#include "base/StaticMemoryBlock.h"

namespace {

using util::AllocRequest;

TEST(ListAllocator, RequestsRoundToThirtyTwoAndSplitOnlyPastThirtyTwoSpare) {
    // freeAfter is read while the request is still held. A chunk spends 16 bytes on its first
    // header, so 113 bytes start with 97 free; taking 32 and a second header of 16 leaves 49.
    struct Case { uint32_t chunk; size_t request; size_t handedOut; uint32_t freeAfter; };
    const Case cases[] = {
        {16 + 64 + 32, 64, 96, 0},    // a free block 32 larger: whole
        {16 + 64 + 33, 64, 64, 17},   // 33 larger: split, the rest keeps a header
        {16 + 64 + 33, 1, 32, 49},    // one byte takes 32
        {16 + 64 + 15, 64, 0, 79},    // less than request + 16: no fit, no room to grow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chunk " << c.chunk << " request " << c.request);
        // Minimum and maximum are equal, so the lists cannot add a chunk and a request that does
        // not fit has to fail.
        util::ListAllocatorImpl lists(c.chunk, c.chunk);
        EXPECT_EQ(lists.TotalBytes(), c.chunk);
        AllocRequest r{nullptr, c.request};
        lists.Allocate(r);
        EXPECT_EQ(r.pointer != nullptr, c.handedOut != 0);
        if (r.pointer != nullptr) {
            EXPECT_EQ(r.size, c.handedOut);
        }
        EXPECT_EQ(lists.FreeBytes(), c.freeAfter);
        // Also runs for the case that got no memory, so freeing a null pointer must be harmless.
        lists.Free(r);
        EXPECT_EQ(r.pointer, nullptr);
    }
}

TEST(ListAllocator, FreedBlocksMergeAndAreReused) {
    util::ListAllocatorImpl lists(8192, 8192);
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(util::AllocateWith(100, &lists));
    for (void* b : blocks) ASSERT_NE(b, nullptr);
    // 100 bytes round up to 128 and each block has a 16-byte header, so neighbours lie 144 apart.
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t*>(blocks[i]), static_cast<uint8_t*>(blocks[i - 1]) + 128 + 16);
    // The mixed order frees blocks with none, one or both neighbours already free.
    for (int i : {3, 1, 7, 0, 9, 2, 5, 8, 4, 6}) util::FreeWith(blocks[i], 100, &lists);
    // The whole chunk is one block again once the allocation walk has merged it.
    void* all = util::AllocateWith(8192 - 16 - 32, &lists);
    // 8144 rounds to 8160, and with 16 more needs all 8176 free bytes. One unmerged block would
    // make this null, as the chunk cannot grow.
    EXPECT_EQ(all, blocks[0]);
    EXPECT_EQ(lists.ChunkCount(), 1u);
}

TEST(ListAllocator, GrowsByChunksWithinTheMaximum) {
    util::ListAllocatorImpl lists(8192, 8192 + 20000);
    void* a = util::AllocateWith(8000, &lists);
    ASSERT_NE(a, nullptr);
    void* b = util::AllocateWith(8000, &lists);  // needs a second chunk of the minimum size
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lists.ChunkCount(), 2u);
    EXPECT_EQ(lists.TotalBytes(), 2u * 8192);
    void* big = util::AllocateWith(10000, &lists);  // a chunk larger than the minimum, still under the cap
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(lists.ChunkCount(), 3u);
    // The cap is 28192 and two chunks use 16384. The third holds at least 10000, so under 1808
    // bytes remain for growth.
    EXPECT_EQ(util::AllocateWith(5000, &lists), nullptr);  // over the maximum
    lists.SetMaximum(1 << 20);
    EXPECT_NE(util::AllocateWith(5000, &lists), nullptr);
}

TEST(ListAllocator, ForeignAndRepeatedFreesAreIgnored) {
    util::ListAllocatorImpl lists(8192, 8192);
    AllocRequest r{nullptr, 64};
    lists.Allocate(r);
    // Free nulls r.pointer, so the address is kept for the repeated free below.
    void* p = r.pointer;
    const uint32_t freeBefore = lists.FreeBytes();
    lists.Free(r);
    const uint32_t freeAfter = lists.FreeBytes();
    EXPECT_GT(freeAfter, freeBefore);
    AllocRequest again{p, 64};
    lists.Free(again);
    int local[8] = {};
    // Points 16 bytes into the array, so the space where a block header would sit is still part of
    // local.
    AllocRequest foreign{&local[4], 16};
    lists.Free(foreign);
    EXPECT_EQ(lists.FreeBytes(), freeAfter);
    // Getting the same address back shows that the ignored frees left the free list usable.
    EXPECT_EQ(util::AllocateWith(64, &lists), p);
}

TEST(StackAllocator, BumpsAlignedFallsBackAndFreesOnlyWhenEnabled) {
    alignas(16) unsigned char block[256];
    util::StaticMemoryBlock<1024> spare;
    util::StackAllocator stack(block, sizeof block, &spare);
    void* a = util::AllocateWith(10, &stack);
    void* b = util::AllocateWith(20, &stack);
    EXPECT_EQ(a, block);
    EXPECT_EQ(b, block + 16);
    EXPECT_EQ(stack.RecentSize(0), 20u);
    EXPECT_EQ(stack.RecentSize(1), 10u);
    // b starts at 16 and its 20 bytes count as 24, while RecentSize reports the sizes as
    // requested, newest first.
    EXPECT_EQ(stack.Used(), 40u);

    void* overflow = util::AllocateWith(300, &stack);  // handed to the fallback
    EXPECT_TRUE(spare.InUse());
    EXPECT_NE(overflow, nullptr);
    EXPECT_EQ(util::AllocateWith(300, &stack), nullptr);  // the fallback block is taken

    util::FreeWith(b, 20, &stack);  // frees disabled
    EXPECT_EQ(stack.Used(), 40u);
    stack.SetFreesEnabled(true);
    util::FreeWith(b, 20, &stack);
    // Freeing the top block moves the top back to where b began.
    EXPECT_EQ(stack.Used(), 16u);
    util::FreeWith(overflow, 300, &stack);
    EXPECT_FALSE(spare.InUse());
    stack.SetFallback(nullptr);
}

TEST(StackAllocator, GlobalStackHandsOutItsBlockOnce) {
    util::StackAllocator& stack = util::GetStackAllocator();
    EXPECT_EQ(&stack, &util::GetStackAllocator());
    EXPECT_EQ(stack.Capacity(), 4096u);
    // The stack is shared by the whole process, so the check is relative to what is already used.
    // Frees are off here, so the 64 bytes stay taken.
    const size_t used = stack.Used();
    void* p = util::AllocateWith(64, &stack);
    ASSERT_NE(p, nullptr);
    util::FreeWith(p, 64, &stack);
    EXPECT_EQ(stack.Used(), used + 64);
}

TEST(StaticMemoryBlock, HandsOutTheBlockOnceAndNeverMoreThanItHolds) {
    util::StaticMemoryBlock<1024> block;
    EXPECT_EQ(util::AllocateWith(2000, &block), nullptr);
    void* p = util::AllocateWith(1, &block);
    ASSERT_NE(p, nullptr);
    // One byte occupies the whole block until it is freed, whatever room is left.
    EXPECT_EQ(util::AllocateWith(1, &block), nullptr);
    util::FreeWith(p, 1, &block);
    EXPECT_EQ(util::AllocateWith(1024, &block), p);

    util::DummyNonAllocator dummy;
    // The pointer starts out non-null so that a write by either call would show.
    AllocRequest r{&block, 8};
    dummy.Allocate(r);
    dummy.Free(r);
    EXPECT_EQ(r.pointer, &block);
}

}  // namespace
