// The shared pieces of the update messages: classes found by their serial,
// the players' recent targets, and the two teams' scores the status window
// and the administration read.
#include <gtest/gtest.h>

#include <cstdint>

#include "Source/net/NetClassSerials.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetGameStatus.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "base/NameHash.h"
#include "Source/objects/TestEntityKinds.h"

namespace {

TEST(NetClassSerials, AClassIsFoundByItsSerialAndNothingElseIs) {
    KindFixture kinds;
    EntityClass* trooper = kinds.root->CreateDerivedClass(HashName("tst_trooper"));
    EntityClass* pilot = kinds.root->CreateDerivedClass(HashName("tst_pilot"));
    ASSERT_NE(trooper, nullptr);
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(FindEntityClassBySerial(kinds.root->GetSerial()), kinds.root);
    EXPECT_EQ(FindEntityClassBySerial(trooper->GetSerial()), trooper);
    EXPECT_EQ(FindEntityClassBySerial(pilot->GetSerial()), pilot);
    EXPECT_EQ(FindEntityClassBySerial(pilot->GetSerial() + 1), nullptr);
    EXPECT_EQ(FindEntityClassBySerial(UINT32_MAX), nullptr) << "a class that gave its serial back";
    EXPECT_EQ(FindWeaponClassBySerial(UINT32_MAX), nullptr);
    EXPECT_EQ(FindOrdnanceClassBySerial(UINT32_MAX), nullptr);
}

uint64_t s_micros = 1000000;
uint64_t Clock() { return s_micros; }

class NetRecentTargets : public ::testing::Test {
protected:
    void SetUp() override {
        NetSetClockCounter(Clock, 1000000);
        NetResetTransport(false);
        ResetNetPlayerTable();
        SetNetGameActive(true);
        SetNetGamePending(true);
        NetSetAmHost(true);
        ASSERT_TRUE(IsNetworkGame());
        ASSERT_FALSE(IsMultiplayerClient());
        NetAdvanceClock(false);
        ResetRecentTargets();
    }
    void TearDown() override {
        ResetRecentTargets();
        SetNetDestinationPlayer(-1);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).Clear(slot);
        ResetNetPlayerTable();
        NetSetAmHost(false);
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetSetClockCounter(nullptr, 0);
    }
    static void Advance(float seconds) {
        s_micros += static_cast<uint64_t>(seconds * 1e6f);
        NetAdvanceClock(false);
    }
};

// Three targets a slot: a fourth takes the oldest's place; an object the
// destination's partner aimed at counts too; after 10 s none counts.
TEST_F(NetRecentTargets, EachSlotKeepsItsThreeNewestTargetsForTenSeconds) {
    GameObject a, b, c, d, other;
    GetNetPlayer(4).partnerSlot_ = 5;
    RememberRecentTarget(4, &a);
    Advance(1.0f);
    RememberRecentTarget(4, &b);
    Advance(1.0f);
    RememberRecentTarget(4, &c);
    RememberRecentTarget(4, &a);   // already held: its time is renewed
    Advance(1.0f);
    RememberRecentTarget(4, &d);   // replaces b, the oldest
    RememberRecentTarget(5, &other);
    SetNetDestinationPlayer(4);
    EXPECT_TRUE(IsRecentTarget(&a));
    EXPECT_FALSE(IsRecentTarget(&b));
    EXPECT_TRUE(IsRecentTarget(&c));
    EXPECT_TRUE(IsRecentTarget(&d));
    EXPECT_TRUE(IsRecentTarget(&other)) << "the destination's partner slot";
    SetNetDestinationPlayer(6);
    EXPECT_FALSE(IsRecentTarget(&a));
    SetNetDestinationPlayer(4);
    Advance(10.5f);
    EXPECT_FALSE(IsRecentTarget(&a));
    EXPECT_FALSE(IsRecentTarget(&d));
    // A client keeps none; nor does a game without network.
    NetSetAmHost(false);
    RememberRecentTarget(4, &b);
    EXPECT_FALSE(IsRecentTarget(&b));
}

// Space assault counts its points against the assault limit, the flag games
// count points, every other mission reinforcements.
TEST(NetGameStatus, TheScoresAreTheModesPointsOrTheReinforcements) {
    CreateTeams();
    Team::GetByIndex(1)->SetPoints(7);
    Team::GetByIndex(2)->SetPoints(9);
    Team::GetByIndex(1)->SetReinforcementCount(150);
    Team::GetByIndex(2)->SetReinforcementCount(140);
    GetNetSettings().assaultScoreLimit = 250;
    struct Case {
        bool assault;
        int32_t flagKind;
        int32_t t1, t2, limit;
        bool modeScore, points;
    };
    const Case cases[] = {
        {true, 0, 7, 9, 250, true, true},
        {false, 2, 7, 9, 0, false, true},
        {false, 3, 7, 9, 0, false, true},
        {false, 1, 150, 140, 0, false, false},
        {false, 0, 150, 140, 0, false, false},
    };
    for (const Case& c : cases) {
        SpaceAssault::Get().Enable(c.assault);
        FlagItem::SetGameType(c.flagKind);
        int32_t t1 = -1, t2 = -1, l1 = -1, l2 = -1;
        bool modeScore = false, points = false;
        GetTeamScoreAndTickets(&t1, &t2, &l1, &l2, &modeScore, &points);
        SCOPED_TRACE(testing::Message() << "assault " << c.assault << ", flag kind " << c.flagKind);
        EXPECT_EQ(t1, c.t1);
        EXPECT_EQ(t2, c.t2);
        EXPECT_EQ(l1, c.limit);
        EXPECT_EQ(l2, c.limit);
        EXPECT_EQ(modeScore, c.modeScore);
        EXPECT_EQ(points, c.points);
    }
    SpaceAssault::Get().Enable(false);
    FlagItem::SetGameType(0);
    GetNetSettings().assaultScoreLimit = 180;
    DestroyTeams();
}

}  // namespace
