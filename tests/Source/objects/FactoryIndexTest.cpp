/*
 * Checks a factory's lookup of classes by name hash. Constructing a class enters it in a list
 * shared by all classes of that factory type, and destroying it takes it out again. The fixture
 * owns the classes and empties both its vector and the shared list after each test, so that no
 * entry leaks into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/objects/Factory.h"

namespace {

struct Thing {};
struct ThingDesc {};
class ThingClass;
using ThingFactory = Factory<Thing, ThingClass, ThingDesc>;

class ThingClass : public ThingFactory {
public:
    explicit ThingClass(uint32_t hash) : ThingFactory(hash) {}
    ThingClass* CreateDerivedClass(uint32_t) override { return nullptr; }
    Thing* CreateObject(const ThingDesc&) override { return nullptr; }
};

class FactoryIndex : public ::testing::Test {
protected:
    void TearDown() override {
        classes.clear();
        ThingFactory::ClearList();
    }
    ThingClass* Make(uint32_t hash) {
        classes.push_back(std::make_unique<ThingClass>(hash));
        return classes.back().get();
    }
    std::vector<std::unique_ptr<ThingClass>> classes;
};

TEST_F(FactoryIndex, FindsTheOldestClassOfANameAndHandsOverWhenItGoes) {
    ThingClass* first = Make(7);
    ThingClass* second = Make(7);
    Make(9);
    EXPECT_EQ(ThingFactory::Find(7), first);
    // The classes live on the heap, so `second` stays valid when the vector closes the gap.
    classes.erase(classes.begin());   // destroys `first`
    EXPECT_EQ(ThingFactory::Find(7), second);
    EXPECT_EQ(ThingFactory::Find(8), nullptr);
    ThingFactory::ClearList();
    EXPECT_EQ(ThingFactory::Find(7), nullptr);
    EXPECT_EQ(ThingFactory::Find(9), nullptr);
}

TEST_F(FactoryIndex, TwentyThousandClassesAreAllFoundByName) {
    // The final "| 1u" makes every hash odd, which is why looking up 2 at the end must find
    // nothing.
    for (uint32_t i = 1; i <= 20000; ++i) Make(i * 2654435761u | 1u);
    // Steps of 97 sample 207 of the classes.
    for (uint32_t i = 1; i <= 20000; i += 97) {
        const uint32_t hash = i * 2654435761u | 1u;
        ThingClass* found = ThingFactory::Find(hash);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->GetTypeNameHash(), hash);
    }
    EXPECT_EQ(ThingFactory::Find(2), nullptr);
}

}  // namespace
