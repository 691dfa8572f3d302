// Team assist requests: a sender marked on its team's map for five seconds
// with the kind's icon, repeated requests keeping the mark until the last
// expires, senders without a unit, refused kinds, heroes, and the canned
// chat line of the local player reaching the manager.
#include <gtest/gtest.h>

#include "Source/hud/MapDisplayServices.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/TeamAssistManager.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

class TeamAssist : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        ResetMapDisplay();
        CreateTeamAssistManager();
    }
    void TearDown() override {
        DestroyTeamAssistManager();
        ResetMapDisplay();
        MissionRulesTest::TearDown();
    }
    // The team bits of the markers on the object with the icon.
    static uint32_t MarkedTeams(const GameObject* object, uint32_t icon) {
        uint32_t teams = 0;
        for (int i = 0; i < kMapMarkers; ++i) {
            const MapMarker& m = GetMapMarker(i);
            if (m.teamMask != 0 && const_cast<MapMarker&>(m).object.Get() == object && m.icon == icon) teams |= m.teamMask;
        }
        return teams;
    }
    Character* SpawnedBot() {
        BeginMission(1, 0);
        Frames(3.0f);
        Character* bot = GetCharacter(1);
        return bot->GetUnit() != nullptr ? bot : nullptr;
    }
};

TEST_F(TeamAssist, RepeatedRequestsKeepTheSenderMarkedUntilTheLastExpires) {
    Character* bot = SpawnedBot();
    ASSERT_NE(bot, nullptr);
    GameObject* unit = bot->GetUnit()->GetEntity();
    TeamAssistManager* m = GetTeamAssistManager();
    const uint32_t icon = TeamAssistManager::IconOf(2);
    m->AddRequest(2, bot);
    m->Run(2.0f);
    m->AddRequest(2, bot);
    m->Run(2.0f);
    m->AddRequest(2, bot);
    EXPECT_EQ(m->CountRequests(), 3);
    EXPECT_EQ(MarkedTeams(unit, icon), 1u << 1) << "the sender's team only";
    m->Run(1.5f);   // the first is 5.5 s old
    EXPECT_EQ(m->CountRequests(), 2);
    EXPECT_EQ(MarkedTeams(unit, icon), 1u << 1) << "two younger ones keep it";
    m->Run(2.0f);
    EXPECT_EQ(m->CountRequests(), 1);
    m->Run(1.6f);
    EXPECT_EQ(m->CountRequests(), 0);
    EXPECT_EQ(MarkedTeams(unit, icon), 0u);
}

TEST_F(TeamAssist, KindsOutsideTheIconsAreRefusedAndHeroesHearNoKindOneOrThree) {
    Character* bot = SpawnedBot();
    ASSERT_NE(bot, nullptr);
    TeamAssistManager* m = GetTeamAssistManager();
    for (int32_t kind : {-1, 8, 9, -7}) m->AddRequest(kind, bot);
    EXPECT_EQ(m->CountRequests(), 0);
    EXPECT_EQ(TeamAssistManager::IconOf(9), 0u);
    EXPECT_TRUE(CanReceiveRequest(bot, 1));
    EXPECT_TRUE(CanReceiveRequest(nullptr, 3));
    troopers[1]->classFlags |= GameObjectClass::kClassFlagHero;   // its unit is now a hero's
    ASSERT_TRUE(bot->IsHero());
    EXPECT_FALSE(CanReceiveRequest(bot, 1));
    EXPECT_FALSE(CanReceiveRequest(bot, 3));
    EXPECT_TRUE(CanReceiveRequest(bot, 2));
    EXPECT_TRUE(CanReceiveRequest(bot, -1));
    troopers[1]->classFlags &= ~GameObjectClass::kClassFlagHero;
}

// The local player's quick-chat line (outside a network game it is shown to
// its sender at once): a request without a marker while he has no unit.
TEST_F(TeamAssist, TheLocalPlayersCannedLineAddsARequestWithoutAMarkerWhileHeHasNoUnit) {
    BeginMission(0, 0);
    Character* local = GetLocalPlayerCharacter(0);
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(local->GetUnit(), nullptr);
    NetSendChat(0, 1, 4, u"canned");
    NetSendChat(0, 1, -1, u"free text");
    TeamAssistManager* m = GetTeamAssistManager();
    EXPECT_EQ(m->CountRequests(), 1);
    for (int i = 0; i < kMapMarkers; ++i) EXPECT_EQ(GetMapMarker(i).teamMask, 0u);
    m->Run(5.0f);
    EXPECT_EQ(m->CountRequests(), 0);
}

}  // namespace
