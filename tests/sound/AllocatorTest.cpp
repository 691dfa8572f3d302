/*
 * Exercises three memory helpers whose storage comes from outside: a bitmap allocator working in a
 * caller's bit array, a block pool that gets its blocks through alloc and free hooks, and a ring
 * index running over a caller's slot array. The bitmap tests compare the returned ranges with the
 * raw bits and the free count. The pool tests share two counting hooks and one counter object,
 * which they reset before building a pool. The ring tests hand the slot array and its capacity to
 * the push, pop, peek and drain calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/BitmapAllocator.h"
#include "sound/BlockPool.h"
#include "sound/RingIndex.h"

namespace {

using Snd::BitmapAllocator;
using Snd::BitmapRange;

// Ten units need two bytes, with units 8 and 9 in the low bits of the second. Init sets the six
// bits past the end (0xFC), so a search sees them as used and cannot hand them out. FindRun marks
// what it returns as used, and Free sets the count of the caller's range to zero.
TEST(BitmapAllocator, TailBitsOfTheLastByteAreUsed) {
    uint8_t bits[2];
    BitmapAllocator a;
    a.Init(bits, 10);
    EXPECT_EQ(bits[1], 0xFC);
    EXPECT_EQ(a.CountFree(), 10u);
    BitmapRange r;
    EXPECT_FALSE(a.FindRun(11, r));
    ASSERT_TRUE(a.FindRun(10, r));
    EXPECT_EQ(r.first, 0u);
    EXPECT_EQ(a.CountFree(), 0u);
    a.Free(r);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(a.CountFree(), 10u);
}

// The free units are 2..9 and 14..23. A request for 9 passes over the first run, takes 14..22 and
// leaves unit 23 free.
TEST(BitmapAllocator, FindRunTakesTheFirstRunLongEnough) {
    uint8_t bits[4];
    BitmapAllocator a;
    a.Init(bits, 32);
    a.SetRange(0, 32, true);
    a.SetRange(2, 8, false);    // a run of 8
    a.SetRange(14, 10, false);  // a run of 10
    BitmapRange r;
    ASSERT_TRUE(a.FindRun(9, r));
    EXPECT_EQ(r.first, 14u);
    EXPECT_EQ(r.count, 9u);
    EXPECT_TRUE(a.IsUsed(22));
    EXPECT_FALSE(a.IsUsed(23));
    EXPECT_EQ(a.CountFree(), 9u);   // 8 + the one left of the 10
}

TEST(BitmapAllocator, RunsDoNotSpanTheWrap) {
    uint8_t bits[2];
    BitmapAllocator a;
    a.Init(bits, 16);
    BitmapRange r;
    ASSERT_TRUE(a.FindRun(12, r));   // cursor now 12
    a.SetRange(0, 4, false);         // free: [0,4) and [12,16)
    // Eight units are free, but the two groups of four meet only across the end of the bitmap, so
    // they are not contiguous memory.
    EXPECT_FALSE(a.FindRun(8, r));
    ASSERT_TRUE(a.FindRun(4, r));
    EXPECT_EQ(r.first, 12u);         // the search starts at the cursor
    ASSERT_TRUE(a.FindRun(4, r));
    EXPECT_EQ(r.first, 0u);          // then wraps
}

TEST(BitmapAllocator, MemoryVariantAndReallocate) {
    alignas(16) static uint8_t memory[0x1000];
    uint8_t bits[BitmapAllocator::BitBytes(0x1000 / 128)];
    BitmapAllocator a;
    a.InitMemory(memory, sizeof memory, 128, bits);
    EXPECT_EQ(a.UnitCount(), 32u);
    BitmapRange r1, r2;
    // 1000 bytes at 128 per unit is 7.8, rounded up to 8 units. The next range therefore starts 8
    // * 128 bytes into the memory.
    ASSERT_TRUE(a.Allocate(1000, r1));   // 8 units
    EXPECT_EQ(r1.count, 8u);
    EXPECT_EQ(a.AddressOf(r1), memory);
    ASSERT_TRUE(a.Allocate(128 * 20, r2));
    EXPECT_EQ(a.AddressOf(r2), memory + 8 * 128);
    // 4 units are left: growing r1 to 16 fails and gives back a range of 8.
    EXPECT_FALSE(a.ReallocateBytes(16 * 128, r1));
    EXPECT_EQ(r1.count, 8u);
    EXPECT_EQ(a.CountFree(), 4u);
    EXPECT_FALSE(a.Reallocate(10, r1));   // 12 free units, but in runs of 8 and 4
    EXPECT_EQ(r1.count, 8u);
    a.Free(r2);
    // With r2 freed, 24 units are free besides r1's own 8. Growing r1 to 10 leaves 32 - 10 = 22.
    EXPECT_TRUE(a.Reallocate(10, r1));
    EXPECT_EQ(r1.count, 10u);
    EXPECT_EQ(a.CountFree(), 22u);
}

// The range starts and ends inside a byte: bits 3..7 of byte 0 give 0xF8, two whole bytes follow,
// and unit 24 is bit 0 of byte 3. The second call keeps that bit and adds only units 30 and 31, so
// 0x01 becomes 0xC1.
TEST(BitmapAllocator, SetRangeAcrossWholeBytes) {
    uint8_t bits[4];
    BitmapAllocator a;
    a.Init(bits, 32);
    a.SetRange(3, 22, true);   // 3..24
    EXPECT_EQ(bits[0], 0xF8);
    EXPECT_EQ(bits[1], 0xFF);
    EXPECT_EQ(bits[2], 0xFF);
    EXPECT_EQ(bits[3], 0x01);
    a.SetRange(30, 100, true);   // clipped at the end
    EXPECT_EQ(bits[3], 0xC1);
    EXPECT_EQ(a.CountFree(), 32u - 22u - 2u);
}

// Global state behind both hooks, which receive only a size or a pointer and so cannot be given a
// counter of their own. It outlives a test, hence the reset at the start of the pool tests.
struct HookCounts {
    int allocs = 0;
    int frees = 0;
    bool fail = false;
};
HookCounts s_hooks;

void* CountingAlloc(size_t bytes) {
    // A refused request is not counted, so allocs stays equal to the number of blocks the pool
    // asked for and got.
    if (s_hooks.fail) return nullptr;
    ++s_hooks.allocs;
    return malloc(bytes);
}
void CountingFree(void* p) {
    ++s_hooks.frees;
    free(p);
}

struct Element {
    double a, b, c;
};

// With 8 elements per block, the ninth opens a second block. Over the whole test three blocks are
// allocated: the first, the second, and another after the second was given back. The final
// comparison shows that all three were returned.
TEST(BlockPool, ReleasingPoolReturnsEmptiedBlocks) {
    s_hooks = {};
    Snd::BlockPool pool(sizeof(Element), 8, 8, Snd::BlockPool::kReleaseEmpty, CountingAlloc, CountingFree);
    std::vector<void*> elements;
    for (int i = 0; i < 9; ++i) {
        void* p = pool.Allocate();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        for (void* q : elements) EXPECT_NE(p, q);
        elements.push_back(p);
    }
    EXPECT_EQ(pool.BlockCount(), 2u);
    EXPECT_EQ(s_hooks.allocs, 2);
    EXPECT_EQ(pool.UsedCount(), 9u);
    pool.Free(elements[8]);   // the second block is empty again
    EXPECT_EQ(pool.BlockCount(), 1u);
    EXPECT_EQ(s_hooks.frees, 1);
    // A freed element is handed out again.
    void* again = pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 2u);
    pool.Free(again);
    int foreign;
    pool.Free(&foreign);   // not the pool's: ignored
    // Only the first eight remain, since elements[8] was freed above.
    for (int i = 0; i < 8; ++i) pool.Free(elements[i]);
    EXPECT_EQ(pool.BlockCount(), 0u);
    EXPECT_EQ(s_hooks.frees, s_hooks.allocs);
}

// Here kFixed outweighs kReleaseEmpty: Allocate does not call the hook for a new block, and a
// block that becomes empty stays until ReleaseEmptyBlocks.
TEST(BlockPool, FixedPoolKeepsItsBlocksAndNeverGrows) {
    s_hooks = {};
    Snd::BlockPool pool(16, 64, 4, Snd::BlockPool::kReleaseEmpty | Snd::BlockPool::kFixed, CountingAlloc,
                        CountingFree);
    EXPECT_EQ(pool.Allocate(), nullptr);   // fixed and without blocks
    void* first = nullptr;
    ASSERT_TRUE(pool.AddBlocks(1, &first));
    std::vector<void*> elements;
    for (int i = 0; i < 4; ++i) elements.push_back(pool.Allocate());
    EXPECT_EQ(elements[0], first);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);   // the element area starts aligned
    // The alignment of 64 holds for the start of the block's elements, not for each one: they lie
    // 16 bytes apart, so the fourth is at 48.
    EXPECT_EQ(static_cast<uint8_t*>(elements[3]) - static_cast<uint8_t*>(first), 48);
    EXPECT_EQ(pool.Allocate(), nullptr);
    for (void* p : elements) pool.Free(p);
    EXPECT_EQ(pool.BlockCount(), 1u);
    EXPECT_EQ(s_hooks.frees, 0);
    pool.ReleaseEmptyBlocks();
    EXPECT_EQ(pool.BlockCount(), 0u);
    EXPECT_EQ(s_hooks.frees, 1);
}

TEST(BlockPool, FailingHookGivesNoElement) {
    s_hooks = {};
    s_hooks.fail = true;
    Snd::BlockPool pool(16, 8, 4, Snd::BlockPool::kReleaseEmpty, CountingAlloc, CountingFree);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_FALSE(pool.AddBlocks(2));
    EXPECT_EQ(pool.BlockCount(), 0u);
    s_hooks.fail = false;
}

// After four pushes the write position has wrapped onto the read position, just as in an empty
// ring, so full and empty cannot be told apart by the positions alone. No slot is sacrificed for
// this: all four are usable.
TEST(RingIndex, CapacityFourFillsAndWraps) {
    int slots[4];
    Snd::RingIndex ring;
    EXPECT_TRUE(ring.IsEmpty());
    for (int i = 0; i < 4; ++i) {
        int* s = static_cast<int*>(ring.Push(sizeof(int), slots, 4));
        ASSERT_NE(s, nullptr);
        *s = i;
    }
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.Count(4), 4u);
    EXPECT_EQ(ring.Push(sizeof(int), slots, 4), nullptr);
    EXPECT_EQ(*static_cast<int*>(ring.Pop(sizeof(int), slots, 4)), 0);
    EXPECT_FALSE(ring.IsFull());
    // The fifth push lands in slot 0, which the pop has just given up.
    int* s = static_cast<int*>(ring.Push(sizeof(int), slots, 4));
    ASSERT_NE(s, nullptr);
    *s = 4;
    EXPECT_EQ(ring.Count(4), 4u);
    ring.Pop(sizeof(int), slots, 4);
    ring.Pop(sizeof(int), slots, 4);   // read 3, write 1: write < read
    EXPECT_EQ(ring.Count(4), 2u);
    EXPECT_EQ(*static_cast<int*>(ring.Peek(sizeof(int), slots, 4, 0)), 3);
    EXPECT_EQ(*static_cast<int*>(ring.Peek(sizeof(int), slots, 4, 1)), 4);   // wrapped
    EXPECT_EQ(ring.Peek(sizeof(int), slots, 4, 4), nullptr);
    EXPECT_EQ(*static_cast<int*>(ring.Pop(sizeof(int), slots, 4)), 3);
    EXPECT_EQ(*static_cast<int*>(ring.Pop(sizeof(int), slots, 4)), 4);
    EXPECT_EQ(ring.Pop(sizeof(int), slots, 4), nullptr);
    EXPECT_EQ(ring.Push(sizeof(int), slots, 0), nullptr);
}

TEST(RingIndex, DrainStopsWhenTheCallbackRefuses) {
    int slots[8];
    Snd::RingIndex ring;
    for (int i = 0; i < 5; ++i) *static_cast<int*>(ring.Push(sizeof(int), slots, 8)) = i;
    std::vector<int> seen;
    // It captures nothing, so it can be passed as a plain function pointer; the vector travels
    // through arg. Returning false leaves the current slot unread and ends the drain.
    auto takeThree = [](void* slot, void* arg) {
        auto* v = static_cast<std::vector<int>*>(arg);
        if (v->size() == 3) return false;
        v->push_back(*static_cast<int*>(slot));
        return true;
    };
    ring.Drain(sizeof(int), slots, 8, takeThree, &seen);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ring.Count(8), 2u);   // the refused slot stays
    // Without a callback the remaining slots are simply discarded.
    ring.Drain(sizeof(int), slots, 8, nullptr, nullptr);
    EXPECT_TRUE(ring.IsEmpty());
}

}  // namespace
