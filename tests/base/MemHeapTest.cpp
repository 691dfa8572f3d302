/*
 * Tests heaps that are laid over caller-supplied address spans and addressed by slot index, with a
 * header in front of each block. The HeapTest cases build small heaps over private buffers, where
 * block sizes, splits, merges and addresses can be worked out by hand. The HeapLayout cases use
 * the process's own arena and fixed slots instead, so they select the earlier current heap again
 * and destroy the level heaps when done. Free-byte figures count headers as well as payload, so a
 * fresh or fully released heap reports its whole size as free.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "support/CapturedLog.h"
#include "base/MemHeap.h"

namespace {

// Heaps laid over private buffers; every heap made through the fixture is
// destroyed again so the standard slots stay as the process set them up.
class HeapTest : public ::testing::Test {
protected:
    // Heaps go before their buffers, so that no registered heap is ever left lying over released
    // memory.
    void TearDown() override {
        for (int index : heaps_) MemHeapDestroy(index);
        for (void* b : buffers_) std::free(b);
    }
    uint8_t* Buffer(size_t bytes) {
        // aligned_alloc wants a size that is a multiple of the alignment, so 48 becomes 64. The
        // heap itself still gets only the span asked for.
        void* b = std::aligned_alloc(64, (bytes + 63) & ~size_t(63));
        buffers_.push_back(b);
        return static_cast<uint8_t*>(b);
    }
    // Returns -1 when the heap cannot be made; the buffer is then still kept and released at
    // teardown.
    int Heap(uint32_t bytes, uint32_t alignment = 16, const char* name = "TestHeap") {
        uint8_t* b = Buffer(bytes);
        return Track(MemHeapCreate(b, b + bytes, alignment, name));
    }
    // For tests that make heaps in a loop, so the slots do not run out. The index must be one that
    // is still tracked, because erasing the end iterator is undefined.
    void Drop(int index) {
        MemHeapDestroy(index);
        heaps_.erase(std::find(heaps_.begin(), heaps_.end(), index));
    }
    // Also wrapped around creations that are expected to fail: should one succeed after all, its
    // slot is still given back at teardown.
    int Track(int index) {
        if (index >= 0) heaps_.push_back(index);
        return index;
    }
    // Works only while the heap's lowest block is free. The probe allocation stays live, so the
    // caller has to free it at base plus header size.
    static uint8_t* Base(int index) {
        // The lowest block: a whole-heap from-bottom allocation starts there.
        return static_cast<uint8_t*>(MemHeapTryAllocate(index, 1, false)) - MemHeapHeaderSize(index);
    }
    std::vector<int> heaps_;
    std::vector<void*> buffers_;
};

TEST_F(HeapTest, HeaderAndSmallestBlockFollowTheAlignment) {
    EXPECT_EQ(sizeof(MemBlockHeader), 12u);
    struct Case { uint32_t alignment; size_t request; uint32_t header; uint32_t block; };
    // The 12-byte header is rounded up to the alignment, and so is the payload. At alignment 16 a
    // request of 17 takes 16 + 32 = 48 bytes; at alignment 4 a request of 5 takes 12 + 8 = 20. A
    // request of 0 still gets one alignment unit of payload.
    const Case cases[] = {
        {16, 1, 16, 32}, {16, 0, 16, 32}, {16, 16, 16, 32}, {16, 17, 16, 48},
        {4, 1, 12, 16},  {4, 0, 12, 16},  {4, 4, 12, 16},   {4, 5, 12, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " request " << c.request);
        const int h = Heap(4096, c.alignment);
        ASSERT_GE(h, 0);
        EXPECT_EQ(MemHeapHeaderSize(h), c.header);
        const uint32_t before = MemHeapFreeBytes(h);
        EXPECT_EQ(before, MemHeapSize(h));
        void* p = MemHeapAllocate(h, c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        EXPECT_EQ(before - MemHeapFreeBytes(h), c.block);
        MemHeapFree(h, p);
        EXPECT_EQ(MemHeapFreeBytes(h), before);
        Drop(h);
    }
}

TEST_F(HeapTest, FreeBlockIsSplitOnlyWhenTheRestCanStandAlone) {
    // Alignment 16, header 16: a 40-byte request needs a 64-byte block. A rest
    // below header + alignment (32) stays with the allocation.
    struct Case { uint32_t span; uint32_t freeAfter; };
    // A span of 80 leaves 16 bytes, too few for a block, so they go with the allocation and
    // nothing is free. A span of 96 leaves exactly 32, the smallest rest that is split off.
    const Case cases[] = {{64, 0}, {64 + 16, 0}, {64 + 32, 32}, {64 + 48, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        const int h = Heap(c.span);
        ASSERT_EQ(MemHeapSize(h), c.span);
        void* p = MemHeapAllocate(h, 40);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(MemHeapFreeBytes(h), c.freeAfter);
        MemHeapFree(h, p);
        // The absorbed rest must come back too: in the 80-byte span, freeing returns 80 bytes, not
        // 64.
        EXPECT_EQ(MemHeapFreeBytes(h), c.span);
        Drop(h);
    }
    // Too small for the block at all.
    const int h = Heap(48);
    EXPECT_EQ(MemHeapAllocate(h, 40), nullptr);
}

TEST_F(HeapTest, FreedNeighboursCoalesceInEveryOrder) {
    // The orders cover the different merges: freeing the middle last joins both sides at once,
    // while freeing it first makes the outer ones join upwards and then downwards.
    const int orders[][3] = {{0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
    for (const auto& order : orders) {
        const int h = Heap(1024);
        void* blocks[3];
        // Each request of 100 takes a block of 128: 16 for the header, and 100 rounded up to 112.
        for (void*& b : blocks) ASSERT_NE(b = MemHeapAllocate(h, 100), nullptr);
        void* tail = MemHeapAllocate(h, 100);  // keeps the three away from the heap's free end
        ASSERT_NE(tail, nullptr);
        for (int i : order) MemHeapFree(h, blocks[i]);
        // One free block spanning all three: a request of their joint size fits at the first one.
        const uint32_t joint = 3 * 128 - MemHeapHeaderSize(h);
        // The joint request is 384 - 16 = 368 bytes and fills the gap exactly. Had any two
        // neighbours stayed apart, it would only fit beyond the tail block and the address would
        // differ.
        void* all = MemHeapAllocate(h, joint);
        EXPECT_EQ(all, blocks[0]);
        MemHeapFree(h, all);
        MemHeapFree(h, tail);
        EXPECT_EQ(MemHeapFreeBytes(h), MemHeapSize(h));
        // Only a single free block over the whole heap can serve this request, so it also proves
        // that the tail merged on both sides.
        EXPECT_EQ(MemHeapAllocate(h, MemHeapSize(h) - MemHeapHeaderSize(h)), blocks[0]);
        Drop(h);
    }
}

TEST_F(HeapTest, FromTopTakesTheHighestAddressFromBottomTheLowest) {
    const int h = Heap(4096);
    uint8_t* base = Base(h);
    // Gives back the probe made by Base, otherwise the bottom allocation below could not land on
    // the base.
    MemHeapFree(h, base + MemHeapHeaderSize(h));
    auto* top = static_cast<uint8_t*>(MemHeapAllocate(h, 100, true));
    auto* bottom = static_cast<uint8_t*>(MemHeapAllocate(h, 100, false));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // Payload minus header is the block's start, and its 128 bytes must end exactly at the heap's
    // end.
    EXPECT_EQ(top - 16 + 128, base + 4096);
    EXPECT_EQ(bottom - 16, base);
    // From the top with a gap below: the highest fitting block is taken.
    auto* second = static_cast<uint8_t*>(MemHeapAllocate(h, 100, true));
    // Both blocks take 128 bytes, so their payloads lie 128 apart when the blocks touch.
    EXPECT_EQ(second + 128, top);
}

TEST_F(HeapTest, CreateFailsWhenEverySlotIsInUse) {
    int made = 0;
    int last;
    while ((last = Heap(256)) >= 0) ++made;
    EXPECT_EQ(last, -1);
    // How many heaps fit depends on the slots the process already holds, so only a positive count
    // is required.
    EXPECT_GT(made, 0);
    // An unused slot has size 0, so a size above 0 in every slot shows that the table is really
    // full.
    for (int i = 0; i < kMemHeapSlotCount; ++i) EXPECT_GT(MemHeapSize(i), 0u) << "slot " << i;
    // A destroyed slot is handed out again.
    const int freed = heaps_.back();
    MemHeapDestroy(freed);
    heaps_.pop_back();
    // The slot just destroyed is the only free one, so the new heap must get that same index.
    EXPECT_EQ(Heap(256), freed);
}

TEST_F(HeapTest, CreateRejectsBadSpansAndAlignments) {
    uint8_t* b = Buffer(256);
    // Refused in turn are an alignment that is no power of two, an alignment of zero, an end
    // before the begin, and 20 bytes, less than the 32 of the smallest block at alignment 16.
    EXPECT_EQ(Track(MemHeapCreate(b, b + 256, 3, "x")), -1);
    EXPECT_EQ(Track(MemHeapCreate(b, b + 256, 0, "x")), -1);
    EXPECT_EQ(Track(MemHeapCreate(b + 256, b, 16, "x")), -1);
    EXPECT_EQ(Track(MemHeapCreate(b, b + 20, 16, "x")), -1);
}

TEST_F(HeapTest, FreeFindsTheOwningHeap) {
    const int a = Heap(1024);
    const int b = Heap(1024);
    void* p = MemHeapAllocate(b, 64);
    ASSERT_NE(p, nullptr);
    // Must leave the pointer alone when it belongs to another heap; the real free follows below.
    EXPECT_FALSE(MemHeapFreeIn(a, p));
    EXPECT_EQ(MemHeapOf(p), b);
    // The index passed to a free is only a starting point: the block goes back to the heap that
    // owns it, and the named heap stays unchanged.
    MemHeapFree(a, p);  // given the wrong heap
    EXPECT_EQ(MemHeapFreeBytes(b), MemHeapSize(b));
    EXPECT_EQ(MemHeapFreeBytes(a), MemHeapSize(a));
}

TEST_F(HeapTest, StrayAndRepeatedFreesLeaveTheHeapIntact) {
    CapturedLog log;
    const int h = Heap(1024);
    auto* p = static_cast<uint8_t*>(MemHeapAllocate(h, 64));
    auto* q = static_cast<uint8_t*>(MemHeapAllocate(h, 64));
    MemHeapFree(h, p);
    const uint32_t freeBytes = MemHeapFreeBytes(h);
    MemHeapFree(h, p);        // twice
    // This address lies inside q's 64-byte payload. It must neither free q nor disturb it, as the
    // proper free of q afterwards shows.
    MemHeapFree(h, q + 16);   // not the start of a block
    EXPECT_EQ(MemHeapFreeBytes(h), freeBytes);
    EXPECT_TRUE(log.Contains("not an allocated block"));
    MemHeapFree(h, q);
    EXPECT_EQ(MemHeapFreeBytes(h), MemHeapSize(h));
    // Valid indices run from 0 to kMemHeapSlotCount - 1; the values just outside on both sides are
    // refused.
    EXPECT_FALSE(MemHeapFreeIn(-1, q));
    EXPECT_FALSE(MemHeapFreeIn(kMemHeapSlotCount, q));
}

TEST_F(HeapTest, ExhaustedHeapFallsBackToThePlatformAndWarnsOnce) {
    CapturedLog log;
    const int h = Heap(256, 16, "Tiny");
    // The plain allocation just returns null; only the OrFallback variant turns to the platform.
    EXPECT_EQ(MemHeapAllocate(h, 1000), nullptr);
    void* p = MemHeapAllocateOrFallback(h, 1000);
    void* q = MemHeapAllocateOrFallback(h, 2000);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    // -1 means that no heap holds the pointer, which is how a later free can tell a platform block
    // from a heap block.
    EXPECT_EQ(MemHeapOf(p), -1);
    std::memset(p, 0xAB, 1000);
    // Two fallbacks but one message: the warning is given once for the heap, not once per request.
    EXPECT_EQ(log.Count(), 1u) << log.All();
    EXPECT_TRUE(log.Contains("Tiny"));
    // The platform's pointers go back to the platform (the sanitizer checks it).
    MemHeapFree(h, p);
    // Freed through a different heap than the one that was asked for it; for platform blocks the
    // index makes no difference.
    MemHeapFree(MemHeapGetCurrent(), q);
    EXPECT_EQ(MemHeapFreeBytes(h), MemHeapSize(h));
    // An invalid heap index falls back as well.
    void* r = MemHeapAllocateOrFallback(-5, 16);
    ASSERT_NE(r, nullptr);
    MemHeapFree(-5, r);
    // Requests the heap can meet come from it.
    void* s = MemHeapAllocateOrFallback(h, 16);
    EXPECT_EQ(MemHeapOf(s), h);
    MemHeapFree(h, s);
}

TEST_F(HeapTest, ConcurrentAllocationsKeepTheHeapConsistent) {
    const int h = Heap(1 << 20);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([h, t] {
            std::vector<void*> live;
            for (int i = 0; i < 4000; ++i) {
                // Sizes run from 16 to 215 and odd rounds allocate from the top, so both ends of
                // the heap are in use at once. With at most 21 live blocks of up to 240 bytes per
                // thread, about 20 KB in all, the 1 MB heap does not run out.
                if (void* p = MemHeapAllocate(h, 16 + (i * 7 + t) % 200, (i & 1) != 0)) live.push_back(p);
                if (live.size() > 20) {
                    MemHeapFree(h, live.front());
                    live.erase(live.begin());
                }
            }
            for (void* p : live) MemHeapFree(h, p);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(MemHeapFreeBytes(h), MemHeapSize(h));
    // The free count alone would not reveal fragments; a request for the whole heap succeeds only
    // if everything merged into one block.
    EXPECT_NE(MemHeapAllocate(h, MemHeapSize(h) - MemHeapHeaderSize(h)), nullptr);
}

// -2 is neither a slot nor the -1 used for failure, so it shows whether the hook ran at all.
int s_oomIndex = -2;
size_t s_oomSize = 0;
// The hook is a plain function pointer without user data, hence the file-level variables.
void RecordOutOfMemory(int index, size_t size) {
    s_oomIndex = index;
    s_oomSize = size;
}

TEST_F(HeapTest, OutOfMemoryHookHearsFailedAllocations) {
    const int h = Heap(256);
    MemHeapSetOutOfMemoryHook(&RecordOutOfMemory);
    EXPECT_EQ(MemHeapAllocate(h, 5000), nullptr);
    EXPECT_EQ(MemHeapTryAllocate(h, 7000, false), nullptr);  // no hook for the plain try
    // Removed before the checks, since the hook is shared by all heaps and would otherwise outlive
    // this test.
    MemHeapSetOutOfMemoryHook(nullptr);
    EXPECT_EQ(s_oomIndex, h);
    // Still the 5000 of the first request: the failed try for 7000 was not reported.
    EXPECT_EQ(s_oomSize, 5000u);
}

TEST_F(HeapTest, SelectKeepsTheCurrentHeapForInvalidIndices) {
    const int h = Heap(256);
    const int original = MemHeapGetCurrent();
    EXPECT_EQ(MemHeapSelect(h), original);
    // Returns the current heap, as a valid call does, but leaves it selected.
    EXPECT_EQ(MemHeapSelect(-1), h);
    EXPECT_EQ(MemHeapSelect(kMemHeapSlotCount), h);
    EXPECT_EQ(MemHeapGetCurrent(), h);
    // Switches back before teardown destroys h, which must not stay the current heap.
    EXPECT_EQ(MemHeapSelect(original), h);
}

TEST_F(HeapTest, BoundaryMovesBetweenNeighbours) {
    // One buffer for both heaps, so that the end of the low one is the begin of the high one.
    uint8_t* b = Buffer(2048);
    const int lo = Track(MemHeapCreate(b, b + 1024, 16, "Low"));
    const int hi = Track(MemHeapCreate(b + 1024, b + 2048, 16, "High"));
    ASSERT_GE(lo, 0);
    ASSERT_GE(hi, 0);

    // The low heap gives 256 bytes (rounded down from 260).
    ASSERT_TRUE(MemHeapMoveBoundary(lo, -260));
    // A negative amount shrinks the heap named in the call: 1024 - 256 = 768, and its upper
    // neighbour grows to 1280.
    EXPECT_EQ(MemHeapSize(lo), 768u);
    EXPECT_EQ(MemHeapSize(hi), 1280u);
    EXPECT_EQ(MemHeapFreeBytes(hi), 1280u);  // merged with the high heap's free block
    void* whole = MemHeapAllocate(hi, 1280 - 16);
    // The high heap now begins 256 bytes lower, at b + 768, and its first payload follows the
    // 16-byte header.
    EXPECT_EQ(whole, b + 768 + 16);
    // The giving span is in use now: refused, nothing changes.
    EXPECT_FALSE(MemHeapMoveBoundary(lo, 128));
    EXPECT_EQ(MemHeapSize(lo), 768u);
    MemHeapFree(hi, whole);

    // And takes 512 back.
    ASSERT_TRUE(MemHeapMoveBoundary(lo, 512));
    // 768 + 512 = 1280: a positive amount takes bytes from the bottom of the upper heap, which has
    // to be free there.
    EXPECT_EQ(MemHeapSize(lo), 1280u);
    EXPECT_EQ(MemHeapSize(hi), 768u);
    EXPECT_EQ(MemHeapFreeBytes(lo), 1280u);
    EXPECT_EQ(MemHeapAllocate(lo, 1280 - 16), b + 16);
    EXPECT_EQ(MemHeapAllocate(hi, 768 - 16), b + 1280 + 16);

    // Heaps that are not neighbours.
    const int other = Heap(1024);
    EXPECT_FALSE(MemHeapMoveBoundary(other, -64));
}

int s_poolsHookCalls = 0;
bool s_poolsHookShell = false;
int s_poolsHookCurrent = -1;
// Notes the current heap at the moment of the call, as the test wants to know what is selected
// while the hook runs.
void RecordPoolsHook(bool forShell) {
    ++s_poolsHookCalls;
    s_poolsHookShell = forShell;
    s_poolsHookCurrent = MemHeapGetCurrent();
}

TEST(HeapLayout, ArenaAndLevelHeapsHaveTheirSlotsNamesAndSizes) {
    MemHeapAllocate(MemHeapGetCurrent(), 1);  // the first allocation builds the arena
    ASSERT_TRUE(MemHeapTableExists());
    EXPECT_STREQ(MemHeapGetName(kHeapApplication), "Application");
    EXPECT_EQ(MemHeapSize(kHeapApplication), kMemApplicationHeapSize);
    EXPECT_STREQ(MemHeapGetName(kHeapGamespy), "Gamespy");
    EXPECT_EQ(MemHeapSize(kHeapGamespy), kMemGamespyHeapSize);
    EXPECT_STREQ(MemHeapGetName(kHeapDebug), "Debug");
    EXPECT_EQ(MemHeapSize(kHeapDebug), kMemDebugHeapSize);
    EXPECT_EQ(MemHeapGetDebugHeap(), kHeapDebug);

    // SetupLevelHeaps makes Runtime current and the test ends by destroying Runtime, so the
    // earlier choice is kept to be selected again.
    const int previous = MemHeapSelect(kHeapApplication);
    s_poolsHookCalls = 0;
    MemHeapSetLevelPoolsHook(&RecordPoolsHook);
    for (bool shell : {true, false}) {
        // The second round lays the level heaps anew over those of the first, without destroying
        // them in between.
        SetupLevelHeaps(shell);
        EXPECT_EQ(s_poolsHookShell, shell);
        // Runtime already exists and is selected when the hook is called, so pools made in the
        // hook come from it.
        EXPECT_EQ(s_poolsHookCurrent, kHeapRuntime);
        EXPECT_STREQ(MemHeapGetName(kHeapLua), "Lua");
        EXPECT_EQ(MemHeapSize(kHeapLua), kMemLuaHeapSize);
        EXPECT_STREQ(MemHeapGetName(kHeapArtist), "Artist");
        EXPECT_EQ(MemHeapSize(kHeapArtist), kMemArtistHeapSize);
        EXPECT_STREQ(MemHeapGetName(kHeapRuntime), "Runtime");
        EXPECT_EQ(MemHeapGetCurrent(), kHeapRuntime);
        EXPECT_EQ(MemHeapGetTempHeap(), kHeapTemp);
        EXPECT_STREQ(MemHeapGetName(kHeapTemp), "Temp");
        EXPECT_EQ(MemHeapSize(kHeapTemp), kMemTempBlockSize - kMemTempBlockReserve);
        const uint32_t runtimeSize = MemHeapSize(kHeapRuntime);
        // Temp is not added, because its block is carved out of Runtime and would count twice.
        const uint64_t arenaTotal = uint64_t(MemHeapSize(kHeapApplication)) + MemHeapSize(kHeapGamespy) +
                                    MemHeapSize(kHeapLua) + MemHeapSize(kHeapArtist) + runtimeSize;
        EXPECT_LE(arenaTotal, kMemArenaSize);
        EXPECT_GT(arenaTotal, kMemArenaSize - 1024);
        // The Temp block (and its header) sits at Runtime's top; giving it back frees it there.
        EXPECT_EQ(MemHeapFreeBytes(kHeapRuntime), runtimeSize - kMemTempBlockSize - 16);
        void* t = MemHeapAllocate(kHeapTemp, 1000);
        EXPECT_EQ(MemHeapOf(t), kHeapTemp);
        // The address lies in both spans, so the search for the owner has to prefer the inner
        // heap.
        MemHeapFree(kHeapRuntime, t);  // found in Temp although Runtime's span holds it
        EXPECT_EQ(MemHeapFreeBytes(kHeapTemp), MemHeapSize(kHeapTemp));
        ReleaseTempHeap();
        EXPECT_EQ(MemHeapGetTempHeap(), -1);
        EXPECT_EQ(MemHeapSize(kHeapTemp), 0u);
        EXPECT_EQ(MemHeapFreeBytes(kHeapRuntime), runtimeSize);
        // A script-sized Temp heap.
        EXPECT_EQ(SetupTempHeap(65536), kHeapTemp);
        EXPECT_EQ(MemHeapSize(kHeapTemp), 65536u - kMemTempBlockReserve);
        EXPECT_EQ(SetupTempHeap(100), -1);  // the old one is given back first
        // The failed request leaves no Temp block behind, neither the old one nor a new one.
        EXPECT_EQ(MemHeapFreeBytes(kHeapRuntime), runtimeSize);
    }
    EXPECT_EQ(s_poolsHookCalls, 2);
    MemHeapSetLevelPoolsHook(nullptr);
    for (int slot : {kHeapLua, kHeapArtist, kHeapRuntime}) MemHeapDestroy(slot);
    // Comes after the destruction, which would otherwise leave Runtime's dead slot as the current
    // heap.
    MemHeapSelect(previous);
}

// True when every byte of [p, p + n) is zero.
bool AllZero(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
}

TEST(HeapLayout, LevelHeapsLaidOverAnEarlierLevelsMemoryReadZero) {
    MemHeapAllocate(MemHeapGetCurrent(), 1);
    const int previous = MemHeapSelect(kHeapApplication);
    MemHeapSetLevelPoolsHook(nullptr);
    SetupLevelHeaps(false);
    // A level writes its heaps: Lua and Runtime from the bottom, Runtime's top, a Temp heap.
    constexpr size_t kBytes = 300000;
    struct Written {
        int heap;
        bool fromTop;
        void* at;
    } written[] = {{kHeapLua, false, nullptr}, {kHeapRuntime, false, nullptr}, {kHeapRuntime, true, nullptr}};
    for (Written& w : written) {
        w.at = MemHeapAllocate(w.heap, kBytes, w.fromTop);
        ASSERT_NE(w.at, nullptr);
        // Dirties the memory with a non-zero pattern, so zeroes read later can only come from
        // clearing.
        std::memset(w.at, 0xA5, kBytes);
    }
    void* temp = MemHeapAllocate(kHeapTemp, kBytes);
    ASSERT_NE(temp, nullptr);
    std::memset(temp, 0x5A, kBytes);
    // The next level's heaps over the same memory hand out the same blocks, zeroed.
    SetupLevelHeaps(false);
    for (const Written& w : written) {
        void* again = MemHeapAllocate(w.heap, kBytes, w.fromTop);
        // Equal addresses matter here: at another place the zero check might look at memory that
        // was never written. The requests are therefore repeated in the same order.
        EXPECT_EQ(again, w.at) << MemHeapGetName(w.heap) << (w.fromTop ? " top" : " bottom");
        EXPECT_TRUE(AllZero(again, kBytes)) << MemHeapGetName(w.heap) << (w.fromTop ? " top" : " bottom");
    }
    // A heap made over a block the level used and gave back reads zero too.
    uint8_t* block = static_cast<uint8_t*>(MemHeapAllocate(kHeapRuntime, kBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xC3, kBytes);
    MemHeapFree(kHeapRuntime, block);
    block = static_cast<uint8_t*>(MemHeapAllocate(kHeapRuntime, kBytes));
    // Lays a heap inside a live Runtime block. The zeroes are expected from creating the heap, not
    // from allocating the block again.
    const int over = MemHeapCreate(block, block + kBytes, 16, "Over");
    ASSERT_GE(over, 0);
    // 64 bytes less than the span leaves room for the header and still covers nearly all of the
    // block.
    void* inside = MemHeapAllocate(over, kBytes - 64);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(AllZero(inside, kBytes - 64));
    // The inner heap goes first, while the Runtime block beneath it still exists.
    MemHeapDestroy(over);
    ReleaseTempHeap();
    for (int slot : {kHeapLua, kHeapArtist, kHeapRuntime}) MemHeapDestroy(slot);
    MemHeapSelect(previous);
}

TEST(LiesInSpan, HoldsFromBeginUpToButNotIncludingEnd) {
    // The span sits one byte into the buffer, so the byte before it is there to point at.
    static char buffer[66];
    static char other;
    // The span is 64 bytes with one spare byte on each side, so b - 1 and e both point into the
    // buffer.
    const char* b = buffer + 1;
    const char* e = buffer + 65;
    struct Case {
        const char* what;
        const void* p;
        const void* begin;
        const void* end;
        bool in;
    };
    // The end is exclusive, so an empty span holds nothing, not even its own begin. Null is never
    // inside, even when the span starts at null and the address comparison alone would accept it.
    const Case cases[] = {
        {"begin", b, b, e, true},
        {"last byte", e - 1, b, e, true},
        {"end", e, b, e, false},
        {"one before begin", b - 1, b, e, false},
        {"another object", &other, b, e, false},
        {"null", nullptr, b, e, false},
        {"null in a span from null", nullptr, nullptr, e, false},
        {"empty span at the pointer", b, b, b, false},
        {"inverted span", b + 8, e, b, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LiesInSpan(c.p, c.begin, c.end), c.in) << c.what;
}

}  // namespace
