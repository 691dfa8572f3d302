// The world's region factories: factories link themselves into one list under their type name; the
// world reader picks one by prefix and hands it each region it reads. A factory
// records what it was given.
//
//   RedRegionFactory damage("damage");                 // listed until destroyed or cleared
//   RedRegionFactory* f = FindRegionFactory("damage_zone1");   // &damage
//   f->CreateRegion(record, "damage_zone1");
//   GetRecordedRegions();                              // every CreateRegion call, in order
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Source/world/RegionRecord.h"
#include "base/KtlList.h"

class RedRegionFactory {
public:
    explicit RedRegionFactory(const char* typeName);
    virtual ~RedRegionFactory() = default;
    RedRegionFactory(const RedRegionFactory&) = delete;
    RedRegionFactory& operator=(const RedRegionFactory&) = delete;

    const char* GetTypeName() const { return typeName_; }
    // Records the call; the world reader ignores the result.
    virtual void* CreateRegion(RegionRecord& record, const char* text);

private:
    char typeName_[64];
    KtlList<RedRegionFactory>::Node link_{this};   // unlinks itself when destroyed
};

// The first listed factory whose type name is a prefix of the text
// (case-sensitive), else the default factory (type name "").
RedRegionFactory* FindRegionFactory(const char* text);
RedRegionFactory& GetDefaultRegionFactory();
// Empties the factory list (unload).
void ClearRegionFactories();

struct RecordedRegion {
    RegionRecord record;
    std::string text;
    std::string factory;   // type name of the factory that got it
};
std::vector<RecordedRegion>& GetRecordedRegions();
