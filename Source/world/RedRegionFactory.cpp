// Stand-in for the world's region factories until the world subsystem is built.
#include "Source/world/RedRegionFactory.h"

#include <cstring>

#include "base/KtlString.h"

namespace {
KtlList<RedRegionFactory>& Factories() {
    static KtlList<RedRegionFactory> factories;
    return factories;
}
}  // namespace

RedRegionFactory::RedRegionFactory(const char* typeName) {
    StringCopy(typeName_, typeName, sizeof typeName_);
    if (typeName_[0] != 0) Factories().InsertTail(&link_);   // the default factory is not listed
}

void* RedRegionFactory::CreateRegion(RegionRecord& record, const char* text) {
    GetRecordedRegions().push_back({record, text != nullptr ? text : "", typeName_});
    return nullptr;
}

RedRegionFactory* FindRegionFactory(const char* text) {
    if (text != nullptr)
        for (KtlList<RedRegionFactory>::Iterator it(Factories()); it.Get() != nullptr; it.Next())
            if (std::strncmp(text, it.Get()->GetTypeName(), std::strlen(it.Get()->GetTypeName())) == 0) return it.Get();
    return &GetDefaultRegionFactory();
}

RedRegionFactory& GetDefaultRegionFactory() {
    static RedRegionFactory factory("");
    return factory;
}

void ClearRegionFactories() {
    KtlList<RedRegionFactory>& factories = Factories();
    while (!factories.IsEmpty()) factories.Remove(factories.First());
}

std::vector<RecordedRegion>& GetRecordedRegions() {
    static std::vector<RecordedRegion> regions;
    return regions;
}
