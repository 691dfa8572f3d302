// Render statistics: table growth, name folding, reset scope and the
// out-of-memory stand-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Graphics/PC/StatisticsRegistry.h"

namespace {

// Heap allocator with a byte budget; frees are counted so the tables give back what they take.
class BudgetAllocator : public util::IAllocator {
public:
    explicit BudgetAllocator(size_t budget) : budget_(budget) {}
    // Each test declares the heap before its registry, so the registry is destroyed first and has
    // returned its blocks by the time this check runs.
    ~BudgetAllocator() override { EXPECT_EQ(live_, 0u) << "the tables gave back every block"; }
    void Allocate(util::AllocRequest& r) override {
        // A refusal is a null pointer and changes neither the budget nor the live count.
        if (r.size > budget_) {
            r.pointer = nullptr;
            return;
        }
        // The budget only falls: Free does not give bytes back to it, and SetBudget is the way to
        // raise it again.
        budget_ -= r.size;
        r.pointer = std::calloc(1, r.size);
        ++live_;
    }
    void Free(util::AllocRequest& r) override {
        std::free(r.pointer);
        r.pointer = nullptr;
        --live_;
    }
    void SetBudget(size_t b) { budget_ = b; }

private:
    size_t budget_;
    size_t live_ = 0;
};

TEST(StatisticsRegistryTest, TablesGrowBeforeTheLookUpThatWouldMakeThemHalfFull) {
    BudgetAllocator heap(1 << 20);
    StatisticsRegistry registry(&heap);
    StatisticsGroup* g = registry.GetGroup("perFrame");
    EXPECT_EQ(registry.Capacity(), 8u);
    const char* names[] = {"a", "b", "c", "d", "e"};
    // The growth test uses the count before the look-up: the fourth name sees 3 x 2 = 6, below 8,
    // and goes in without growth.
    for (int i = 0; i < 4; ++i) g->GetCounter(names[i]);
    EXPECT_EQ(g->Capacity(), 8u);
    EXPECT_EQ(g->Count(), 4u);
    g->GetCounter("a");   // an entered name also triggers the growth: 4 x 2 >= 8
    EXPECT_EQ(g->Capacity(), 16u);
    g->GetCounter("e");
    g->GetCounter("b");   // 5 x 2 < 16
    EXPECT_EQ(g->Capacity(), 16u);
    EXPECT_EQ(g->Count(), 5u);
}

TEST(StatisticsRegistryTest, CellsKeepTheirAddressAcrossGrowthAndNamesFoldCase) {
    BudgetAllocator heap(1 << 20);
    StatisticsRegistry registry(&heap);
    StatisticsGroup* g = registry.GetGroup("perFrame");
    int32_t* draws = g->GetCounter("numDrawP");
    EXPECT_EQ(*draws, 0);
    *draws = 5;
    // With numDrawP these make twelve names, which takes the table from 8 to 16 and then to 32
    // slots. Callers hold on to cell pointers, so growth may move the entries but not the cells.
    static const char* const kMany[] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9", "n10"};
    for (const char* n : kMany) g->GetCounter(n);
    EXPECT_EQ(g->GetCounter("NUMDRAWP"), draws);
    EXPECT_EQ(*draws, 5);
    EXPECT_EQ(registry.GetGroup("PERFRAME"), g);
}

TEST(StatisticsRegistryTest, ResetClearsOnlyItsOwnGroup) {
    BudgetAllocator heap(1 << 20);
    StatisticsRegistry registry(&heap);
    int32_t* perFrame = registry.GetGroup("perFrame")->GetCounter("numVerts");
    int32_t* load = registry.GetGroup("load")->GetCounter("VertexShaders");
    *perFrame = 12;
    *load = 3;
    // Reset writes zero into the existing cells, so pointers taken earlier stay good.
    registry.GetGroup("perFrame")->Reset();
    EXPECT_EQ(*perFrame, 0);
    EXPECT_EQ(*load, 3);
}

TEST(StatisticsRegistryTest, WithoutMemoryLookUpsYieldScratchAndRetryLater) {
    BudgetAllocator heap(0);
    StatisticsRegistry registry(&heap);
    StatisticsGroup* g = registry.GetGroup("perFrame");
    ASSERT_NE(g, nullptr);
    // With nothing to allocate from, the caller still gets a usable group and cell, so counting
    // code needs no null test.
    EXPECT_EQ(g, StatisticsRegistry::ScratchGroup());
    int32_t* cell = g->GetCounter("numDrawP");
    ASSERT_NE(cell, nullptr);
    *cell += 1;   // harmless

    heap.SetBudget(1 << 20);
    // The failed look-up was not remembered as an answer: the same name now gets a real group,
    // whose counter starts at 0 without the increment made on the scratch cell.
    StatisticsGroup* real = registry.GetGroup("perFrame");
    EXPECT_NE(real, StatisticsRegistry::ScratchGroup());
    int32_t* counter = real->GetCounter("numDrawP");
    EXPECT_NE(counter, StatisticsGroup::ScratchCell());
    EXPECT_EQ(*counter, 0);

    // A cell that cannot be had leaves the name entered; the next call makes it.
    heap.SetBudget(0);
    EXPECT_EQ(real->GetCounter("numSetTex"), StatisticsGroup::ScratchCell());
    heap.SetBudget(1 << 20);
    EXPECT_NE(real->GetCounter("numSetTex"), StatisticsGroup::ScratchCell());
}

}  // namespace
