// Damage regions of a level built by the level builder: the rate by
// category, a paused frame, overlapping regions, the 64 gathered, keyword
// prefixes and values that are not finite, no damage on a client, and the
// update thread's life with the mission.
#include <gtest/gtest.h>

#include <memory>

#include "RegionRulesFixture.h"
#include "Source/net/NetRoles.h"
#include "Source/world/DamageRegion.h"
#include "Source/world/DamageRegionFactory.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

using namespace region_rules_test;

const char* kWorld =
    "region \"damage 10 personscale=1\" box 0 0 0  3 3 3\n"
    "region \"damage 20 personscale=1\" box 2 0 0  3 3 3\n"     // overlaps the first round x 0 to 3
    "region \"damage 7\" box 50 0 0  3 3 3\n"                   // no category hurt
    "region \"damage d=3 vehiclescale=2\" box 100 0 0  3 3 3\n"
    "region \"damage rate=3 p=1\" box 150 0 0  3 3 3\n"
    "region \"damage nan PersonScale=inf\" box 200 0 0  3 3 3\n";

class DamageRegions : public RegionRulesTest {
protected:
    void SetUp() override {
        RegionRulesTest::SetUp();
        factory = std::make_unique<DamageRegionFactory>();
        ASSERT_TRUE(DamageRegion::StartUpdateThread());
        Load(kWorld);
    }
    void ReleaseTestObjects() override {
        DamageRegion::StopUpdateThread();
        RegionRulesTest::ReleaseTestObjects();
        DamageRegion::DeleteAll();
        factory.reset();
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(true);
    }
    static const DamageRegion* Named(const char* name) {
        return static_cast<const DamageRegion*>(FindRegionById(HashName(name)));
    }
    std::unique_ptr<DamageRegionFactory> factory;
};

TEST_F(DamageRegions, TheNameSetsTheRateAndTheCategoryMultipliers) {
    ASSERT_EQ(DamageRegion::GetCount(), 6u);
    struct Case {
        const char* name;
        float rate, person, vehicle;
    } cases[] = {
        {"damage 10 personscale=1", 10, 1, 0},
        {"damage 7", 7, 0, 0},
        {"damage d=3 vehiclescale=2", 3, 0, 2},     // "d" begins "damagerate"
        {"damage rate=3 p=1", 0, 1, 0},             // "rate" begins no keyword; "p" begins "personscale"
        {"damage nan PersonScale=inf", 0, 0, 0},    // case ignored; not finite reads 0
    };
    for (const Case& c : cases) {
        const DamageRegion* r = Named(c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_FLOAT_EQ(r->GetDamageRate(), c.rate) << c.name;
        EXPECT_FLOAT_EQ(r->GetValue(1), c.person) << c.name;
        EXPECT_FLOAT_EQ(r->GetValue(4), c.vehicle) << c.name;
        EXPECT_FLOAT_EQ(r->GetValue(9), 0.0f) << c.name;
    }
}

TEST_F(DamageRegions, PersonsAreHurtByTheRateOnceAFrameAndVehiclesNotAtAll) {
    PlacedObject* soldier = Unit(Vector3(-2, 0, 0));      // in the first region only
    PlacedObject* both = Unit(Vector3(1, 0, 0));          // in both overlapping regions
    PlacedObject* tank = Vehicle(Vector3(-2, 0, 1));
    PlacedObject* safe = Unit(Vector3(50, 0, 0));         // a region without a person scale
    PlacedObject* crate = Vehicle(Vector3(100, 0, 0));    // "vehiclescale=2" at rate 3
    Frame(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 95.0f);
    EXPECT_FLOAT_EQ(both->GetHealth(), 95.0f) << "the first region listed hurts it, the second not this frame";
    EXPECT_FLOAT_EQ(tank->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(safe->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(crate->GetHealth(), 97.0f);
    ASSERT_EQ(soldier->regionIds.size(), 1u);
    EXPECT_EQ(soldier->regionIds[0], HashName("damage 10 personscale=1"));

    // Paused (dt 0): nothing.
    Frame(0.0f, 1.5f);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 95.0f);
    // Its other 95 go in 19 more steps of 5; the dead take no more.
    for (int i = 0; i < 30; ++i) Frame(0.5f, 2.0f + 0.5f * static_cast<float>(i));
    EXPECT_FALSE(soldier->IsAlive());
    EXPECT_EQ(soldier->regionIds.size(), 20u);
}

TEST_F(DamageRegions, SixtyFourOfSixtyFiveAreHurtAndAClientHurtsNone) {
    std::vector<PlacedObject*> crowd;
    for (int i = 0; i < 65; ++i) crowd.push_back(Vehicle(Vector3(97.5f + 0.05f * static_cast<float>(i), 0, -1)));
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    Frame(0.5f, 1.0f);
    for (PlacedObject* o : crowd) EXPECT_FLOAT_EQ(o->GetHealth(), 100.0f);
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetAmHost(true);
    Frame(0.5f, 2.0f);
    int hurt = 0;
    for (PlacedObject* o : crowd) hurt += o->GetHealth() < 100.0f ? 1 : 0;
    EXPECT_EQ(hurt, 64);
}

TEST_F(DamageRegions, ADiscardedLevelsRegionsAndThreadAreForgotten) {
    EXPECT_TRUE(DamageRegion::IsUpdateThreadRunning());
    const auto* r = reinterpret_cast<const char*>(Named("damage 7"));
    DamageRegion::DropRegionsIn(r, r + 1);
    EXPECT_EQ(DamageRegion::GetCount(), 5u);
    EXPECT_EQ(Named("damage 7"), nullptr);
    ::operator delete(const_cast<char*>(r));   // the "level's" memory
    DamageRegion::StopUpdateThread();
    EXPECT_FALSE(DamageRegion::IsUpdateThreadRunning());
}

}  // namespace
