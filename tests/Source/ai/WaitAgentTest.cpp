// The wait agent: a waiting soldier stands and looks within 75 degrees of
// its initial facing; a gunner in a seat that cannot move leaves it after
// the stationary wait time without a target (10,000 s to stay in turrets);
// a unit told to leave its vehicle asks for the exit and takes no orders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AICombatWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitUnBoardAgent.h"
#include "Source/ai/UnitWaitAgent.h"
#include "Source/core/MissionSession.h"

namespace {

using namespace ai_combat;

class WaitAgentTest : public AICombatWorld {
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
    static UnitAgent* Wait(UnitController* ai) {
        UnitCommand wait;
        UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
        ai->SetCommand(wait);
        ai->Think(GetMissionTime());
        return ai->GetAgent();
    }
};

TEST_F(WaitAgentTest, AWaitingSoldierStandsAndLooksWithin75DegreesOfItsFacing) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitController* ai = AI(bot);
    UnitAgent* agent = Wait(ai);
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->IsKindOf(UnitWaitAgent::kTypeId));
    EXPECT_STREQ(agent->GetTypeName(), "UnitWaitAgent");
    EXPECT_TRUE(agent->AcceptsCommands(UnitMessage{}));
    auto* wait = static_cast<UnitWaitAgent*>(agent);
    EXPECT_EQ(wait->GetState(), UnitWaitAgent::kWaiting);
    EXPECT_FALSE(ai->GetControl().IsNavigating());
    const Vector3 facing = ai->GetInitialFacing();
    float widest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        agent->Think(0.1f);
        Vector3 d = wait->GetLookPoint() - bot->GetMatrix().Row(3);
        d.y = 0.0f;
        const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&d, &facing) / D3DXVec3Length(&d))));
        widest = std::fmax(widest, angle);
        ASSERT_LE(angle, 75.0f * 0.0174533f + 1e-3f) << i;
    }
    EXPECT_GT(widest, 30.0f * 0.0174533f) << "the look point moves about";
    EXPECT_NEAR(ai->GetControl().GetLookPoint().y, wait->GetLookPoint().y + UnitWaitAgent::kLookHeight, 1e-3f);
    EXPECT_FALSE(ai->GetControl().IsExitRequested()) << "a soldier that can walk keeps waiting";
}

TEST_F(WaitAgentTest, AGunnerWithoutATargetLeavesItsSeatAfterTheStationaryWaitTime) {
    for (const bool stay : {false, true}) {
        SetStayInTurrets(stay);
        ArmedUnit* seat = Unit(Object("EntityTurret", Vector3(50, 0, 0), 1), nullptr);
        auto* ai = new (std::nothrow) UnitController(seat);
        ASSERT_NE(ai, nullptr);
        seat->SetController(ai, true);
        SetMissionTimeForTests(10.0f);
        // The fixture's turret has no life of its own to think with: its agent is made as the controller makes it.
        std::unique_ptr<UnitAgent> agent(NewUnitWaitAgent(ai));
        ASSERT_NE(agent, nullptr);
        agent->Step(0.0f, true);
        agent->ApplyTransitions();
        ASSERT_EQ(agent->GetState(), UnitWaitAgent::kWaiting);
        const float wait = stay ? 10000.0f : 10.0f;
        SetMissionTimeForTests(10.0f + wait - 0.5f);
        agent->Think(0.1f);
        EXPECT_FALSE(ai->GetControl().IsExitRequested()) << stay;
        SetMissionTimeForTests(10.0f + wait + 0.5f);
        agent->Think(0.1f);
        EXPECT_TRUE(ai->GetControl().IsExitRequested()) << stay;
        seat->ClearController();
    }
    SetStayInTurrets(false);
}

TEST_F(WaitAgentTest, AUnitLeavingItsVehicleAsksForTheExitAndIgnoresOffersAndOrders) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitController* ai = AI(bot);
    std::unique_ptr<UnitAgent> agent(NewUnitUnBoardAgent(ai));
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(ai->GetControl().IsExitRequested());
    agent->ApplyTransitions();
    EXPECT_EQ(agent->GetState(), UnitUnBoardAgent::kLeaving);
    EXPECT_TRUE(ai->GetControl().IsExitRequested());
    EXPECT_STREQ(agent->GetTypeName(), "UnitUnBoardAgent");
    EXPECT_FALSE(agent->AcceptsCommands(UnitMessage{}));
    for (const int32_t kind : {1, 2, 6, 22}) {
        UnitMessage m;
        UnitMessage::Init(m, kind, bot);
        EXPECT_EQ(agent->HandleMessage(m), 0) << kind;
    }
    agent->Think(0.1f);
    EXPECT_EQ(agent->GetState(), UnitUnBoardAgent::kLeaving) << "the controller ends the command once out";
}

}  // namespace
