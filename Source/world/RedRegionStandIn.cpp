// Stand-in for the world's regions until they are built: a region is a name id in one list; it has no volume.
#include "Source/world/RedRegion.h"

namespace {
KtlList<RedRegion>& Regions() {
    static KtlList<RedRegion> s_regions;
    return s_regions;
}
}  // namespace

RedRegion::RedRegion(uint32_t id) : id_(id) { Regions().InsertTail(&link_); }

RedRegion* FindRegionById(uint32_t id) {
    if (id == 0) return nullptr;
    for (KtlList<RedRegion>::Iterator it(Regions()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetId() == id) return it.Get();
    return nullptr;
}
