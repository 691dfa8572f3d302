// A named group of render statistics counters (StatisticsRegistry.h).
//
//   static int32_t* s_draws = GetStatisticsRegistry().GetGroup("perFrame")->GetCounter("numDrawP");
//   *s_draws += 1;
//   group->Reset();                       // every counter of the group back to 0
//
// A counter cell lives at a fixed address until exit; look it up once and
// keep the pointer. Main (render) thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/StatisticsTable.h"

class StatisticsGroup {
public:
    explicit StatisticsGroup(util::IAllocator* allocator) : counters_(allocator) {}
    ~StatisticsGroup();
    StatisticsGroup(const StatisticsGroup&) = delete;
    StatisticsGroup& operator=(const StatisticsGroup&) = delete;

    // The cell of that name, made with 0 on first use. Never null: without
    // memory (or for a null or empty name) it is a shared scratch cell that
    // counts nothing of use.
    int32_t* GetCounter(const char* name);
    void Reset();

    uint32_t Capacity() const { return counters_.Capacity(); }
    uint32_t Count() const { return counters_.Count(); }

    static int32_t* ScratchCell();

private:
    StatisticsTable<int32_t*> counters_;
};
