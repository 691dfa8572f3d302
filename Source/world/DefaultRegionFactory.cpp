// The default region factory and the plain regions it (and any factory
// keeping the base CreateRegion) makes: owned here, deleted at unload.
#include <new>

#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "base/MemHeap.h"

namespace {

// A plain region with its link in the list of plain regions.
struct PlainRegion : RedRegion {
    KtlList<PlainRegion>::Node plainLink{this};
};

KtlList<PlainRegion>& PlainRegions() {
    static KtlList<PlainRegion> regions;
    return regions;
}

// Regions in discarded level heaps are forgotten, not deleted.
void DropPlainRegionsIn(const void* begin, const void* end) {
    KtlList<PlainRegion>& regions = PlainRegions();
    for (KtlList<PlainRegion>::Iterator it(regions); it.Get() != nullptr;) {
        PlainRegion* r = it.Get();
        it.Next();
        if (LiesInSpan(r, begin, end)) {
            regions.Remove(&r->plainLink);
            r->Unlink();
        }
    }
}

void InstallDiscardHook() {
    static const bool installed = MemHeapAddLevelDiscardHook(&DropPlainRegionsIn);
    (void)installed;
}

}  // namespace

RedRegion* RedRegionFactory::CreateRegion(RegionRecord& record, const char*) {
    InstallDiscardHook();
    auto* region = new (std::nothrow) PlainRegion;
    if (region == nullptr) return nullptr;
    PlainRegions().InsertTail(&region->plainLink, region);
    region->ConstructFromRecord(record);
    return region;
}

RedRegionFactory& GetDefaultRegionFactory() {
    static RedRegionFactory factory;
    return factory;
}

void DeletePlainRegions() {
    KtlList<PlainRegion>& regions = PlainRegions();
    while (!regions.IsEmpty()) delete regions.First()->object;
}

uint32_t GetPlainRegionCount() { return PlainRegions().Count(); }
