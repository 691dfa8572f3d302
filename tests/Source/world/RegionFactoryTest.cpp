// Region factories: the choice by name prefix, the parameters of a region
// name as the factory receives them, keyword lookups, and the plain regions
// of the default factory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "base/NameHash.h"

namespace {

// One parameter as delivered. The defaulted comparison covers all four fields, so comparing whole
// vectors also checks key length, index and order of delivery.
struct Param {
    std::string key;
    int keyLength;
    int index;
    std::string value;
    bool operator==(const Param&) const = default;
};

// A factory that notes the parameters it is given.
struct ParamFactory : RedRegionFactory {
    using RedRegionFactory::RedRegionFactory;
    // Copies key and value into strings, so what is noted does not depend on the parser's buffers
    // after the call returns.
    void SetRegionProperty(const char*, const char* key, int keyLength, int index, const char* value, int valueLength,
                           RedRegion*) override {
        // Reading the value up to its terminator must give the length passed beside it, so a cut
        // value has to be terminated too.
        EXPECT_EQ(static_cast<int>(std::string(value).size()), valueLength);
        params.push_back({key, keyLength, index, value});
    }
    std::vector<Param> params;
};

class RegionFactories : public ::testing::Test {
protected:
    void TearDown() override {
        // The lookup list is shared between tests, so it is emptied here to keep one test's type
        // names from answering the next test's lookups.
        ClearRegionFactories();
        DeletePlainRegions();
    }
};

TEST_F(RegionFactories, TheFirstListedTypeNameThatBeginsTheNameWinsCaseSensitively) {
    // Constructing a factory is enough to list it, and the order of construction is the order of
    // the search.
    ParamFactory damage("damage"), danger("danger"), dangerous("dangerous");
    EXPECT_EQ(FindRegionFactory("dangerzone 10"), &danger);
    EXPECT_EQ(FindRegionFactory("dangerous"), &danger);   // listed first
    EXPECT_EQ(FindRegionFactory("damagezone"), &damage);
    EXPECT_EQ(FindRegionFactory("Damage1"), &GetDefaultRegionFactory());
    EXPECT_EQ(FindRegionFactory(nullptr), &GetDefaultRegionFactory());
    EXPECT_EQ(GetDefaultRegionFactory().GetTypeName(), nullptr);
    ClearRegionFactories();
    EXPECT_EQ(FindRegionFactory("damagezone"), &GetDefaultRegionFactory());
}

// The index runs over both kinds of parameter: after "5" and "rate=2", the word "x" has index 2
// and so the key "param2". Made-up keys come with length 0, which tells them from written ones.
// Spaces around an equals sign split "b = 2" into three positional words.
TEST_F(RegionFactories, ParametersArePositionalOrNamedAndCountedTogether) {
    ParamFactory damage("damage"), rumble("rumble");
    struct Case {
        ParamFactory* factory;
        const char* name;
        std::vector<Param> expected;
    } cases[] = {
        {&damage, "damage 5 rate=2 x", {{"param0", 0, 0, "5"}, {"rate", 4, 1, "2"}, {"param2", 0, 2, "x"}}},
        {&rumble, "rumble a=1 b = 2", {{"a", 1, 0, "1"}, {"param1", 0, 1, "b"}, {"param2", 0, 2, "="}, {"param3", 0, 3, "2"}}},
        {&damage, "damage", {}},
        {&damage, "damagezone10", {}},
        {&damage, "damagezone10  far   x=", {{"param0", 0, 0, "far"}}},   // a bare equals sign delivers nothing
        {&damage, "damage\tlevel=high", {{"level", 5, 0, "high"}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share the damage factory, whose list would otherwise still hold the
        // previous case's parameters.
        c.factory->params.clear();
        ParseRegionParams(c.factory, c.name, nullptr);
        EXPECT_EQ(c.factory->params, c.expected);
    }
}

// The cut-off rest of a word is dropped, not delivered as a further parameter: the 700-character
// value after the key still counts as one, so the next word is "param1".
TEST_F(RegionFactories, KeysAndValuesOfMoreThan511CharactersAreCut) {
    ParamFactory damage("damage");
    const std::string key(600, 'k'), value(700, 'v');
    const std::string name = "damage " + key + "=" + value + " " + value;
    ParseRegionParams(&damage, name.c_str(), nullptr);
    ASSERT_EQ(damage.params.size(), 2u);
    EXPECT_EQ(damage.params[0].key, std::string(511, 'k'));
    EXPECT_EQ(damage.params[0].keyLength, 511);
    EXPECT_EQ(damage.params[0].value, std::string(511, 'v'));
    EXPECT_EQ(damage.params[1].key, "param1");
    EXPECT_EQ(damage.params[1].value, std::string(511, 'v'));
}

// The result is a one-based position, with 0 for no match. Two characters of "hiccup" match "high"
// and give 3, while three do not. A length of 0 matches the first word, and a count of 2 leaves
// "high" out of the search.
TEST_F(RegionFactories, KeywordsMatchTheirFirstCharactersIgnoringCase) {
    const char* const words[] = {"low", "medium", "high"};
    EXPECT_EQ(FindKeywordIndex(words, 3, "MED", 3), 2);
    EXPECT_EQ(FindKeywordIndex(words, 3, "hiccup", 2), 3);
    EXPECT_EQ(FindKeywordIndex(words, 3, "hiccup", 3), 0);
    EXPECT_EQ(FindKeywordIndex(words, 3, "anything", 0), 1);
    EXPECT_EQ(FindKeywordIndex(words, 2, "high", 4), 0);
}

TEST_F(RegionFactories, TheDefaultFactoryMakesPlainRegionsAndTheUnloadDeletesThem) {
    const uint32_t before = GetRegionCount();
    RegionRecord record;
    record.typeHash = HashName("box");
    record.size = Vector3(1, 2, 3);
    record.id = HashName("pit");
    RedRegion* made = GetDefaultRegionFactory().CreateRegion(record, "pit");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetShape(), REGION_SHAPE_AXIS_BOX);
    EXPECT_EQ(FindRegionById(HashName("pit")), made);
    EXPECT_EQ(GetPlainRegionCount(), 1u);
    DeletePlainRegions();
    EXPECT_EQ(GetPlainRegionCount(), 0u);
    EXPECT_EQ(FindRegionById(HashName("pit")), nullptr);
    // Compared with the count taken at the start, so regions that existed before the test do not
    // matter. The pointer in made is stale by now, hence the lookups by id.
    EXPECT_EQ(GetRegionCount(), before);
}

}  // namespace
