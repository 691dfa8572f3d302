// The render statistics: named groups of named integer counters in one
// global registry. "perFrame" (draws, vertices, primitives, state changes,
// textures used) is reset by BeginFrame; "load" (programs created) never is.
//
//   StatisticsGroup* g = GetStatisticsRegistry().GetGroup("perFrame");
//   int32_t* n = g->GetCounter("numSetTex");   // keep both pointers in statics
//
// Memory comes from the global util::StackAllocator. Look-ups always yield a
// usable group and cell: when memory runs out a scratch group stands in (its
// cells count nothing of use) and a later look-up tries again. Main (render)
// thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/StatisticsGroup.h"

class StatisticsRegistry {
public:
    explicit StatisticsRegistry(util::IAllocator* allocator) : groups_(allocator) {}
    ~StatisticsRegistry();
    StatisticsRegistry(const StatisticsRegistry&) = delete;
    StatisticsRegistry& operator=(const StatisticsRegistry&) = delete;

    // The group of that name, made empty on first use; never null.
    StatisticsGroup* GetGroup(const char* name);

    uint32_t Capacity() const { return groups_.Capacity(); }
    uint32_t Count() const { return groups_.Count(); }

    static StatisticsGroup* ScratchGroup();

private:
    StatisticsTable<StatisticsGroup*> groups_;
};

StatisticsRegistry& GetStatisticsRegistry();

// The counter `name` of group "perFrame", looked up once per call site:
//   static int32_t* const s_numSetTex = PerFrameCounter("numSetTex");
int32_t* PerFrameCounter(const char* name);
