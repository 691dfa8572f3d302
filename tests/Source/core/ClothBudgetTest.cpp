// The mission's cloth budget from the free bytes of the "Runtime" heap.
#include <gtest/gtest.h>

#include "Source/core/ClothBudget.h"

namespace {

TEST(ClothBudget, BudgetsFromFreeBytes) {
    struct Case {
        int64_t freeBytes;
        bool on;
        uint32_t first, second;
    } const cases[] = {
        {0, false, 0, 0},
        {0x20800 + 0x8000, false, 0, 0},            // exactly the floor: off
        {0x20800 + 0x8001, true, 0x8001, 0x8001},
        {0x20800 + 0x30000, true, 0x20000, 0x28000},   // half of what is past the first budget
        {0x20800 + 0x30001, true, 0x20000, 0x28000},   // the halving rounds toward zero
        {int64_t(1) << 32, true, 0x20000, 0x40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        uint32_t first = 7, second = 7;
        EXPECT_EQ(ComputeClothBudget(c.freeBytes, &first, &second), c.on);
        if (!c.on) continue;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

}  // namespace
