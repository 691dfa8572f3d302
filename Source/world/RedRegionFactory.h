// Region factories: a level names a region by a type word and parameters
// ("damage 5 rate=2"); the first listed factory whose type name begins the
// name makes the region and takes its parameters. A name no factory takes
// goes to the default factory, which makes a plain RedRegion.
//
//   class DamageRegionFactory : public RedRegionFactory {
//   public:
//       DamageRegionFactory() : RedRegionFactory("damage") {}   // listed until destroyed or cleared
//       RedRegion* CreateRegion(RegionRecord& record, const char* name) override {
//           RedRegion* r = ...;  ParseRegionParams(this, name, r);  return r;
//       }
//       void SetRegionProperty(const char* name, const char* key, int keyLength, int index,
//                              const char* value, int valueLength, RedRegion* region) override;
//   };
//   FindRegionFactory("damagezone 10")->CreateRegion(record, "damagezone 10");
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RegionRecord.h"
#include "base/KtlList.h"

class RedRegion;

class RedRegionFactory {
public:
    static constexpr int kParamCapacity = 512;   // keys and values: 511 characters and the terminator

    // The default factory's form: no type name, never listed.
    RedRegionFactory() = default;
    // Keeps the text (it must outlive the factory) and joins the end of the list.
    explicit RedRegionFactory(const char* typeName);
    virtual ~RedRegionFactory() = default;   // the node unlinks itself
    RedRegionFactory(const RedRegionFactory&) = delete;
    RedRegionFactory& operator=(const RedRegionFactory&) = delete;

    const char* GetTypeName() const { return typeName_; }
    // A plain region of the record (its shape from the record's type), owned
    // by the level and deleted at unload (DeletePlainRegions); null when out
    // of memory.
    virtual RedRegion* CreateRegion(RegionRecord& record, const char* nameText);
    // One parameter of a region's name; ignored here. `keyLength` is 0 for a
    // positional parameter (its key is "param<index>").
    virtual void SetRegionProperty(const char* nameText, const char* key, int keyLength, int index, const char* value,
                                   int valueLength, RedRegion* region);

private:
    const char* typeName_ = nullptr;
    KtlList<RedRegionFactory>::Node link_{this};
};

// A factory whose regions are not built yet: it makes nothing.
class RedRegionFactoryStandIn : public RedRegionFactory {
public:
    using RedRegionFactory::RedRegionFactory;
    RedRegion* CreateRegion(RegionRecord&, const char*) override { return nullptr; }
};

// The first listed factory whose type name is a prefix of the text (case
// sensitive), else the default factory.
RedRegionFactory* FindRegionFactory(const char* nameText);
RedRegionFactory& GetDefaultRegionFactory();
// Empties the factory list (unload); the factories are not destroyed.
void ClearRegionFactories();
// Deletes every plain region made since the last call (unload).
void DeletePlainRegions();
uint32_t GetPlainRegionCount();

// Calls the factory's SetRegionProperty once per parameter of the name: the
// words after the first, "key=value" as named ones, the others positional.
// Keys and values longer than 511 characters are cut there.
void ParseRegionParams(RedRegionFactory* factory, const char* nameText, RedRegion* region);
// 1-based index of the first of `count` texts whose first `maxLength`
// characters match the text's, ignoring case (0 matches the first text); 0
// when none does.
int FindKeywordIndex(const char* const* texts, int count, const char* text, int maxLength);
