/*
 * Exercises TreeGrid, a set of square cell levels over the x-z plane, each twice as fine as the
 * one above, whose cells keep their entries in chained blocks of 15 slots. Tests file Entry
 * objects through the Insert helper, run box, sphere, ray or corridor queries, and read the
 * visited ids from a Collect context that CollectCallback fills. The expected ids are either
 * written out or found by brute force with the predicates of PrimitiveRayTests.h. Blocks come from
 * one shared pool, which GridPtr releases when idle. The grid keeps pointers to its entries, so
 * they are made to outlive it or are removed first.
 */
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Source/collision/PrimitiveRayTests.h"
#include "Source/collision/TreeGrid.h"
#include "support/CapturedLog.h"
#include "base/MemoryPool.h"
#include "base/ScratchStack.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Entry : TreeGridObject {
    explicit Entry(int id_ = 0, uint32_t mask = 1) : TreeGridObject(mask), id(id_) {}
    int id;
    // The sphere as the test filed it. The grid's current one comes from GetBoundCenter and
    // GetBoundRadius and can differ after SetBoundCenter.
    Vector3 centre;
    float radius = 0.0f;
};

// Results add up when one Collect serves several queries, and some tests rely on that to compare a
// whole series at once.
struct Collect : TreeGridContext {
    std::vector<int> ids;
    int stopAfter = -1;                 // answer false once this many were seen
    float lowerDistanceTo = -1.0f;      // written into the walk distance when >= 0
    // Holds the distance as handed in, recorded before the callback lowers it.
    std::vector<float> distancesSeen;
    TreeGrid* removeFrom = nullptr;     // remove every entry handed over
};

bool CollectCallback(TreeGridObject* object, TreeGridContext* context, float* distance)
{
    auto* c = static_cast<Collect*>(context);
    auto* e = static_cast<Entry*>(object);
    c->ids.push_back(e->id);
    c->distancesSeen.push_back(*distance);
    // The default of -1 leaves the distance alone. Lowering it shortens a corridor walk without
    // ending it, unlike answering false.
    if (c->lowerDistanceTo >= 0.0f) *distance = c->lowerDistanceTo;
    if (c->removeFrom != nullptr) c->removeFrom->Remove(e);
    // The id is already stored, so stopAfter = 1 ends the walk at the first entry: 1 < 1 is false.
    return c->stopAfter < 0 || static_cast<int>(c->ids.size()) < c->stopAfter;
}

// As a level unload does: the block pool gives its memory back once no grid
// holds a block, so no block is left in a level heap that a later level
// load recreates.
void ReleaseIdleBlockPool()
{
    MemoryPool* pool = TreeGrid::GetBlockPool();
    // Blocks still held by another grid keep the pool alive; the last grid to go lets it release.
    if (pool->GetInUse() == 0) pool->Release();
}

struct GridDeleter {
    void operator()(TreeGrid* grid) const
    {
        // The grid has to go first, because it hands its blocks back on destruction and until then
        // they count as in use.
        delete grid;
        ReleaseIdleBlockPool();
    }
};
using GridPtr = std::unique_ptr<TreeGrid, GridDeleter>;

// The grid every collision manager builds for a world of +-1024.
GridPtr MakeWorldGrid()
{
    const Vector3 lo(-1024.0f, -200.0f, -1024.0f);
    const Vector3 hi(1024.0f, 200.0f, 1024.0f);
    // 2048 / 64 is 32, and the factor 0.999 makes the wanted cell size 31.968. Six halvings of the
    // area give 32, still above it, and a seventh would give 16. The y range does not affect the
    // cells.
    return GridPtr(new TreeGrid(2048.0f * 0.015625f * 0.999f, lo, hi));
}

// Columns run along x and rows along z. In the world grid the finest level starts after 1 + 4 + 16
// + 64 + 256 + 1024 = 1365 cells, so column 31, row 31 is 1365 + 64 * 31 + 31 = 3380.
int32_t FinestCell(const TreeGrid& g, int col, int row)
{
    const TreeGrid::Level& l = g.GetLevel(g.GetLevelCount() - 1);
    return l.firstCell + l.cellsPerSide * row + col;
}

bool Insert(TreeGrid& g, Entry& e, const Vector3& c, float r)
{
    // The entry's own copies are written before the call, so they hold the intended sphere even
    // when the grid refuses it.
    e.centre = c;
    e.radius = r;
    // The grid takes sizes, not radii, hence the diameter.
    return g.Insert(&e, c, 2.0f * r, 2.0f * r);
}

// Drops duplicates as well as ordering, so a size below that of the raw list reveals an entry
// reported twice.
std::set<int> Sorted(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

TEST(TreeGrid, WorldGridHasSevenLevelsAndSixtyFourFinestCells)
{
    auto g = MakeWorldGrid();
    EXPECT_EQ(g->GetLevelCount(), 7);
    EXPECT_EQ(g->GetFinestCellsPerSide(), 64);
    EXPECT_EQ(g->GetCellCount(), 1 + 4 + 16 + 64 + 256 + 1024 + 4096);
    EXPECT_FLOAT_EQ(g->GetFinestCellSize(), 31.968f);
    EXPECT_FLOAT_EQ(g->GetExtent(), 2048.0f);
    EXPECT_FLOAT_EQ(g->GetOrigin(), -1024.0f);
    int first = 0;
    for (int level = 0; level < 7; ++level) {
        const TreeGrid::Level& l = g->GetLevel(level);
        EXPECT_EQ(l.cellsPerSide, 1 << level);
        // Cells are numbered through from the coarsest level, so a level starts at the cell count
        // of those above it: level 2 at 1 + 4 = 5.
        EXPECT_EQ(l.firstCell, first);
        EXPECT_FLOAT_EQ(l.cellSide, 2048.0f / static_cast<float>(1 << level));
        first += l.cellsPerSide * l.cellsPerSide;
    }
}

TEST(TreeGrid, DegenerateExtentsStillMakeABoundedGrid)
{
    CapturedLog log;
    struct Case {
        float finest;
        Vector3 lo, hi;
    } cases[] = {
        {1.0f, {0, 0, 0}, {0, 0, 0}},               // no area
        {0.0f, {-10, 0, -10}, {10, 0, 10}},         // zero cell size
        {-5.0f, {-10, 0, -10}, {10, 0, 10}},        // negative cell size
        {kNaN, {-10, 0, -10}, {10, 0, 10}},
        {1.0f, {kNaN, 0, 0}, {kInf, 0, 5}},
        {100.0f, {-10, 0, -10}, {10, 0, 10}},       // cell larger than the area
    };
    for (const Case& c : cases) {
        // Declared before the grid so that it is destroyed after it; the grid still holds the
        // entry at the end of the pass.
        Entry e(1);
        TreeGrid g(c.finest, c.lo, c.hi);
        // Whatever the extents, there must be a second level, an upper bound on the levels and a
        // positive side length, and the entry must still be found.
        EXPECT_GE(g.GetLevelCount(), 2);
        EXPECT_LE(g.GetLevelCount(), TreeGrid::kMaxLevels);
        EXPECT_GT(g.GetExtent(), 0.0f);
        EXPECT_TRUE(Insert(g, e, {0, 0, 0}, 1.0f));
        Collect all;
        all.classMask = ~0u;
        EXPECT_TRUE(g.QuerySphere({0, 0, 0}, 2.0f, CollectCallback, &all));
        EXPECT_EQ(all.ids, std::vector<int>{1});
    }
    // These grids are plain locals without GridDeleter, so the idle pool is released by hand.
    ReleaseIdleBlockPool();
}

// An entry is filed by its low corner, centre minus half the size, on the finest level whose cells
// are not smaller than it. Size 1 at the origin gives (-0.5 + 1024) / 32 = 31.98, so column 31.
// What has no proper place, NaN included, goes to cell 0.
TEST(TreeGrid, InsertChoosesTheLevelJustLargerThanTheSize)
{
    auto g = MakeWorldGrid();
    struct Case {
        Vector3 centre;
        float size;
        int32_t cell;
    } cases[] = {
        // Finest level: low corner (-0.5, -0.5) lies in column 31, row 31.
        {{0, 0, 0}, 1.0f, FinestCell(*g, 31, 31)},
        {{-1000, 0, 1000}, 2.0f, FinestCell(*g, 0, 63)},
        // 40 is above the finest side (32): level 5, 64-unit cells; low corner (-20, -20).
        {{0, 0, 0}, 40.0f, g->GetLevel(5).firstCell + 32 * 15 + 15},
        // Larger than half the area: cell 0.
        {{0, 0, 0}, 1500.0f, 0},
        // Low corner outside, or exactly on the edge: cell 0.
        {{-1024.0f, 0, 0}, 1.0f, 0},
        {{-1023.5f, 0, 0}, 1.0f, 0},
        {{0, 0, 1024.5f}, 1.0f, 0},
        {{kNaN, 0, 0}, 1.0f, 0},
        {{0, 0, 0}, kNaN, 0},
    };
    for (const Case& c : cases) {
        Entry e(1);
        ASSERT_TRUE(g->Insert(&e, c.centre, c.size, c.size));
        EXPECT_EQ(e.GetCellIndex(), c.cell) << c.centre.x << "," << c.centre.z << " size " << c.size;
        // The entry lives for this pass only, while the grid lives on, so it has to leave first. A
        // cell index of -1 marks an entry outside.
        g->Remove(&e);
        EXPECT_EQ(e.GetCellIndex(), -1);
        EXPECT_FALSE(e.IsInGrid());
    }
}

TEST(TreeGrid, SixteenEntriesInOneCellMakeTwoBlocks)
{
    // The grid holds pointers to the entries, and a deque does not move its elements when it grows
    // at the end.
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    for (int i = 0; i < 16; ++i) entries.emplace_back(i);
    for (Entry& e : entries) ASSERT_TRUE(Insert(*g, e, {5.0f, 0, 5.0f}, 0.5f));
    const int32_t cell = entries[0].GetCellIndex();
    const TreeGridBlock* head = g->GetCellHead(cell);
    ASSERT_NE(head, nullptr);
    // A block is full at 15, and the new one goes to the front of the chain: the sixteenth entry
    // sits alone in the head with the full block behind it. Only the head may be partly filled,
    // which the removals below must preserve.
    EXPECT_EQ(head->count, 1);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->count, 15);
    EXPECT_EQ(head->next->next, nullptr);
    EXPECT_EQ(g->GetBlocksInUse(), 2u);

    // Removing the lone head entry frees the head block; the full block leads.
    const TreeGridBlock* full = head->next;
    // The last one inserted is the one in the head block.
    g->Remove(&entries[15]);
    EXPECT_EQ(g->GetCellHead(cell), full);
    EXPECT_EQ(g->GetBlocksInUse(), 1u);

    // Put it back, then remove an entry of the full (non-head) block: the
    // head's last entry takes its slot and knows it.
    ASSERT_TRUE(Insert(*g, entries[15], {5.0f, 0, 5.0f}, 0.5f));
    Entry& victim = entries[3];
    const TreeGridBlock* victimBlock = victim.GetBlock();
    const int32_t victimSlot = victim.GetSlot();
    // Without this the removal would not test the exchange between two blocks.
    ASSERT_NE(victimBlock, g->GetCellHead(cell));
    g->Remove(&victim);
    // The hole is filled from the head, and the entry that moved must learn its new block and slot
    // or its own later removal would clear the wrong place. The head is then empty and is given
    // back.
    EXPECT_EQ(entries[15].GetBlock(), victimBlock);
    EXPECT_EQ(entries[15].GetSlot(), victimSlot);
    EXPECT_EQ(g->GetCellHead(cell), full);
    EXPECT_EQ(g->GetCellEntryCount(cell), 15);
    EXPECT_EQ(g->GetBlocksInUse(), 1u);
}

TEST(TreeGrid, SphereAndMaskLiveInTheSlotWhileInTheGrid)
{
    Entry e(7, 0x2);
    auto g = MakeWorldGrid();
    ASSERT_TRUE(Insert(*g, e, {1, 2, 3}, 4.0f));
    // While the entry is filed, the setters write to the grid's slot, which is what the walks
    // read. The radius of 4 is left untouched.
    e.SetBoundCenter({10, 20, 30});
    e.SetClassMask(0x8);
    const TreeGridBlock* b = e.GetBlock();
    EXPECT_EQ(b->spheres[e.GetSlot()].x, 10.0f);
    EXPECT_EQ(b->classMasks[e.GetSlot()], 0x8u);
    EXPECT_EQ(e.GetBoundRadius(), 4.0f);
    // The cell does not change until the entry is moved.
    const int32_t cell = e.GetCellIndex();
    EXPECT_EQ(e.GetCellIndex(), cell);
    // Leaving the grid copies the slot back.
    g->Remove(&e);
    EXPECT_EQ(e.GetBoundCenter(), Vector3(10, 20, 30));
    EXPECT_EQ(e.GetClassMask(), 0x8u);
    EXPECT_EQ(e.GetBoundRadius(), 4.0f);
    // Move re-files it by the new sphere.
    ASSERT_TRUE(g->Move(&e, {500, 0, 500}, 1.0f, 1.0f));
    // Move was called here on an entry outside the grid and filed it just as Insert would.
    EXPECT_NE(e.GetCellIndex(), cell);
    EXPECT_TRUE(g->Move(&e, {-500, 0, -500}, 1.0f, 1.0f));
    EXPECT_EQ(e.GetBoundCenter(), Vector3(-500, 0, -500));
    // The second move emptied the cell at (500, 500), whose block must have been returned.
    EXPECT_EQ(g->GetBlocksInUse(), 1u);
}

// Cell 0 takes the entries that lie outside the area or are too large for a finer level. Each walk
// has to visit it, or those entries would be lost.
TEST(TreeGrid, EntriesOutsideTheAreaAreFoundByEveryWalk)
{
    Entry outside(1), big(2), far(3);
    auto g = MakeWorldGrid();
    ASSERT_TRUE(Insert(*g, outside, {-1030.0f, 0, 0}, 1.0f));   // low corner just outside
    // Diameter 1800 exceeds the 1024 cells of level 1, so it can only go to level 0.
    ASSERT_TRUE(Insert(*g, big, {0, 0, 0}, 900.0f));            // level 0
    ASSERT_TRUE(Insert(*g, far, {900, 0, 900}, 1.0f));
    EXPECT_EQ(outside.GetCellIndex(), 0);
    EXPECT_EQ(big.GetCellIndex(), 0);

    // A box wholly beyond the area's maximum still visits cells 0 to 4; the
    // shape test decides what is reported.
    Collect box;
    box.classMask = ~0u;
    EXPECT_TRUE(g->QueryBox({-1031, -1, -1}, {-1029, 1, 1}, CollectCallback, &box));
    // The box spans x from -1031 to -1029, just where the outside entry lies. The big one shares
    // its cell but ends at x = -900, so the shape test drops it.
    EXPECT_EQ(Sorted(box.ids), (std::set<int>{1}));

    Collect beyond;
    beyond.classMask = ~0u;
    EXPECT_TRUE(g->QueryBox({2000, -1, 2000}, {2100, 1, 2100}, CollectCallback, &beyond));
    EXPECT_TRUE(beyond.ids.empty());

    // An entry inside the area that reaches out over the far edge is found by
    // a box, sphere or ray lying wholly beyond that edge.
    Entry edge(4);
    ASSERT_TRUE(Insert(*g, edge, {1020.0f, 0, 300.0f}, 10.0f));
    ASSERT_NE(edge.GetCellIndex(), 0);
    Collect reach;
    reach.classMask = ~0u;
    EXPECT_TRUE(g->QueryBox({1026, -1, 295}, {1028, 1, 305}, CollectCallback, &reach));
    EXPECT_TRUE(g->QuerySphere({1027, 0, 300}, 1.0f, CollectCallback, &reach));
    EXPECT_TRUE(g->QueryRay({1027, 0, 290}, {1027, 0, 310}, CollectCallback, &reach));
    // One Collect served all three queries, so the id must appear once for each.
    EXPECT_EQ(reach.ids, (std::vector<int>{4, 4, 4}));
    // Declared after the grid, so it would be destroyed first and has to be taken out by hand.
    g->Remove(&edge);

    Collect corridor;   // no shape test: cell 0 comes along whatever the band
    EXPECT_TRUE(g->QueryCorridor(2.0f, {5000, 0, 5000}, {5100, 0, 5000}, CollectCallback, &corridor));
    EXPECT_EQ(Sorted(corridor.ids), (std::set<int>{1, 2}));
}

TEST(TreeGrid, CallbackAnsweringFalseEndsTheWalk)
{
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    for (int i = 0; i < 30; ++i) entries.emplace_back(i);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Insert(*g, entries[i], {float(i) * 3.0f, 0, 0}, 1.0f));
    Collect box;
    box.classMask = 1;
    box.stopAfter = 1;
    // False means that the callback ended the walk; a walk that runs to its end answers true even
    // when it found nothing.
    EXPECT_FALSE(g->QueryBox({-100, -10, -100}, {100, 10, 100}, CollectCallback, &box));
    EXPECT_EQ(box.ids.size(), 1u);

    for (int which = 0; which < 3; ++which) {
        Collect c;
        c.classMask = 1;
        c.stopAfter = 2;
        // Starts as true, so a pass in which no query ran would fail the check below.
        bool answer = true;
        if (which == 0) answer = g->QuerySphere({0, 0, 0}, 200.0f, CollectCallback, &c);
        if (which == 1) answer = g->QueryRay({-10, 0, 0}, {100, 0, 0}, CollectCallback, &c);
        if (which == 2) answer = g->QueryCorridor(4.0f, {-10, 0, 0}, {100, 0, 0}, CollectCallback, &c);
        EXPECT_FALSE(answer) << which;
        EXPECT_EQ(c.ids.size(), 2u) << which;
    }
}

// Removing an entry moves another one from the head block into its slot. A walk that read the
// blocks while they change could skip entries or report them twice, so both the raw count and the
// distinct count must be 40.
TEST(TreeGrid, CallbackMayRemoveEntriesOfTheCellBeingVisited)
{
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    for (int i = 0; i < 40; ++i) entries.emplace_back(i);
    for (Entry& e : entries) ASSERT_TRUE(Insert(*g, e, {5, 0, 5}, 0.5f));
    Collect c;
    c.classMask = 1;
    c.removeFrom = g.get();
    EXPECT_TRUE(g->QuerySphere({5, 0, 5}, 1.0f, CollectCallback, &c));
    EXPECT_EQ(c.ids.size(), 40u);
    EXPECT_EQ(Sorted(c.ids).size(), 40u);
    // The 40 entries took three blocks, 15 + 15 + 10, and all must be back.
    EXPECT_EQ(g->GetBlocksInUse(), 0u);
}

TEST(TreeGrid, InsertIsRefusedWhenNoBlockIsLeft)
{
    CapturedLog log;
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    // One block holds 15 entries of a single cell, so the fifteen inserts below use up the whole
    // allowance.
    g->SetBlockLimit(1);
    for (int i = 0; i < 17; ++i) entries.emplace_back(i, 0x10);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(Insert(*g, entries[i], {5, 0, 5}, 0.5f));
    // A second cell needs a second block; the sixteenth entry in the full cell too.
    EXPECT_FALSE(Insert(*g, entries[15], {5, 0, 5}, 0.5f));
    EXPECT_FALSE(Insert(*g, entries[16], {-300, 0, 300}, 0.5f));
    EXPECT_TRUE(log.Contains("no cell block left"));
    // A refused entry stays fully outside and keeps its sphere and mask in its own fields, so it
    // can be inserted again later.
    for (int i : {15, 16}) {
        EXPECT_FALSE(entries[i].IsInGrid());
        EXPECT_EQ(entries[i].GetCellIndex(), -1);
        EXPECT_EQ(entries[i].GetBoundCenter(), entries[i].centre);   // own copies hold the sphere
        EXPECT_EQ(entries[i].GetClassMask(), 0x10u);
    }
    // The refused entries are in no walk; removing them is harmless.
    Collect c;
    c.classMask = ~0u;
    // The radius of 2000 reaches over the whole area, so a refused entry left in some cell would
    // show up here.
    EXPECT_TRUE(g->QuerySphere({0, 0, 0}, 2000.0f, CollectCallback, &c));
    EXPECT_EQ(c.ids.size(), 15u);
    g->Remove(&entries[16]);
    // A freed slot makes room again.
    g->Remove(&entries[0]);
    // The slot freed by entry 0 lies in the existing block, so no second one is needed.
    EXPECT_TRUE(Insert(*g, entries[15], {5, 0, 5}, 0.5f));
    EXPECT_EQ(g->GetBlocksInUse(), 1u);
}

TEST(TreeGrid, CandidatesBeyondTheScratchStackSpillToTheHeap)
{
    // More entries in one cell than the whole scratch stack holds pointers.
    const int count = static_cast<int>(ScratchStack::kSize / sizeof(void*)) + 500;
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    for (int i = 0; i < count; ++i) entries.emplace_back(i);
    for (Entry& e : entries) ASSERT_TRUE(Insert(*g, e, {5, 0, 5}, 0.5f));
    EXPECT_EQ(g->GetCellEntryCount(entries[0].GetCellIndex()), count);

    // A walk must hand back the scratch memory it took, also when it spills to the heap.
    const uint32_t topBefore = ScratchStack::GetTop();
    Collect c;
    c.classMask = 1;
    EXPECT_TRUE(g->QueryBox({4, -1, 4}, {6, 1, 6}, CollectCallback, &c));
    EXPECT_EQ(static_cast<int>(Sorted(c.ids).size()), count);
    EXPECT_GE(g->GetSpillCount(), 1u);
    EXPECT_EQ(ScratchStack::GetTop(), topBefore);

    // A small cell spills too when the scratch stack is nearly used up.
    std::deque<Entry> few;
    auto small = MakeWorldGrid();
    for (int i = 0; i < 20; ++i) few.emplace_back(i);
    for (Entry& e : few) ASSERT_TRUE(Insert(*small, e, {5, 0, 5}, 0.5f));
    {
        ScratchMark mark;
        // Takes everything but 16 bytes, too little for pointers to the 20 entries.
        ASSERT_NE(ScratchStack::Allocate(ScratchStack::Available() - 16), nullptr);
        Collect d;
        d.classMask = 1;
        EXPECT_TRUE(small->QuerySphere({5, 0, 5}, 1.0f, CollectCallback, &d));
        EXPECT_EQ(d.ids.size(), 20u);
        // The count belongs to the grid: the spill of the first grid does not show here.
        EXPECT_EQ(small->GetSpillCount(), 1u);
    }
}

// Random but seeded world: each walk reports exactly the brute-force set.
class TreeGridRandom : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = MakeWorldGrid();
        // The fixed seed repeats the same world from run to run, so a failing query number can be
        // looked up again. Another standard library may draw different numbers, as the
        // distributions are not specified exactly.
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> pos(-1100.0f, 1100.0f);   // a few outside
        std::uniform_real_distribution<float> height(-50.0f, 50.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Spreads five class bits, 1 to 16, evenly over the entries.
        for (int i = 0; i < kCount; ++i) entries.emplace_back(i, 1u << (i % 5));
        for (Entry& e : entries) {
            // About one entry in fifty gets a radius from 100 to 700, so the coarse levels are
            // filled too; the others lie between 0.1 and 20.1.
            const float r = unit(rng) < 0.02f ? 100.0f + 600.0f * unit(rng) : 0.1f + 20.0f * unit(rng);
            ASSERT_TRUE(Insert(*grid, e, {pos(rng), height(rng), pos(rng)}, r));
        }
        // Shuffle some through moves and removals.
        for (int i = 0; i < kCount; i += 3) {
            Entry& e = entries[i];
            // The braces draw x, y and z in that order by language rule, which keeps the sequence
            // repeatable.
            e.centre = {pos(rng), height(rng), pos(rng)};
            ASSERT_TRUE(grid->Move(&e, e.centre, 2.0f * e.radius, 2.0f * e.radius));
        }
        // Takes out 429 entries, some of them moved just before, and leaves 2571 filed.
        for (int i = 1; i < kCount; i += 7) grid->Remove(&entries[i]);
        // Hands on the advanced state, so the queries continue the sequence and do not repeat the
        // draws that placed the entries.
        rng_ = rng;
    }

    // The reference answer: looks at each entry without using the cells, with the same conditions
    // a walk has to meet, namely filed, sharing a mask bit and passing the shape test.
    template <class Pred>
    std::set<int> Brute(uint32_t mask, Pred pred) const
    {
        std::set<int> ids;
        for (const Entry& e : entries)
            if (e.IsInGrid() && (e.GetClassMask() & mask) != 0 && pred(e)) ids.insert(e.id);
        return ids;
    }

    // Text for a failure message, listing the entries that should have been found with their
    // cells. It streams into a failed expectation, so passing queries do not pay for it.
    std::string Dump(const Vector3& lo, const Vector3& hi) const
    {
        std::string out = " box " + std::to_string(lo.x) + "," + std::to_string(lo.z) + " .. " + std::to_string(hi.x) + "," + std::to_string(hi.z);
        for (const Entry& e : entries)
            if (e.IsInGrid() && SphereTouchesBox(e.GetBoundCenter(), lo, e.GetBoundRadius(), hi))
                out += "\n id " + std::to_string(e.id) + " c " + std::to_string(e.GetBoundCenter().x) + "," +
                       std::to_string(e.GetBoundCenter().z) + " r " + std::to_string(e.GetBoundRadius()) + " own r " + std::to_string(e.radius) + " cell " +
                       std::to_string(e.GetCellIndex());
        return out;
    }
    static constexpr int kCount = 3000;
    // Members are destroyed in reverse order of declaration, so swapping these two would let the
    // grid write into dead entries.
    std::deque<Entry> entries;   // outlives the grid
    GridPtr grid;
    std::mt19937 rng_;
};

TEST_F(TreeGridRandom, BoxSphereAndRayWalksMatchBruteForce)
{
    std::uniform_real_distribution<float> pos(-1200.0f, 1200.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int q = 0; q < 200; ++q) {
        // Runs through 1 to 31, each non-empty combination of the five class bits, and starts over
        // at query 31.
        const uint32_t mask = 1u + static_cast<uint32_t>(q % 31);
        const Vector3 a(pos(rng_), -30.0f, pos(rng_));
        const Vector3 half(1.0f + 80.0f * unit(rng_), 60.0f * unit(rng_), 1.0f + 80.0f * unit(rng_));
        const Vector3 lo = a - half, hi = a + half;

        Collect box;
        box.classMask = mask;
        ASSERT_TRUE(grid->QueryBox(lo, hi, CollectCallback, &box));
        // Comparing sets would hide a duplicate, and an entry reaching over several cells must
        // still be reported once, so the raw count is checked separately.
        EXPECT_EQ(box.ids.size(), Sorted(box.ids).size()) << "box reports an entry twice";
        EXPECT_EQ(Sorted(box.ids), Brute(mask, [&](const Entry& e) {
                      return SphereTouchesBox(e.GetBoundCenter(), lo, e.GetBoundRadius(), hi);
                  })) << "box " << q << Dump(lo, hi);

        // Now and then a radius larger than the side of the area, so the walk covers cells far
        // from the centre.
        const float r = q % 17 == 0 ? 3000.0f : 1.0f + 120.0f * unit(rng_);
        Collect sphere;
        sphere.classMask = mask;
        ASSERT_TRUE(grid->QuerySphere(a, r, CollectCallback, &sphere));
        EXPECT_EQ(sphere.ids.size(), Sorted(sphere.ids).size());
        EXPECT_EQ(Sorted(sphere.ids), Brute(mask, [&](const Entry& e) {
                      return SpheresOverlap(e.GetBoundCenter(), a, e.GetBoundRadius(), r);
                  })) << "sphere " << q;

        // Every thirteenth ray has no length. Its direction then stays the zero vector, which
        // avoids dividing by zero, and it should find the spheres it starts in.
        const Vector3 b = q % 13 == 0 ? a : Vector3(pos(rng_), 20.0f, pos(rng_));
        const Vector3 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const Vector3 dir = len > 0.0f ? d / len : Vector3();
        Collect ray;
        ray.classMask = mask;
        ASSERT_TRUE(grid->QueryRay(a, b, CollectCallback, &ray));
        EXPECT_EQ(ray.ids.size(), Sorted(ray.ids).size());
        EXPECT_EQ(Sorted(ray.ids), Brute(mask, [&](const Entry& e) {
                      return SegmentTouchesSphere(e.GetBoundCenter(), a, e.GetBoundRadius(), dir, len);
                  })) << "ray " << q;
    }
}

// A one-sided check: corridor walks do no shape test and may report more than the band holds, but
// they may not miss an entry whose centre is inside it.
TEST_F(TreeGridRandom, CorridorFindsEveryEntryInsideTheBand)
{
    std::uniform_real_distribution<float> pos(-1000.0f, 1000.0f);
    for (int q = 0; q < 100; ++q) {
        const Vector3 a(pos(rng_), 0, pos(rng_));
        const Vector3 b = q % 10 == 0 ? a : Vector3(pos(rng_), 0, pos(rng_));
        // Gives the widths 2, 17, 32, 47 and 62, from much narrower than a finest cell to almost
        // two of them.
        const float width = 2.0f + static_cast<float>(q % 5) * 15.0f;
        Collect c;
        ASSERT_TRUE(grid->QueryCorridor(width, a, b, CollectCallback, &c));
        EXPECT_EQ(c.ids.size(), Sorted(c.ids).size()) << "corridor reports an entry twice";
        const std::set<int> found = Sorted(c.ids);
        // Every entry whose centre lies within the band around the segment.
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        for (const Entry& e : entries) {
            if (!e.IsInGrid()) continue;
            const Vector3 p = e.GetBoundCenter();
            float t = 0.0f;
            // Parameter of the segment point nearest to the entry, clamped to the ends. With no
            // length t stays 0 and the nearest point is a.
            if (len > 0.0f) t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (len * len), 0.0f, 1.0f);
            const float qx = a.x + dx * t - p.x, qz = a.z + dz * t - p.z;
            // The width is the full one, so the squared half width is compared: width 62 reaches
            // 31 to either side.
            if (qx * qx + qz * qz < width * width * 0.25f) {
                EXPECT_TRUE(found.count(e.id)) << "corridor " << q << " misses entry " << e.id;
            }
        }
        // The band prunes: far fewer than all entries for narrow corridors.
        if (width < 10.0f) {
            EXPECT_LT(found.size(), entries.size() / 4) << q;
        }
        // The walk distance starts at the band line's length.
        ASSERT_FALSE(c.distancesSeen.empty());
        // The walked line is longer than the segment by one width in total: a 300 long segment
        // with width 17 starts at 317.
        for (float seen : c.distancesSeen) EXPECT_NEAR(seen, len + width, 0.01f);
    }
}

TEST(TreeGrid, CorridorStopsWhereTheCallbackLowersTheDistance)
{
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    for (int i = 0; i < 100; ++i) entries.emplace_back(i);
    // A row along x from -900 to 585 in steps of 15, so distance along the corridor can be read
    // from the entry's position.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Insert(*g, entries[i], {-900.0f + 15.0f * float(i), 0, 3}, 0.5f));
    Collect all;
    EXPECT_TRUE(g->QueryCorridor(2.0f, {-905, 0, 3}, {700, 0, 3}, CollectCallback, &all));
    EXPECT_EQ(Sorted(all.ids).size(), 100u);

    Collect near;
    near.lowerDistanceTo = 100.0f;
    // The callback goes on answering true, so the query does too; the lowered distance alone keeps
    // the walk from going further.
    EXPECT_TRUE(g->QueryCorridor(2.0f, {-905, 0, 3}, {700, 0, 3}, CollectCallback, &near));
    // Entries past 100 units plus a coarse cell or so are never visited.
    for (int id : near.ids) EXPECT_LT(entries[id].centre.x, -905.0f + 100.0f + 2.0f * 256.0f) << id;
    // Entries beyond x = -293 are out of reach, so part of the row has to be missing.
    EXPECT_LT(near.ids.size(), 100u);
}

TEST(TreeGrid, WalksEndWhateverTheInputs)
{
    std::deque<Entry> entries;
    auto g = MakeWorldGrid();
    for (int i = 0; i < 50; ++i) entries.emplace_back(i);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(Insert(*g, entries[i], {float(i) * 20.0f - 500.0f, 0, 0}, 2.0f));
    // Used below as corners, centres, radii, widths and entry sizes. The checks ask that each
    // query returns and answers true; the ids found are not compared.
    const float odd[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f};
    for (float v : odd) {
        const Vector3 p(v, v, v);
        Collect c;
        c.classMask = ~0u;
        EXPECT_TRUE(g->QueryBox(p, Vector3(0, 0, 0), CollectCallback, &c));
        EXPECT_TRUE(g->QueryBox(Vector3(0, 0, 0), p, CollectCallback, &c));
        EXPECT_TRUE(g->QuerySphere(Vector3(0, 0, 0), v, CollectCallback, &c));
        EXPECT_TRUE(g->QuerySphere(p, 10.0f, CollectCallback, &c));
        EXPECT_TRUE(g->QueryRay(p, Vector3(0, 0, 0), CollectCallback, &c));
        EXPECT_TRUE(g->QueryRay(Vector3(0, 0, 0), Vector3(0, 0, 0), CollectCallback, &c));
        EXPECT_TRUE(g->QueryCorridor(v, Vector3(0, 0, 0), Vector3(100, 0, 0), CollectCallback, &c));
        EXPECT_TRUE(g->QueryCorridor(5.0f, p, Vector3(100, 0, 0), CollectCallback, &c));
        // A finite corridor nearly three million units long, which must end although almost all of
        // it lies outside the area.
        EXPECT_TRUE(g->QueryCorridor(5.0f, Vector3(-1e6f, 0, -1e6f), Vector3(1e6f, 0, 1e6f), CollectCallback, &c));
        Collect nan;
        nan.lowerDistanceTo = v;   // a callback writing nonsense into the distance
        EXPECT_TRUE(g->QueryCorridor(5.0f, Vector3(-600, 0, 0), Vector3(600, 0, 0), CollectCallback, &nan));
        Entry e(99);
        // Even a NaN or infinite sphere is accepted, so entries with broken positions are still
        // filed and can be removed again.
        EXPECT_TRUE(g->Insert(&e, p, v, v));
        g->Remove(&e);
    }
    // A huge radius finds everything; a zero-length ray finds what it starts in.
    Collect all;
    all.classMask = ~0u;
    EXPECT_TRUE(g->QuerySphere({0, 0, 0}, 1e30f, CollectCallback, &all));
    EXPECT_EQ(all.ids.size(), 50u);
    Collect point;
    point.classMask = ~0u;
    EXPECT_TRUE(g->QueryRay({-500, 0, 0}, {-500, 0, 0}, CollectCallback, &point));
    // Entry 0 sits at x = -500 with radius 2, and its neighbour at -480 does not reach the point.
    EXPECT_EQ(point.ids, std::vector<int>{0});
}

// Box walks at the places a cell walk can go wrong: entries of every level on
// cell edges and corners, outside the area and on its edge; boxes on cell
// edges, of zero size, beyond the area, straddling its edge and not finite.
// Levels are emptied and filled again between rounds.
TEST(TreeGrid, BoxWalksOnCellEdgesAndOutsideTheAreaMatchBruteForce)
{
    auto g = MakeWorldGrid();
    std::deque<Entry> entries;
    // Radii that land on the finest level down to cell 0; centres on finest
    // cell edges (multiples of 32 from the origin) and beside them.
    const float radii[] = {0.5f, 20.0f, 50.0f, 100.0f, 200.0f, 400.0f, 800.0f};
    const float coords[] = {-1024.0f, -992.0f, -32.0f, 0.0f, 0.25f, 31.75f, 32.0f, 992.0f, 1024.0f, 1100.0f};
    int id = 0;
    // Diameters of 1, 40, 100, 200, 400, 800 and 1600 fit cells of 32, 64, 128, 256, 512, 1024 and
    // 2048, one radius per level. With 10 x and 4 z positions that makes 280 entries.
    for (float r : radii)
        for (float x : coords)
            for (float z : {-32.0f, 0.0f, 32.0f, 1024.0f}) {
                entries.emplace_back(id++);
                ASSERT_TRUE(Insert(*g, entries.back(), {x, 0.0f, z}, r));
            }
    // Finds the level of an entry by going from the finest one up to the first whose cells start
    // at or below its index. This makes sure that the table really fills all seven levels before
    // the walks are judged.
    std::set<int> levels;
    for (const Entry& e : entries)
        for (int l = g->GetLevelCount() - 1; l >= 0; --l)
            if (e.GetCellIndex() >= g->GetLevel(l).firstCell) {
                levels.insert(l);
                break;
            }
    EXPECT_EQ(levels.size(), 7u) << "every level holds entries";

    struct Box {
        const char* what;
        Vector3 lo, hi;
    } boxes[] = {
        {"a point on a cell corner", {0, 0, 0}, {0, 0, 0}},
        {"a point on a finest cell edge", {32, 0, 5}, {32, 0, 5}},
        {"a point in a cell", {10, 0, 10}, {10, 0, 10}},
        {"edges on finest cell edges", {32, -1, -64}, {64, 1, -32}},
        {"a line along a cell edge", {32, -1, -100}, {32, 1, 100}},
        {"just inside a cell's high edge", {31.99f, 0, 0}, {31.99f, 0, 0}},
        {"on the area's low corner", {-1024, 0, -1024}, {-1024, 0, -1024}},
        {"on the area's high corner", {1024, 0, 1024}, {1024, 0, 1024}},
        {"straddling the far edge", {1000, -1, 1000}, {1050, 1, 1050}},
        {"beyond the far edge", {1090, -1, -50}, {1110, 1, 50}},
        {"below the origin", {-1300, -1, -1300}, {-1100, 1, -1100}},
        {"far beyond everything", {1e30f, -1, 1e30f}, {1e30f, 1, 1e30f}},
        {"everything", {-kInf, -kInf, -kInf}, {kInf, kInf, kInf}},
        {"huge", {-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}},
        {"inverted", {64, 1, 64}, {32, -1, 32}},
        {"NaN low corner", {kNaN, 0, 0}, {10, 0, 10}},
        {"NaN high corner", {0, 0, 0}, {10, 0, kNaN}},
        {"infinite low corner only", {-kInf, -1, -kInf}, {0, 1, 0}},
    };
    // Captures by reference, so each round compares against the entries as they are filed at that
    // moment.
    auto check = [&](const char* round) {
        for (const Box& b : boxes) {
            Collect c;
            c.classMask = ~0u;
            ASSERT_TRUE(g->QueryBox(b.lo, b.hi, CollectCallback, &c));
            EXPECT_EQ(c.ids.size(), Sorted(c.ids).size()) << round << ": " << b.what << " reports an entry twice";
            // Decided here rather than left to SphereTouchesBox, whose answer for a NaN corner
            // would depend on how its comparisons are written.
            bool nan = false;
            for (float v : {b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y, b.hi.z}) nan = nan || std::isnan(v);
            std::set<int> expected;   // a NaN corner touches nothing
            for (const Entry& e : entries)
                if (!nan && e.IsInGrid() && SphereTouchesBox(e.GetBoundCenter(), b.lo, e.GetBoundRadius(), b.hi))
                    expected.insert(e.id);
            EXPECT_EQ(Sorted(c.ids), expected) << round << ": " << b.what;
        }
    };
    check("all levels");
    // Empty the finest level and cell 0, then fill the finest level again through moves.
    std::vector<Entry*> moved;
    // Cell 0 holds the oversized entries and those outside the area. Only the ones of radius 0.5
    // are kept for the refill; the others stay out for good.
    for (Entry& e : entries)
        if (e.radius == 0.5f || e.GetCellIndex() == 0) {
            g->Remove(&e);
            if (e.radius == 0.5f) moved.push_back(&e);
        }
    check("finest level and cell 0 empty");
    for (Entry* e : moved) {
        // Half a finest cell, so entries that lay on cell edges now lie in the middle of a cell.
        e->centre.x += 16.0f;
        ASSERT_TRUE(g->Move(e, e->centre, 1.0f, 1.0f));
    }
    check("finest level filled again");
    // A callback that empties the levels while the walk runs sees each entry once.
    Collect removing;
    removing.classMask = ~0u;
    removing.removeFrom = g.get();
    ASSERT_TRUE(g->QueryBox({-kInf, -kInf, -kInf}, {kInf, kInf, kInf}, CollectCallback, &removing));
    // The walk empties the grid as it goes; an entry shifted into a freed slot must not be
    // reported a second time.
    EXPECT_EQ(removing.ids.size(), Sorted(removing.ids).size());
    for (const Entry& e : entries) EXPECT_FALSE(e.IsInGrid()) << e.id;
    // With nothing filed each box must find nothing, which would reveal a level still treated as
    // occupied.
    check("empty");
}

TEST(TreeGrid, WalkOrderDoesNotDependOnAddresses)
{
    // The same inserts into entries laid out in opposite memory orders.
    auto run = [](bool reversed) {
        std::vector<std::unique_ptr<Entry>> owned(60);
        auto g = MakeWorldGrid();
        for (int k = 0; k < 60; ++k) {
            // Only the order of allocation is reversed. Ids stay tied to their index, and the
            // inserts below run in the same order both times.
            const int i = reversed ? 59 - k : k;
            owned[i] = std::make_unique<Entry>(i);
        }
        for (int i = 0; i < 60; ++i)
            EXPECT_TRUE(Insert(*g, *owned[i], {float(i % 7) * 3.0f, 0, float(i % 5) * 40.0f}, 1.0f + float(i % 3)));
        // The removals shift entries between slots, so the order after such exchanges is compared
        // too.
        for (int i = 0; i < 60; i += 4) g->Remove(owned[i].get());
        Collect c;
        c.classMask = ~0u;
        g->QueryBox({-10, -10, -10}, {200, 10, 200}, CollectCallback, &c);
        g->QueryCorridor(10.0f, {0, 0, 0}, {0, 0, 200}, CollectCallback, &c);
        return c.ids;
    };
    // Compares the lists themselves, so the order of the visits counts and not just which ids were
    // found.
    EXPECT_EQ(run(false), run(true));
}

TEST(TreeGrid, DestroyingTheGridLeavesEntriesOutside)
{
    Entry e(1, 0x4);
    {
        auto g = MakeWorldGrid();
        ASSERT_TRUE(Insert(*g, e, {3, 4, 5}, 6.0f));
        // Changes the slot in the grid. Finding (7, 8, 9) after the scope ends, and not the
        // inserted (3, 4, 5), shows that the grid copies its slots back into the entries on
        // destruction.
        e.SetBoundCenter({7, 8, 9});
    }
    EXPECT_FALSE(e.IsInGrid());
    EXPECT_EQ(e.GetCellIndex(), -1);
    EXPECT_EQ(e.GetBoundCenter(), Vector3(7, 8, 9));
    EXPECT_EQ(e.GetBoundRadius(), 6.0f);
    EXPECT_EQ(e.GetClassMask(), 0x4u);
}

}  // namespace
