/*
 * Creates reflection regions from level records and keeps each in two places: the factory's own
 * list and the set of active reflections. Both refer to parts inside the region object, so
 * teardown leaves both before the memory goes. The single factory is made and deleted through the
 * installed hooks.
 */
#include "Source/world/RedReflectionRegionFactory.h"

#include <new>

#include "base/MemHeap.h"

namespace {

RedReflectionRegionFactory* s_factory = nullptr;

}  // namespace

RedReflectionRegionFactory::RedReflectionRegionFactory() : RedRegionFactory("reflection") {
    // Registered once however often a factory is made; the hook finds the current one through
    // s_factory.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&RedReflectionRegionFactory::DropRegionsIn);
    (void)s_hooked;
}

RedReflectionRegionFactory::~RedReflectionRegionFactory() {
    while (!regions_.IsEmpty()) {
        RedReflectionRegion* region = regions_.First()->object;
        regions_.Remove(&region->ownerLink);
        RemoveReflectionRegion(&region->reflection);
        delete region;
    }
}

RedRegion* RedReflectionRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    auto* region = new (std::nothrow) RedReflectionRegion;
    if (region == nullptr) return nullptr;
    region->reflection.region = region;
    ParseRegionParams(this, nameText, region);
    region->ConstructFromRecord(record);
    // Needs ConstructFromRecord to have run, since shape, matrix and size are taken from the
    // region.
    InitReflectionRegion(&region->reflection, region->GetShape(), region->GetMatrix(), region->GetSize());
    regions_.InsertTail(&region->ownerLink, region);
    AddReflectionRegion(&region->reflection);
    return region;
}

// Regions in the discarded span are unlinked, not deleted. When the factory itself lies in the
// span, its list goes too, so all its regions are dropped wherever they lie.
void RedReflectionRegionFactory::DropRegionsIn(const void* begin, const void* end) {
    RedReflectionRegionFactory* f = s_factory;
    if (f == nullptr) return;
    const bool all = LiesInSpan(f, begin, end);
    for (KtlList<RedReflectionRegion>::Iterator it(f->regions_); it.Get() != nullptr;) {
        RedReflectionRegion* r = it.Get();
        it.Next();
        if (!all && !LiesInSpan(r, begin, end)) continue;
        f->regions_.Remove(&r->ownerLink);
        RemoveReflectionRegion(&r->reflection);
        r->Unlink();
    }
    // Cleared without a delete, so the create hook makes a new factory next time.
    if (all) s_factory = nullptr;
}

void InstallReflectionRegionFactoryHooks() {
    ReflectionRegionFactoryHooks hooks;
    hooks.create = [] {
        if (s_factory == nullptr) s_factory = new RedReflectionRegionFactory;
    };
    hooks.destroy = [] {
        delete s_factory;
        s_factory = nullptr;
    };
    SetReflectionRegionFactoryHooks(hooks);
}

RedReflectionRegionFactory* GetReflectionRegionFactory() { return s_factory; }
