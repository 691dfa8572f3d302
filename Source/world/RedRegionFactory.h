// The world's region factories: factories link themselves into one list under their type name; the
// world reader picks one by prefix and hands it each region it reads. A factory
// records what it was given.
//
//   RedRegionFactory damage("damage");                 // listed until destroyed or cleared
//   RedRegionFactory* f = FindRegionFactory("damage_zone1");   // &damage
//   f->CreateRegion(desc, "damage_zone1");
//   GetRecordedRegions();                              // every CreateRegion call, in order
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/KtlList.h"
#include "platform/D3DXMath.h"

struct RegionDesc {
    Matrix4 placement;
    Vector3 size;
    float sizeLength = 0.0f;   // length of the size vector
    uint32_t nameId = 0;
    uint32_t typeId = 0;
};

class RedRegionFactory {
public:
    explicit RedRegionFactory(const char* typeName);
    virtual ~RedRegionFactory() = default;
    RedRegionFactory(const RedRegionFactory&) = delete;
    RedRegionFactory& operator=(const RedRegionFactory&) = delete;

    const char* GetTypeName() const { return typeName_; }
    // Records the call; the world reader ignores the result.
    virtual void* CreateRegion(const RegionDesc& desc, const char* text);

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
    RegionDesc desc;
    std::string text;
    std::string factory;   // type name of the factory that got it
};
std::vector<RecordedRegion>& GetRecordedRegions();
