// Death, landing and water-sink regions of a level built by the level
// builder: a kill the frame after entering, a 33rd region ignored, a name
// added twice removed whole, the sink plane's height, a flyer's landing
// weight, the command post's kill, no rules on a client, and the level
// discard.
#include <gtest/gtest.h>

#include <cfloat>

#include "RegionRulesFixture.h"
#include "Source/net/NetRoles.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

using namespace region_rules_test;

const char* kWorld =
    "region tst_pit box 0 0 0  3 3 3\n"
    "region tst_pad box 50 0 0  5 5 5\n"
    "region tst_far box 100 0 0  3 3 3\n"
    "region water_sink_region plane 0 20 0  1 1 1\n";

class TriggerRegions : public RegionRulesTest {
protected:
    void SetUp() override {
        RegionRulesTest::SetUp();
        ASSERT_TRUE(CreateTriggerRegionManager());
        EXPECT_FALSE(CreateTriggerRegionManager()) << "one manager per mission";
        Load(kWorld);
    }
    void ReleaseTestObjects() override {
        DestroyTriggerRegionManager();
        RegionRulesTest::ReleaseTestObjects();
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetAmHost(true);
    }
};

TEST_F(TriggerRegions, ADeathRegionKillsWhatEntersItTheFrameAfter) {
    PlacedObject* walker = Unit(Vector3(10, 0, 0));
    PlacedObject* tank = Vehicle(Vector3(0, 0, 0));
    PlacedObject* bystander = Unit(Vector3(100, 0, 0));
    EXPECT_TRUE(AddDeathRegion("tst_pit"));
    EXPECT_FALSE(AddDeathRegion("no_such_region"));
    Frame(0.1f, 1.0f);
    EXPECT_TRUE(walker->IsAlive());
    EXPECT_FALSE(tank->IsAlive()) << "vehicles die in it too";
    walker->MoveTo(Vector3(1, 0, 0));
    Frame(0.1f, 1.1f);
    EXPECT_FALSE(walker->IsAlive());
    EXPECT_TRUE(bystander->IsAlive());
    EXPECT_EQ(walker->GetLastDamage().character, nullptr) << "no killer";

    // A name added twice leaves with both slots; then nothing dies there.
    EXPECT_TRUE(AddDeathRegion("tst_far"));
    EXPECT_TRUE(AddDeathRegion("tst_far"));
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 3);
    TriggerRegionManager::RemoveRegion("tst_far");
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 1);
    Frame(0.1f, 1.2f);
    EXPECT_TRUE(bystander->IsAlive());
    EXPECT_EQ(TriggerRegionManager::GetSlot(0)->region, FindRegionById(HashName("tst_pit")));
    EXPECT_EQ(TriggerRegionManager::GetSlot(1), nullptr);
    EXPECT_EQ(TriggerRegionManager::GetSlot(32), nullptr);
    EXPECT_EQ(TriggerRegionManager::GetSlot(-1), nullptr);

    // 32 slots: a 33rd region is ignored.
    for (int i = 1; i < TriggerRegionManager::kSlots; ++i) EXPECT_TRUE(AddDeathRegion("tst_pad"));
    EXPECT_FALSE(AddDeathRegion("tst_far"));
    Frame(0.1f, 1.3f);
    EXPECT_TRUE(bystander->IsAlive());
}

TEST_F(TriggerRegions, TheSinkPlaneSetsTheHeightAndTakesNoSlot) {
    EXPECT_EQ(GetWaterSinkHeight(), -FLT_MAX);
    SetupWaterSinkRegion();
    EXPECT_FLOAT_EQ(GetWaterSinkHeight(), 20.0f);
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 0);
    // A sink slot of a region that is no plane kills like a death slot.
    PlacedObject* swimmer = Unit(Vector3(0, 0, 0));
    EXPECT_TRUE(TriggerRegionManager::AddRegion("tst_pit", TriggerRegionManager::kWaterSink));
    Frame(0.1f, 1.0f);
    EXPECT_FALSE(swimmer->IsAlive());
    // The next mission starts without a sink.
    DestroyTriggerRegionManager();
    ASSERT_TRUE(CreateTriggerRegionManager());
    EXPECT_EQ(GetWaterSinkHeight(), -FLT_MAX);
}

TEST_F(TriggerRegions, AFlyerInALandingRegionGetsItsEdgeWeight) {
    // Bound centre on the pad's top face (y 5): weight 0.5; deep inside: 1; a plain unit is not touched.
    PlacedFlyer* onSurface = Flyer(Vector3(50, 5, 0));
    PlacedFlyer* inside = Flyer(Vector3(50, 0, 0));
    PlacedFlyer* away = Flyer(Vector3(0, 30, 0));
    PlacedObject* soldier = Unit(Vector3(51, 0, 0));
    Frame(0.1f, 1.0f);
    EXPECT_FALSE(HasLandingRegion());
    EXPECT_TRUE(AddLandingRegion("tst_pad"));
    Frame(0.1f, 1.1f);
    EXPECT_TRUE(HasLandingRegion());
    EXPECT_FLOAT_EQ(onSurface->GetLandingWeight(), 0.5f);
    EXPECT_FLOAT_EQ(inside->GetLandingWeight(), 1.0f);
    EXPECT_NE(inside->GetStateFlags() & EntityFlyer::kFlagLandingHeld, 0u);
    EXPECT_EQ(away->GetStateFlags() & EntityFlyer::kFlagLandingHeld, 0u);
    EXPECT_FLOAT_EQ(away->GetLandingWeight(), 0.0f);
    EXPECT_TRUE(soldier->IsAlive());
    TriggerRegionManager::RemoveRegion("tst_pad");
    Frame(0.1f, 1.2f);
    EXPECT_FALSE(HasLandingRegion());
}

TEST_F(TriggerRegions, ACommandPostsKillGathersTheRegionAndAClientKillsNothing) {
    PlacedObject* a = Unit(Vector3(0, 0, 0));
    PlacedObject* b = Vehicle(Vector3(1, 1, 0));
    PlacedObject* out = Unit(Vector3(10, 0, 0));
    GameObject* found[TriggerRegionManager::kMaxGathered];
    const RedRegion* pit = FindRegionById(HashName("tst_pit"));
    EXPECT_EQ(GatherObjectsInRegion(pit, found, TriggerRegionManager::kMaxGathered), 2);
    EXPECT_EQ(GatherObjectsInRegion(nullptr, found, TriggerRegionManager::kMaxGathered), 0);

    // A multiplayer client: no region added, no kill.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    ASSERT_TRUE(IsMultiplayerClient());
    EXPECT_FALSE(AddDeathRegion("tst_pit"));
    EXPECT_FALSE(AddLandingRegion("tst_pad"));
    KillObjectsInRegion(pit);
    EXPECT_TRUE(a->IsAlive());
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetAmHost(true);

    KillObjectsInRegion(pit);
    EXPECT_FALSE(a->IsAlive());
    EXPECT_FALSE(b->IsAlive());
    EXPECT_TRUE(out->IsAlive());
}

TEST_F(TriggerRegions, ADiscardedLevelsRegionsLeaveTheSlots) {
    EXPECT_TRUE(AddDeathRegion("tst_pit"));
    EXPECT_TRUE(AddLandingRegion("tst_pad"));
    const auto* pit = reinterpret_cast<const char*>(FindRegionById(HashName("tst_pit")));
    TriggerRegionManager::DropRegionsIn(pit, pit + 1);
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 1);
    EXPECT_EQ(TriggerRegionManager::GetKind(1), TriggerRegionManager::kLanding);
    EXPECT_TRUE(DestroyTriggerRegionManager());
    EXPECT_FALSE(DestroyTriggerRegionManager());
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 0);
}

}  // namespace
