// The defend and idle helpers on a real soldier: when a unit far from its
// point goes back, when the hint search comes after the point settles, an
// order whose object is gone, and the idle helper's first choices.
#include <gtest/gtest.h>

#include "AICombatWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/DefendHelper.h"
#include "Source/ai/IdleHelper.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitOrder.h"
#include "Source/core/MissionSession.h"

namespace {

using namespace ai_combat;

class DefendHelperTest : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
        SetMissionTimeForTests(10.0f);
    }
    void TearDown() override {
        SetMissionTimeForTests(-1.0f);
        AICombatWorld::TearDown();
    }
    static void Place(GameObject* o, const Vector3& at) {
        Matrix4 m = o->GetMatrix();
        m.Row(3) = at;
        o->SetMatrix(m);
    }
    // Started on the object's order with the bot standing at the object: it holds there.
    static void StartHolding(DefendHelper& helper, UnitAgent* agent, GameObject* object) {
        helper.Start(UnitOrder::FromObject(object));
        ASSERT_EQ(helper.GetState(), DefendHelper::kGoToPoint);
        const Navigator* nav = agent->GetControl().GetNavigator();
        ASSERT_TRUE(nav != nullptr && nav->IsKindOf(NavigatorPathFollower::kTypeId));
        EXPECT_EQ(static_cast<const NavigatorPathFollower*>(nav)->GetOptions(), 1) << "it runs to its point";
        agent->GetControl().StopNavigation();
        helper.Step(0.1f, false);
        ASSERT_EQ(helper.GetState(), DefendHelper::kHold);
    }
};

TEST_F(DefendHelperTest, AUnitFarFromItsPointGoesBackOnlyWhenThePointMoved) {
    const struct {
        float away;         // the unit's distance from the point
        float pointMoves;   // how far the point moves after the hold began
        bool restarts;
    } cases[] = {
        {49.0f, 0.0f, false}, {49.0f, 10.0f, false}, {51.0f, 0.0f, false}, {51.0f, 4.0f, false}, {51.0f, 10.0f, true},
    };
    for (const auto& c : cases) {
        const Vector3 at(200, 0, 0);
        EntitySoldier* bot = Bot(at, 1, 1);
        UnitAgent* agent = WaitingAgent(bot);
        KindObject* post = Object("EntityBuilding", at, 1);
        DefendHelper helper(agent);
        StartHolding(helper, agent, post);
        EXPECT_NEAR(helper.GetDefendPoint().x, 200.0f, 0.01f);
        Place(post, at + Vector3(c.pointMoves, 0, 0));
        Place(bot, at + Vector3(c.pointMoves - c.away, 0, 0));
        helper.Step(0.1f, false);
        EXPECT_EQ(helper.GetState() == DefendHelper::kGoToPoint, c.restarts) << c.away << " " << c.pointMoves;
        helper.Finish();
        ReleaseTestObjects();
        SetupAI();
    }
}

TEST_F(DefendHelperTest, TheHintSearchComes10sAfterThePointSettlesThenEvery2s) {
    const Vector3 at(200, 0, 0);
    EntitySoldier* bot = Bot(at, 1, 1);
    UnitAgent* agent = WaitingAgent(bot);
    KindObject* post = Object("EntityBuilding", at, 1);
    DefendHelper helper(agent);
    StartHolding(helper, agent, post);
    // The first hold step remembered the point; the timer runs from there.
    const auto stepsToHint = [&](int32_t limit) {
        for (int32_t i = 1; i <= limit; ++i) {
            helper.Step(0.5f, false);
            if (helper.GetState() == DefendHelper::kToHint) return i;
        }
        return -1;
    };
    EXPECT_EQ(stepsToHint(21), -1);   // 10.5 s: the search found nothing
    EXPECT_FLOAT_EQ(helper.GetHintTimer(), DefendHelper::kHintSearchAgain);
    BaseHint* hint = PlaceHint("5", at + Vector3(0, 0, 8));   // a defend hint
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(stepsToHint(10), 5);    // 2.5 s later: above 10 s again
    EXPECT_EQ(helper.GetHint(), hint);
    EXPECT_TRUE(hint->IsClaimed());
    EXPECT_FLOAT_EQ(helper.GetPriority(), 2.0f);
    helper.Finish();
}

TEST_F(DefendHelperTest, ADefendHintIsPreferredToANearerCoverHintAndAMovedPointDropsTheHint) {
    const Vector3 at(200, 0, 0);
    EntitySoldier* bot = Bot(at, 1, 1);
    UnitAgent* agent = WaitingAgent(bot);
    KindObject* post = Object("EntityBuilding", at, 1);
    PlaceHint("6", at + Vector3(0, 0, 3));               // cover, nearer
    BaseHint* defend = PlaceHint("5", at + Vector3(0, 0, 30));
    PlaceHint("5", at + Vector3(0, 0, 60));              // beyond 50 m
    DefendHelper helper(agent);
    StartHolding(helper, agent, post);
    for (int32_t i = 0; i < 30 && helper.GetState() != DefendHelper::kToHint; ++i) helper.Step(0.5f, false);
    ASSERT_EQ(helper.GetState(), DefendHelper::kToHint);
    EXPECT_EQ(helper.GetHint(), defend);
    EXPECT_FLOAT_EQ(agent->GetControl().GetSpeedScale(), DefendHelper::kWanderSpeed);
    // The point carried 80 m away (no hint near it): back to it, the speed restored.
    Place(post, at + Vector3(80, 0, 0));
    helper.Step(0.1f, false);
    EXPECT_EQ(helper.GetState(), DefendHelper::kGoToPoint);
    EXPECT_FLOAT_EQ(agent->GetControl().GetSpeedScale(), 1.0f);
    helper.Finish();
}

TEST_F(DefendHelperTest, AnOrderWithoutAPointWaitsForACharacterElseFinishes) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitAgent* agent = WaitingAgent(bot);
    DefendHelper helper(agent);
    helper.Start(UnitOrder::FromCharacter(Character::Get(5)));   // no unit of its own
    EXPECT_EQ(helper.GetState(), DefendHelper::kWaitObject);
    helper.Step(0.1f, false);
    EXPECT_EQ(helper.GetState(), DefendHelper::kWaitObject);
    // Its character spawns: back to the point.
    EntitySoldier* leader = Bot(Vector3(20, 0, 0), 1, 5);
    ASSERT_NE(leader, nullptr);
    helper.Step(0.1f, false);
    EXPECT_EQ(helper.GetState(), DefendHelper::kGoToPoint);
    helper.Finish();

    KindObject* gone = Object("EntityBuilding", Vector3(10, 0, 0), 1);
    UnitOrder order = UnitOrder::FromObject(gone);
    order.object.Set(nullptr);
    helper.Start(order);
    EXPECT_TRUE(helper.IsFinished());
}

TEST_F(DefendHelperTest, AnIdleSoldierActsThenDecidesAgainALowLevelOneWaits2sAnEvenModeWaits) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitAgent* agent = WaitingAgent(bot);
    AI(bot)->SetAILevel(4);
    IdleHelper idle(agent);
    idle.Start(1, nullptr);
    ASSERT_EQ(idle.GetState(), IdleHelper::kAction);
    EXPECT_GT(idle.GetActionEnd(), GetMissionTime());
    EXPECT_LE(idle.GetActionEnd(), GetMissionTime() + 8.0f);
    const float timer = idle.GetIdleTimer();
    EXPECT_GE(timer, idle.GetActionEnd() - GetMissionTime() + 0.5f - 1e-4f);
    // Low AI level: decides again after 2 s without acting.
    AI(bot)->SetAILevel(2);
    idle.Start(1, nullptr);
    EXPECT_EQ(idle.GetState(), IdleHelper::kDecide);
    EXPECT_FLOAT_EQ(idle.GetIdleTimer(), 2.0f);

    AI(bot)->SetAILevel(4);
    IdleHelper idle2(agent);
    idle2.Start(0, nullptr);   // an even mode just waits (-1 is odd: it acts)
    EXPECT_EQ(idle2.GetState(), IdleHelper::kDecide);
}

}  // namespace
