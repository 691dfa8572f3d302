/*
 * Exercises MemoryPool, which hands out fixed-size elements from blocks it takes from the
 * currently selected MemHeap. A pool is configured first, reserves at its first Allocate, grows
 * when its elements run out and accepts new settings only while it holds no memory. The fixture
 * selects a small private heap before each test, so the free bytes of that heap show what a pool
 * took or gave back. Later tests cover the global pool list, shared and exchanged pool states, and
 * a heap rebuilt under a pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/CapturedLog.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

// Pools reserve in a private heap made current for the test.
class PoolTest : public ::testing::Test {
protected:
    // The buffer size is a multiple of the 64-byte alignment, as aligned_alloc requires. The heap
    // must be current before a test body allocates, because a pool records the heap that is
    // selected when it reserves.
    void SetUp() override {
        buffer_ = static_cast<uint8_t*>(std::aligned_alloc(64, kHeapBytes));
        heap_ = MemHeapCreate(buffer_, buffer_ + kHeapBytes, 16, "PoolTest");
        ASSERT_GE(heap_, 0);
        previous_ = MemHeapSelect(heap_);
    }
    // Undone in reverse order: another heap is selected before this one goes, and the buffer is
    // freed last because the heap lies in it. Pools are locals of the test bodies, so they are
    // gone by now.
    void TearDown() override {
        MemHeapSelect(previous_);
        MemHeapDestroy(heap_);
        std::free(buffer_);
    }
    static constexpr size_t kHeapBytes = 64 * 1024;
    uint8_t* buffer_ = nullptr;
    int heap_ = -1;
    int previous_ = 0;
};

TEST_F(PoolTest, SizesRoundToFourAndGrowthCoversSixtyFourBytes) {
    struct Case { uint32_t size; uint32_t rounded; uint32_t growth; };
    // Sizes round up to a multiple of 4, and growth is the number of rounded elements needed to
    // cover 64 bytes, at least 1. Size 10 becomes 12, and 64 / 12 = 5.33 gives 6; size 33 becomes
    // 36, and two of those make 72 bytes.
    const Case cases[] = {{10, 12, 6}, {4, 4, 16}, {1, 4, 16}, {12, 12, 6}, {64, 64, 1}, {100, 100, 1}, {33, 36, 2}};
    for (const Case& c : cases) {
        MemoryPool pool("Sized", c.size);
        EXPECT_EQ(pool.GetElementSize(), c.rounded) << c.size;
        // Growth reads 0 until the first Allocate works it out from the element size.
        EXPECT_EQ(pool.GetGrowth(), 0u);
        EXPECT_FALSE(pool.HoldsMemory());
        EXPECT_EQ(pool.GetHeap(), -1);
        void* p = pool.Allocate();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pool.GetGrowth(), c.growth) << c.size;
        EXPECT_EQ(pool.GetHeap(), heap_);
        pool.Free(p);
        pool.Release();
    }
}

TEST_F(PoolTest, GrowsByTheGrowthCountWhenTheFirstBlockIsUsedUp) {
    MemoryPool pool("Growing", 10);
    pool.SetCapacity(2);
    auto* a = static_cast<uint8_t*>(pool.Allocate());
    auto* b = static_cast<uint8_t*>(pool.Allocate());
    ASSERT_NE(a, nullptr);
    // Neighbours lie 12 bytes apart, not 10, since the rounded size is the stride.
    EXPECT_EQ(b, a + 12);
    EXPECT_EQ(pool.GetCapacity(), 2u);
    const uint32_t heapFree = MemHeapFreeBytes(heap_);
    void* c = pool.Allocate();
    ASSERT_NE(c, nullptr);
    // The third element finds the block of 2 full, so the pool adds a block of 6 (64 / 12 rounded
    // up) and keeps the first.
    EXPECT_EQ(pool.GetCapacity(), 2u + 6u);
    EXPECT_EQ(pool.GetInUse(), 3u);
    EXPECT_LT(MemHeapFreeBytes(heap_), heapFree);
    // These five use up the 8 elements, so the next Allocate adds another 6 and the capacity
    // becomes 14.
    for (int i = 0; i < 5; ++i) EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetCapacity(), 8u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetCapacity(), 14u);
}

TEST_F(PoolTest, FreedElementsComeBackLowestAddressFirst) {
    MemoryPool pool("Order", 16);
    pool.SetCapacity(8);
    std::vector<void*> all;
    for (int i = 0; i < 8; ++i) all.push_back(pool.Allocate());
    ASSERT_TRUE(std::is_sorted(all.begin(), all.end()));
    const int freeOrder[] = {5, 1, 7, 0, 3};
    // Elements 2, 4 and 6 stay in use. Reuse goes by address, so the order of these calls must not
    // show in the allocations below.
    for (int i : freeOrder) pool.Free(all[i]);
    EXPECT_EQ(pool.GetInUse(), 3u);
    for (int expected : {0, 1, 3, 5, 7}) EXPECT_EQ(pool.Allocate(), all[expected]);
    EXPECT_EQ(pool.GetInUse(), 8u);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetInUse(), 8u);
}

TEST_F(PoolTest, DoubleFreeIsIgnored) {
    CapturedLog log;
    MemoryPool pool("Twice", 8);
    pool.SetCapacity(4);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Free(b);
    // Were b linked a second time, the pool would later hand one element to two callers; that is
    // why the third Allocate below must give something other than b. The in-use count has to
    // ignore the repeat too.
    pool.Free(b);
    pool.Free(a);
    pool.Free(a);
    EXPECT_TRUE(log.Contains("freed twice"));
    EXPECT_EQ(pool.GetInUse(), 0u);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_NE(pool.Allocate(), b);
}

TEST_F(PoolTest, FailedReservationYieldsNullAndLogsOnce) {
    CapturedLog log;
    MemoryPool pool("TooBig", 64);
    pool.SetCapacity(10000);  // 640,000 bytes in a 64 KB heap
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_FALSE(pool.HoldsMemory());
    EXPECT_EQ(pool.GetInUse(), 0u);
    // Two failed calls leave a single log line, so a caller that retries does not flood the log.
    EXPECT_EQ(log.Count(), 1u) << log.All();
    EXPECT_TRUE(log.Contains("TooBig"));
    EXPECT_EQ(MemHeapFreeBytes(heap_), MemHeapSize(heap_));
    // Still resizable, and then it works.
    pool.SetCapacity(10);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetCapacity(), 10u);
}

TEST_F(PoolTest, PoolThatCannotGrowYieldsNull) {
    MemoryPool pool("Full", 1024);
    // The arguments are capacity, element size and growth count, so the first block is a single
    // element of 1024 bytes and does fit.
    pool.SetLayout(1, 1024, 100);  // growth blocks of 100 KB never fit
    void* first = pool.Allocate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Allocate(), nullptr);
    // A failed growth keeps the old block and its capacity, so the one element can still be freed
    // and handed out again.
    EXPECT_EQ(pool.GetCapacity(), 1u);
    pool.Free(first);
    EXPECT_EQ(pool.Allocate(), first);
}

TEST_F(PoolTest, LayoutChangesOnlyWhileThePoolHoldsNoMemory) {
    MemoryPool pool("Layout", 8);
    pool.SetCapacity(4);
    void* p = pool.Allocate();
    // These three calls have no effect: the elements are already laid out in the block, and
    // another size or count would no longer match it.
    pool.SetCapacity(100);
    pool.SetElementSize(64);
    pool.SetLayout(50, 32, 3);
    EXPECT_EQ(pool.GetCapacity(), 4u);
    EXPECT_EQ(pool.GetElementSize(), 8u);
    pool.Free(p);
    // Measured after Free, so the gain checked below comes from Release alone.
    const uint32_t before = MemHeapFreeBytes(heap_);
    pool.Release();
    EXPECT_GT(MemHeapFreeBytes(heap_), before);
    EXPECT_FALSE(pool.HoldsMemory());
    EXPECT_EQ(pool.GetCapacity(), 0u);
    EXPECT_EQ(pool.GetHeap(), -1);
    EXPECT_EQ(pool.GetElementSize(), 8u);  // the layout stays
    // Release set the capacity to 0, so it is given again to choose the size of the next first
    // block.
    pool.SetCapacity(100);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetCapacity(), 100u);
}

TEST_F(PoolTest, ReserveAllAndReleaseAllCoverEveryRegisteredPool) {
    MemoryPool a("ReserveA", 16);
    MemoryPool b("ReserveB", 32);
    MemoryPool empty("ReserveEmpty", 8);
    a.SetCapacity(10);
    b.SetCapacity(3);
    const uint32_t before = MemHeapFreeBytes(heap_);
    MemoryPool::ReserveAll();
    EXPECT_TRUE(a.HoldsMemory());
    EXPECT_TRUE(b.HoldsMemory());
    EXPECT_FALSE(empty.HoldsMemory());  // capacity 0: reserved lazily by growth
    // The growth is worked out even though nothing was reserved: 64 / 8 = 8.
    EXPECT_EQ(empty.GetGrowth(), 8u);
    // Pool a needs 10 * 16 = 160 bytes and b needs 3 * 32 = 96. This is a bound, not an exact
    // figure, which leaves room for the heap's own overhead.
    EXPECT_LE(MemHeapFreeBytes(heap_), before - 160 - 96);
    MemoryPool::ReleaseAll();
    EXPECT_FALSE(a.HoldsMemory());
    EXPECT_FALSE(b.HoldsMemory());
    EXPECT_EQ(MemHeapFreeBytes(heap_), before);
}

TEST_F(PoolTest, FindMatchesNamesIgnoringCaseInRegistrationOrder) {
    // Later counts are compared with this one, so pools registered elsewhere in the program do not
    // matter.
    const size_t count = MemoryPool::GetPoolList().count;
    {
        MemoryPool first("FindMe", 4);
        MemoryPool second("FINDME", 4);
        // A name keeps its first 31 characters, and a search compares no more than those, so long
        // names that differ only later count as the same.
        MemoryPool longName("A_pool_name_that_is_longer_than_31_chars", 4);
        EXPECT_EQ(MemoryPool::GetPoolList().count, count + 3);
        EXPECT_EQ(MemoryPool::Find("findme"), &first);
        EXPECT_EQ(MemoryPool::Find("FindMe"), &first);
        EXPECT_EQ(MemoryPool::Find("NoSuchPool"), nullptr);
        EXPECT_EQ(MemoryPool::Find(nullptr), nullptr);
        EXPECT_STREQ(longName.GetName(), "A_pool_name_that_is_longer_than");
        EXPECT_EQ(MemoryPool::Find("a_pool_name_that_is_longer_than_31_other"), &longName);
    }
    // Leaving the scope destroyed the three pools, which took them off the list.
    EXPECT_EQ(MemoryPool::GetPoolList().count, count);
    EXPECT_EQ(MemoryPool::Find("FindMe"), nullptr);
}

TEST_F(PoolTest, CopiedSettingsShareMemoryWithoutOwningIt) {
    MemoryPool host("Host", 16);
    host.SetCapacity(4);
    void* h = host.Allocate();
    MemoryPool client("Client", 16);
    // The client takes over the host's block and its position in it, so its first Allocate returns
    // the second element, 16 bytes after h.
    client.CopySettings(host);
    EXPECT_FALSE(client.OwnsMemory());
    EXPECT_EQ(client.GetInUse(), 1u);
    void* c = client.Allocate();
    EXPECT_EQ(static_cast<uint8_t*>(c), static_cast<uint8_t*>(h) + 16);
    const uint32_t before = MemHeapFreeBytes(heap_);
    client.Release();  // forgets, frees nothing
    EXPECT_EQ(MemHeapFreeBytes(heap_), before);
    host.Release();
    EXPECT_GT(MemHeapFreeBytes(heap_), before);
}

// Exchanging states moves the memory and its ownership: a record keeps one
// world's pool while the shared pool serves the other, and releasing either
// frees each block once.
TEST_F(PoolTest, ExchangedStatesCarryTheirMemoryAndOwnership) {
    MemoryPool shared("Shared", 16);
    shared.SetCapacity(4);
    void* a = shared.Allocate();
    // The record starts with element size 0 and no memory. The exchange passes that to the shared
    // pool, which is why it gets a new layout before it allocates again.
    MemoryPool record("Record", 0);
    shared.ExchangeState(record);
    EXPECT_FALSE(shared.HoldsMemory());
    EXPECT_EQ(record.GetInUse(), 1u);
    EXPECT_TRUE(record.OwnsMemory());
    EXPECT_EQ(shared.GetElementSize(), 0u);
    shared.SetLayout(4, 16, 4);
    void* b = shared.Allocate();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // The second exchange brings back the first block with a still in use, while the block of b
    // goes to the record.
    shared.ExchangeState(record);
    EXPECT_EQ(shared.GetInUse(), 1u);
    void* again = shared.Allocate();
    EXPECT_EQ(static_cast<uint8_t*>(again), static_cast<uint8_t*>(a) + 16) << "the first state's next element";
    const uint32_t before = MemHeapFreeBytes(heap_);
    record.Release();
    shared.Release();
    EXPECT_GT(MemHeapFreeBytes(heap_), before);
}

}  // namespace

namespace {

// A pool that reserved in a per-load heap forgets that memory when the heaps
// are laid out anew (unload or not): the next level's first allocation in
// that heap must not hand out the elements still linked in the pool. A pool
// of another heap keeps its memory.
TEST_F(PoolTest, LevelHeapsLaidOutAnewTakeThePoolsInThemAlong) {
    SetupLevelHeaps(false);
    MemoryPool level("LevelHeapPool", 64);
    MemoryPool own("OwnHeapPool", 64);
    level.SetCapacity(4);
    own.SetCapacity(4);
    // A pool takes the heap that is current at its first Allocate, so switching here puts the two
    // pools in different heaps.
    const int previous = MemHeapSelect(kHeapRuntime);
    void* element = level.Allocate();
    MemHeapSelect(heap_);
    void* kept = own.Allocate();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(MemHeapOf(element), kHeapRuntime);

    MemHeapSelect(kHeapApplication);
    SetupLevelHeaps(false);
    EXPECT_FALSE(level.HoldsMemory());
    EXPECT_EQ(level.GetInUse(), 0u);
    EXPECT_TRUE(own.HoldsMemory());
    EXPECT_EQ(own.GetInUse(), 1u);
    // The heap hands the old block out again; the pool reserves anew, apart from it.
    void* reused = MemHeapAllocate(kHeapRuntime, 4 * 64);
    MemHeapSelect(kHeapRuntime);
    void* fresh = level.Allocate();
    ASSERT_NE(fresh, nullptr);
    // The two blocks must not overlap: fresh lies either before reused or at least 4 * 64 = 256
    // bytes after its start.
    EXPECT_TRUE(static_cast<uint8_t*>(fresh) < static_cast<uint8_t*>(reused) ||
                static_cast<uint8_t*>(fresh) >= static_cast<uint8_t*>(reused) + 4 * 64);
    level.Free(fresh);
    MemHeapFree(kHeapRuntime, reused);
    own.Free(kept);
    MemHeapSelect(previous);
}

}  // namespace
