// The wait agent: a waiting soldier stands and looks within 75 degrees of
// its initial facing; a gunner in a seat that cannot move leaves it after
// the stationary wait time without a target (10,000 s to stay in turrets);
// a unit told to leave its vehicle asks for the exit and takes no orders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AICombatWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitUnBoardAgent.h"
#include "Source/ai/UnitWaitAgent.h"
#include "Source/ai/UnitWaitSecondaryAgent.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/objects/Character.h"
#include "Source/objects/TestControllable.h"
#include "Source/core/MissionSession.h"

namespace {

using namespace ai_combat;

// Mission time is global and stands still unless a test moves it. Each test starts at 10 s, so
// every expected end is 10 plus the wait: a 3 s wait is over at 13 s.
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
    // A missing agent gives "none" rather than a null pointer, so the string comparisons get real
    // text and a failure shows what was found.
    static const char* AgentName(UnitController* u) { return u->GetAgent() ? u->GetAgent()->GetTypeName() : "none"; }
    // Gives the standing wait order and lets the controller think once at the current mission
    // time, which is where it picks the agent. The result can be null, so a caller that uses it
    // has to check it first.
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
    // The reference direction comes from the controller's stored initial facing, not from the
    // soldier's present matrix, so it stays put even if the body turns during the loop.
    const Vector3 facing = ai->GetInitialFacing();
    float widest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        agent->Think(0.1f);
        Vector3 d = wait->GetLookPoint() - bot->GetMatrix().Row(3);
        // Height is dropped so that the angle is a pure heading. Only d is divided by its length
        // below, so the facing has to be of unit length.
        d.y = 0.0f;
        // Rounding can push the cosine a little past 1, for which acos gives NaN, so it is clamped
        // to -1..1 first.
        const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, D3DXVec3Dot(&d, &facing) / D3DXVec3Length(&d))));
        widest = std::fmax(widest, angle);
        // 75 degrees is 1.309 radians. The loop stops at the first look point outside the cone and
        // prints which of the 200 thinks made it.
        ASSERT_LE(angle, 75.0f * 0.0174533f + 1e-3f) << i;
    }
    // The lower bound matters as much as the upper one: an agent staring straight ahead would pass
    // the 75 degree check with an angle of 0.
    EXPECT_GT(widest, 30.0f * 0.0174533f) << "the look point moves about";
    EXPECT_NEAR(ai->GetControl().GetLookPoint().y, wait->GetLookPoint().y + UnitWaitAgent::kLookHeight, 1e-3f);
    EXPECT_FALSE(ai->GetControl().IsExitRequested()) << "a soldier that can walk keeps waiting";
}

TEST_F(WaitAgentTest, AGunnerWithoutATargetLeavesItsSeatAfterTheStationaryWaitTime) {
    // The same seat set-up runs twice, first with the 10 s limit and then with the 10,000 s limit
    // of the stay-in-turrets setting.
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
        // No controller runs this agent, so its first step and state change are done by hand. Both
        // happen at mission time 10, the moment from which the wait is counted.
        agent->Step(0.0f, true);
        agent->ApplyTransitions();
        ASSERT_EQ(agent->GetState(), UnitWaitAgent::kWaiting);
        const float wait = stay ? 10000.0f : 10.0f;
        // Half a second on either side of the limit: 19.5 s and 20.5 s in the first run, 10009.5 s
        // and 10010.5 s in the second. A float still resolves about a thousandth of a second
        // there, so the margin holds.
        SetMissionTimeForTests(10.0f + wait - 0.5f);
        agent->Think(0.1f);
        EXPECT_FALSE(ai->GetControl().IsExitRequested()) << stay;
        SetMissionTimeForTests(10.0f + wait + 0.5f);
        agent->Think(0.1f);
        EXPECT_TRUE(ai->GetControl().IsExitRequested()) << stay;
        seat->ClearController();
    }
    // The setting is global and the last run left it on. Without this, later tests would see
    // turret gunners wait 10,000 s.
    SetStayInTurrets(false);
}

TEST_F(WaitAgentTest, AUnitLeavingItsVehicleAsksForTheExitAndIgnoresOffersAndOrders) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitController* ai = AI(bot);
    std::unique_ptr<UnitAgent> agent(NewUnitUnBoardAgent(ai));
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(ai->GetControl().IsExitRequested());
    // The exit is requested on entering kLeaving, not when the agent is made, which is why the
    // request is checked both before and after this call.
    agent->ApplyTransitions();
    EXPECT_EQ(agent->GetState(), UnitUnBoardAgent::kLeaving);
    EXPECT_TRUE(ai->GetControl().IsExitRequested());
    EXPECT_STREQ(agent->GetTypeName(), "UnitUnBoardAgent");
    EXPECT_FALSE(agent->AcceptsCommands(UnitMessage{}));
    // HandleMessage answers 0 for a message that is not taken. The soldier test at the end of the
    // file shows the controller answering 1 for one that is.
    for (const int32_t kind : {1, 2, 6, 22}) {
        UnitMessage m;
        UnitMessage::Init(m, kind, bot);
        EXPECT_EQ(agent->HandleMessage(m), 0) << kind;
    }
    agent->Think(0.1f);
    EXPECT_EQ(agent->GetState(), UnitUnBoardAgent::kLeaving) << "the controller ends the command once out";
}

// A hover of three seats whose first seat has a waiting AI driver: the
// driver's controller gets the wait as a message, as the game's start wait does.
struct WaitingDriver {
    // Links 1 + freeSeats seats into the hover's own list, the driver's seat first, then puts the
    // character and its controller into seat 0. The seats array holds three, so freeSeats may be
    // at most 2.
    WaitingDriver(KindObject* vehicle, int32_t character, int32_t freeSeats) : hover(vehicle), count(1 + freeSeats) {
        for (int32_t i = 0; i < count; ++i) {
            seats[i].entity = hover;
            hover->GetSeatList().InsertTail(&seats[i].GetSeatLink(), static_cast<Controllable*>(&seats[i]));
        }
        // The character is looked up, not created, so it outlives this struct and is set up again
        // by the next one that asks for the same index.
        driver = Character::Get(character);
        driver->Setup(1, u"tst_driver", -1);
        seats[0].SetCharacter(driver);
        driver->SetVehicle(&seats[0]);
        ai = new (std::nothrow) UnitMobileController(&seats[0]);
        seats[0].SetController(ai, true);
    }
    // The hover and the character live on after this struct, while the seats and the list links
    // inside them go with it. Every pointer to them is therefore taken back here, the controller's
    // first.
    ~WaitingDriver() {
        seats[0].ClearController();
        driver->SetVehicle(nullptr);
        for (int32_t i = 0; i < count; ++i) hover->GetSeatList().Remove(&seats[i].GetSeatLink());
    }
    // The standing order comes first and gets a step of its own, then the timed wait arrives as a
    // message and takes effect in the second step. The returned agent need not be a wait agent:
    // with a full hover it is already another one.
    UnitAgent* Wait(float seconds) {
        UnitCommand standing;
        UnitCommand::Init(standing, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
        ai->SetCommand(standing);
        ai->Step(0.1f, false);
        UnitMessage m;
        UnitMessage::InitWithValue(m, 4, seconds, 0);
        ai->HandleMessage(m);
        ai->Step(0.1f, false);
        return ai->GetAgent();
    }
    // One think at the mission time; true while the agent still waits.
    bool WaitsAt(float now) {
        // The agent counts as gone in three cases: there is none, it is of another type, or it is
        // finished but not yet replaced. The time set here stays set after the call.
        SetMissionTimeForTests(now);
        ai->Step(0.1f, false);
        UnitAgent* a = ai->GetAgent();
        return a != nullptr && a->IsKindOf(UnitWaitSecondaryAgent::kTypeId) && !a->IsFinished();
    }
    KindObject* hover;
    int32_t count;
    TestControllable seats[3];
    Character* driver;
    UnitMobileController* ai;
};

TEST_F(WaitAgentTest, ADriverWaitsItsTimeForPassengersLongerForAPlayerNearAndNotAtAllWhenFull) {
    EntitySoldier* player = Bot(Vector3(0, 0, 0), 1, 5);
    player->GetCharacter()->Setup(1, u"tst_player", 0);
    player->GetCharacter()->SetUnit(player->GetControllable());
    const struct {
        const char* what;
        int32_t freeSeats;
        float playerAway;   // metres from the hover (0: none within 150 m)
        bool claimed;       // a comrade is on the way to board
        // Mission times that bracket the end of the wait. A 6 s wait from 10 s ends at 16 s, hence
        // 15.9 and 16.1; with a player near it lasts 15 s, hence 24.9 and 25.1. A negative
        // lastWait marks the case that does not wait at all.
        float lastWait, firstGone;
    } cases[] = {
        {"two free seats, nobody coming", 2, 0.0f, false, 10.0f + 5.9f, 10.0f + 6.1f},
        {"a player 10 m off", 2, 10.0f, false, 10.0f + 14.9f, 10.0f + 15.1f},
        {"all seats taken", 0, 0.0f, false, -1.0f, 10.0f + 0.1f},
        {"a comrade on the way, past the time", 2, 0.0f, true, 10.0f + 20.0f, 10.0f + 31.0f},
    };
    for (const auto& c : cases) {
        SetMissionTimeForTests(10.0f);
        WaitingDriver d(Object("EntityHover", Vector3(300, 0, 0), 1), 7, c.freeSeats);
        Matrix4 m = player->GetMatrix();
        // The hover stands at x = 300, so a player left at the origin is 300 m away, well beyond
        // the 150 m that count as near.
        m.Row(3) = c.playerAway > 0.0f ? Vector3(300 + c.playerAway, 0, 0) : Vector3(0, 0, 0);
        player->SetMatrix(m);
        EntitySoldier* comrade = c.claimed ? Bot(Vector3(320, 0, 0), 1, 8) : nullptr;
        UnitAgent* a = d.Wait(6.0f);
        ASSERT_NE(a, nullptr) << c.what;
        if (c.lastWait < 0.0f) {
            EXPECT_STRNE(a->GetTypeName(), "UnitWaitSecondaryAgent") << c.what << ": gone at its first think";
            continue;
        }
        ASSERT_STREQ(a->GetTypeName(), "UnitWaitSecondaryAgent");
        EXPECT_FALSE(a->AcceptsCommands(UnitMessage{}));
        {
            SetMissionTimeForTests(c.lastWait);
            // The clock jumps from 10 s straight to 30 s with no step between, so the agent meets
            // its expired time and the claim together. The plain wait ended at 16 s, so the claim
            // alone keeps it there; made at 30 s, it has run out by 41 s.
            if (comrade != nullptr) ClaimRegistry::Claim(comrade, d.hover, ClaimRegistry::kSeat);
            ASSERT_TRUE(d.WaitsAt(c.lastWait)) << c.what;
            const float chatter = static_cast<UnitWaitSecondaryAgent*>(d.ai->GetAgent())->GetChatterTime();
            // Compares two truths: the chatter time must be zero exactly in the case with a player
            // near and non-zero in the others.
            EXPECT_EQ(chatter == 0.0f, c.playerAway > 0.0f) << c.what << ": the player is called, once";
        }
        EXPECT_FALSE(d.WaitsAt(c.firstGone)) << c.what;   // a claim lasts 10 s
    }
    // Characters are shared between tests, so the player is set back to the -1 that the AI driver
    // is also set up with.
    player->GetCharacter()->Setup(1, u"tst_player", -1);
}

TEST_F(WaitAgentTest, APlayerLookingAtTheVehicleFrom100mCountsOneLookingAwayDoesNot) {
    EntitySoldier* player = Bot(Vector3(400, 0, 0), 1, 5);   // 100 m east, facing +z
    player->GetCharacter()->Setup(1, u"tst_player", 0);
    player->GetCharacter()->SetUnit(player->GetControllable());
    WaitingDriver d(Object("EntityHover", Vector3(300, 0, 0), 1), 7, 2);
    auto* a = static_cast<UnitWaitSecondaryAgent*>(d.Wait(6.0f));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FindNearbyPlayer(d.hover), nullptr) << "looking north, away from it";
    Matrix4 m = player->GetMatrix();
    m.Row(2) = Vector3(-1, 0, 0);   // towards the hover
    // The right axis turns with the facing to keep the matrix a pure rotation: up (0, 1, 0)
    // crossed with the new forward (-1, 0, 0) is (0, 0, 1).
    m.Row(0) = Vector3(0, 0, 1);
    player->SetMatrix(m);
    EXPECT_EQ(a->FindNearbyPlayer(d.hover), player);
    // Position and facing stay as they were when the player was found. Just the team changes, from
    // the driver's 1 to 2, so the team alone explains the null.
    player->GetCharacter()->Setup(2, u"tst_player", 0);
    EXPECT_EQ(a->FindNearbyPlayer(d.hover), nullptr) << "another team's player";
    player->GetCharacter()->Setup(1, u"tst_player", -1);
}

TEST_F(WaitAgentTest, ASoldierOnFootToldToWaitWaitsItsTimeOut) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    UnitController* ai = AI(bot);
    Wait(ai);
    UnitMessage m;
    UnitMessage::InitWithValue(m, 4, 3.0f, 0);
    ASSERT_EQ(ai->HandleMessage(m), 1);
    ai->Step(0.1f, false);
    ASSERT_STREQ(AgentName(ai), "UnitWaitSecondaryAgent");
    // The message came at 10 s with a wait of 3 s, so the agent must still be there at 12.9 s and
    // be gone after 13.1 s.
    SetMissionTimeForTests(12.9f);
    ai->Step(0.1f, false);
    EXPECT_STREQ(AgentName(ai), "UnitWaitSecondaryAgent");
    SetMissionTimeForTests(13.1f);
    ai->Step(0.1f, false);
    // The check goes by the agent's name, so a finished agent must also have been replaced; a
    // second step leaves room for that.
    ai->Step(0.1f, false);
    EXPECT_STRNE(AgentName(ai), "UnitWaitSecondaryAgent");
}

}  // namespace
