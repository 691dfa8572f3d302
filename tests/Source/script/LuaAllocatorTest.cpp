/*
 * Checks the pooled allocator behind the Lua state in both level layouts, the shell's and a
 * mission's. Every test starts on heaps laid out for its parameter with no state open, so the pool
 * and byte counters begin at zero, and it ends by destroying the pools. Small requests are
 * followed through FindLuaPool and LuaRealloc into a pool or the Lua heap, and back out through
 * LuaFree. A free has to reach the owner the block came from, so the tests compare pool and heap
 * totals before and after.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"

namespace {

class LuaAllocator : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The state's blocks lie in the Lua heap that SetupLevelHeaps lays out anew, so the state
        // is closed while they still exist.
        CloseLuaState();
        SetupLevelHeaps(GetParam());
    }
    void TearDown() override { DestroyLuaPools(); }

    static uint32_t BlockSizeOf(const MemoryPool* pool) {
        // A slot can hold null, so the null test keeps a null pool from matching it; null gives 0,
        // which the case table uses for the heap.
        for (int i = 0; i < kLuaPoolSlots; ++i)
            if (GetLuaPool(i) == pool && pool != nullptr) return GetLuaPoolBlockSize(i);
        return 0;
    }
};

TEST_P(LuaAllocator, SizeTablesReserveTheirTotals) {
    uint64_t bytes = 0, blocks = 0;
    const LuaPoolSize* sizes = GetLuaPoolSizes(GetParam());
    for (int i = 0; i < kLuaPoolSlots; ++i) {
        EXPECT_GT(sizes[i].count, 0u);
        if (i > 0) { EXPECT_GT(sizes[i].units, sizes[i - 1].units); }
        bytes += uint64_t(sizes[i].units) * 4 * sizes[i].count;
        blocks += sizes[i].count;
    }
    EXPECT_EQ(bytes, GetParam() ? 2144196u : 593028u);
    EXPECT_EQ(blocks, GetParam() ? 26376u : 11379u);
    ASSERT_NE(MemoryPool::Find("Lua4"), nullptr);
    EXPECT_EQ(MemoryPool::Find("Lua4")->GetCapacity(), GetParam() ? 1405u : 1150u);
}

TEST_P(LuaAllocator, RequestsGoToThePoolOfTheirUnitSize) {
    struct Case {
        size_t size;
        uint32_t poolBytes;   // 0: the heap
    };
    const bool shell = GetParam();
    // Sizes round up to units of 4 bytes: 5 bytes are 2 units and go to the 8-byte pool. 100 bytes
    // are 25 units, which neither layout pools, so the heap serves them instead of a larger pool.
    const Case cases[] = {
        {1, 4}, {4, 4}, {5, 8}, {8, 8}, {24, 24}, {1280, 1280}, {1281, 0}, {100, 0},
        {116, shell ? 116u : 0u},   // 29 units: shell only
        {216, shell ? 0u : 216u},   // 54 units: missions only
    };
    for (const Case& c : cases) {
        MemoryPool* pool = FindLuaPool(c.size, nullptr);
        EXPECT_EQ(BlockSizeOf(pool), c.poolBytes) << c.size;
        void* p = LuaRealloc(nullptr, 0, c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << c.size;
        // Given a block, the lookup names that block's owner, and it must agree with the pool
        // chosen for the request.
        EXPECT_EQ(FindLuaPool(c.size, p), pool) << c.size;
        if (pool != nullptr) { EXPECT_EQ(pool->GetInUse(), 1u); }
        EXPECT_TRUE(MemHeapContains(kHeapLua, p));
        LuaFree(p, c.size);
        if (pool != nullptr) { EXPECT_EQ(pool->GetInUse(), 0u); }
    }
    EXPECT_EQ(GetLuaBytesInUse(), 0);
    EXPECT_EQ(GetLuaBlocksInUse(), 0);
}

TEST_P(LuaAllocator, FullPoolSendsRequestsToTheHeapAndTheirFreesBack) {
    MemoryPool* pool = FindLuaPool(1280, nullptr);
    ASSERT_NE(pool, nullptr);
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < pool->GetCapacity(); ++i) blocks.push_back(LuaRealloc(nullptr, 0, 1280));
    EXPECT_EQ(FindLuaPool(1280, nullptr), nullptr);
    // Read once the pool is full, so the difference below is the extra block alone.
    const uint32_t heapFree = MemHeapFreeBytes(kHeapLua);
    void* extra = LuaRealloc(nullptr, 0, 1280);
    EXPECT_LT(MemHeapFreeBytes(kHeapLua), heapFree);
    // The size alone would suggest the 1280-byte pool; the address shows that the block came from
    // the heap.
    EXPECT_EQ(FindLuaPool(1280, extra), nullptr);
    LuaFree(extra, 1280);
    EXPECT_EQ(MemHeapFreeBytes(kHeapLua), heapFree);
    EXPECT_EQ(pool->GetInUse(), pool->GetCapacity());
    for (void* b : blocks) LuaFree(b, 1280);
    EXPECT_EQ(pool->GetInUse(), 0u);
}

TEST_P(LuaAllocator, GrowingTakesANewBlockAndCopies) {
    auto* small = static_cast<uint8_t*>(LuaRealloc(nullptr, 0, 16));
    for (int i = 0; i < 16; ++i) small[i] = static_cast<uint8_t>(i + 1);
    MemoryPool* p16 = FindLuaPool(16, nullptr);
    MemoryPool* p24 = FindLuaPool(24, nullptr);
    auto* grown = static_cast<uint8_t*>(LuaRealloc(small, 16, 24));
    EXPECT_NE(grown, small);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(grown[i], i + 1);
    EXPECT_EQ(p16->GetInUse(), 0u);
    EXPECT_EQ(p24->GetInUse(), 1u);
    EXPECT_EQ(GetLuaBytesInUse(), 24);
    EXPECT_EQ(GetLuaBlocksInUse(), 1);
    // Shrinking takes a new block as well.
    void* shrunk = LuaRealloc(grown, 24, 24);
    // Even an unchanged size of 24 moves the block, so the old pointer is dead after the call.
    EXPECT_NE(shrunk, grown);
    LuaFree(shrunk, 24);
    EXPECT_EQ(GetLuaBlocksInUse(), 0);
}

TEST_P(LuaAllocator, ClosingAStateReturnsEverythingAndDestroyingFreesThePools) {
    const uint32_t heapFree = MemHeapFreeBytes(kHeapLua);
    lua_State* L = lua_newstate(&LuaAllocFunction, nullptr);
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    // The small tables and strings use the pools, while the 100000-byte string is too big for them
    // and takes the heap.
    ASSERT_EQ(luaL_dostring(L, "local t = {} for i = 1, 2000 do t[i] = {i, tostring(i) .. 'x'} end "
                               "big = string.rep('a', 100000)"),
              0);
    EXPECT_GT(GetLuaBytesInUse(), 100000);
    lua_close(L);
    EXPECT_EQ(GetLuaBytesInUse(), 0);
    EXPECT_EQ(GetLuaBlocksInUse(), 0);
    for (int i = 0; i < kLuaPoolSlots; ++i)
        if (GetLuaPool(i) != nullptr) { EXPECT_EQ(GetLuaPool(i)->GetInUse(), 0u) << i; }
    EXPECT_EQ(MemHeapFreeBytes(kHeapLua), heapFree);

    const uint32_t poolCount = MemoryPool::GetPoolList().count;
    DestroyLuaPools();
    EXPECT_EQ(MemoryPool::GetPoolList().count, poolCount - kLuaPoolSlots);
    EXPECT_EQ(MemoryPool::Find("Lua4"), nullptr);
    // More than the blocks' own bytes comes back, so the pools' bookkeeping is returned too.
    EXPECT_GT(MemHeapFreeBytes(kHeapLua), heapFree + (GetParam() ? 2144196u : 593028u));
    EXPECT_EQ(FindLuaPool(4, nullptr), nullptr);
}

TEST_P(LuaAllocator, ANewLevelLayoutForgetsPoolsOfTheOldHeap) {
    const uint32_t poolCount = MemoryPool::GetPoolList().count;
    SetupLevelHeaps(!GetParam());   // no DestroyLuaPools in between
    // The old registrations go as the new ones come; a leftover set would raise the count by
    // kLuaPoolSlots.
    EXPECT_EQ(MemoryPool::GetPoolList().count, poolCount);
    ASSERT_NE(MemoryPool::Find("Lua4"), nullptr);
    EXPECT_EQ(MemoryPool::Find("Lua4")->GetCapacity(), GetParam() ? 1150u : 1405u);
    void* p = LuaRealloc(nullptr, 0, 4);
    EXPECT_TRUE(MemHeapContains(kHeapLua, p));
    LuaFree(p, 4);
}

INSTANTIATE_TEST_SUITE_P(ShellAndMission, LuaAllocator, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Shell" : "Mission"; });

}  // namespace
