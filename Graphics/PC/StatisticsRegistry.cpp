/*
 * Finds or makes groups by name in one registry that is built on first use, and gives the
 * per-frame counters a short way in. Each group shares the registry's allocator and is allocated
 * singly, so its pointer stays valid when the table grows.
 */
#include "Graphics/PC/StatisticsRegistry.h"

#include <new>

#include "base/StackAllocator.h"

StatisticsGroup* StatisticsRegistry::ScratchGroup() {
    static StatisticsGroup s_group(nullptr);   // no allocator: every cell is the scratch cell
    return &s_group;
}

StatisticsRegistry::~StatisticsRegistry() {
    util::IAllocator* allocator = groups_.Allocator();
    groups_.ForEachValue([allocator](StatisticsGroup*& group) {
        if (group == nullptr) return;
        // The group was built by placement new, so its destructor is called by hand, freeing its
        // cells before its own memory.
        group->~StatisticsGroup();
        util::FreeWith(group, sizeof(StatisticsGroup), allocator);
    });
}

StatisticsGroup* StatisticsRegistry::GetGroup(const char* name) {
    StatisticsGroup** slot = groups_.Enter(name);
    if (slot == nullptr) return ScratchGroup();
    if (*slot == nullptr) {
        void* memory = util::AllocateWith(sizeof(StatisticsGroup), groups_.Allocator());
        if (memory == nullptr) return ScratchGroup();
        *slot = new (memory) StatisticsGroup(groups_.Allocator());
    }
    return *slot;
}

StatisticsRegistry& GetStatisticsRegistry() {
    static StatisticsRegistry s_registry(&util::GetStackAllocator());
    return s_registry;
}

int32_t* PerFrameCounter(const char* name) {
    static StatisticsGroup* const s_perFrame = GetStatisticsRegistry().GetGroup("perFrame");
    return s_perFrame->GetCounter(name);
}
