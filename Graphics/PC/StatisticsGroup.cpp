/*
 * Hands out counter cells by name, each allocated singly, so a cell keeps its address when the
 * table behind it grows and moves its slots.
 */
#include "Graphics/PC/StatisticsGroup.h"

// One cell for all groups; Reset does not touch it, as it is in no table.
int32_t* StatisticsGroup::ScratchCell() {
    static int32_t s_cell = 0;
    return &s_cell;
}

StatisticsGroup::~StatisticsGroup() {
    util::IAllocator* allocator = counters_.Allocator();
    counters_.ForEachValue([allocator](int32_t*& cell) { util::FreeWith(cell, sizeof(int32_t), allocator); });
}

int32_t* StatisticsGroup::GetCounter(const char* name) {
    int32_t** slot = counters_.Enter(name);
    if (slot == nullptr) return ScratchCell();
    if (*slot == nullptr) {
        auto* cell = static_cast<int32_t*>(util::AllocateWith(sizeof(int32_t), counters_.Allocator()));
        if (cell == nullptr) return ScratchCell();   // the name stays entered; a later call tries again
        *cell = 0;
        *slot = cell;
    }
    return *slot;
}

void StatisticsGroup::Reset() {
    counters_.ForEachValue([](int32_t*& cell) {
        if (cell != nullptr) *cell = 0;
    });
}
