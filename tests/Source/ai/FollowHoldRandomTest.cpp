// The follow, hold and roam agents on real soldiers: a follower whose leader
// gets into a vehicle queues a board command for it and ends, and one whose
// leader dies or is deleted ends; a loose follower told to follow closely
// does so at its next decision; a player's follower thinks 6 AI levels
// better; the squad command's follower kinds come from the follow agent;
// a hold agent without a commanding character ends at once, one whose
// commander stays away runs out of patience; a roaming unit ends 6 m from
// its start.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/Source/ai/AIGoalWorld.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/SquadFollowers.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitFollowAgent.h"
#include "Source/ai/UnitHoldAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitRandomAgent.h"
#include "Source/control/PlayerController.h"
#include "tests/Source/objects/TestControllable.h"

namespace {

// Runs follow, hold and roam agents one think at a time against a mission clock that the tests set
// themselves. Give hands a bot a command and lets it think at once, so the agent can be inspected
// as soon as it returns; Think moves the clock on and runs that bot's controller again. Between
// thinks a test changes the world, by moving a body, seating or killing a leader or sending a
// message, and then reads the agent's state, the follower kind or the current command.
class FollowHoldRandom : public goal_test::GoalWorld {
protected:
    void SetUp() override {
        GoalWorld::SetUp();
        SetMissionTimeForTests(10.0f);
    }
    // The characters let go of their seats first, because they were given plain pointers into
    // seats, which is emptied further down.
    void TearDown() override {
        for (Character* c : bots) c->SetVehicle(nullptr);
        GoalWorld::TearDown();
        seats.clear();
        objects.clear();
    }
    // Returns null when the controller has no agent or one of another kind, so the cast is made
    // only after the kind check. The think runs at the current time without moving the clock.
    template <class Agent>
    Agent* Give(Character* c, int32_t kind, GameObject* target = nullptr, int32_t parameter = 0) {
        UnitCommand command;
        UnitCommand::Init(command, kind, Vector3(0, 0, 0), target, nullptr);
        command.parameter = parameter;
        UnitController* ai = Unit(c);
        ai->SetCommand(command);
        ai->Think(GetMissionTime());
        UnitAgent* a = ai->GetAgent();
        return a != nullptr && a->IsKindOf(Agent::kTypeId) ? static_cast<Agent*>(a) : nullptr;
    }
    // The clock moves before the think, so the agent sees the given seconds as passed.
    void Think(Character* c, float seconds = 0.5f) {
        SetMissionTimeForTests(GetMissionTime() + seconds);
        Unit(c)->Think(GetMissionTime());
    }
    static GameObject* Body(Character* c) { return c->GetUnit()->GetEntity(); }
    static void Place(GameObject* o, const Vector3& at) {
        Matrix4 m = o->GetMatrix();
        m.Row(3) = at;
        o->SetMatrix(m);
    }
    // A vehicle object with one seat.
    TestControllable* Vehicle(const Vector3& at) {
        objects.push_back(std::make_unique<PlainObject>(cls.get(), EntityDesc{}));
        Place(objects.back().get(), at);
        seats.push_back(std::make_unique<TestControllable>());
        // Seat and object point at each other with plain pointers while the two vectors own them.
        // Both are held by unique_ptr, so the returned address stays valid when the vectors grow.
        seats.back()->entity = objects.back().get();
        objects.back()->SetControllable(seats.back().get());
        return seats.back().get();
    }

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<TestControllable>> seats;
};

TEST_F(FollowHoldRandom, AFollowerWhoseLeaderGetsInQueuesABoardCommandForTheVehicleAndEnds) {
    Character* leader = Member(1, -1, Vector3(0, 0, 0));
    Character* bot = Member(1, -1, Vector3(4, 0, 0));
    // Parameter 1 asks for close following; the loose follower further down is given 0.
    UnitFollowAgent* a = Give<UnitFollowAgent>(bot, UnitCommand::kFollow, Body(leader), 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitFollowAgent::kClose);
    EXPECT_EQ(GetSquadFollowerKind(Body(bot)), kCloseSquadFollower);
    TestControllable* seat = Vehicle(Vector3(10, 0, 0));
    leader->SetVehicle(seat);
    Think(bot);
    // The board command went first and started at once: the follow command is done.
    UnitCommand now = Unit(bot)->GetCurrentCommand();
    EXPECT_EQ(now.kind, UnitCommand::kBoard);
    EXPECT_EQ(now.targetA.Get(), seat->entity);
    EXPECT_EQ(now.parameter, -1);
    EXPECT_EQ(GetSquadFollowerKind(Body(bot)), kNoSquadFollower);
}

TEST_F(FollowHoldRandom, AFollowerEndsWhenItsLeaderDiesOrIsDeleted) {
    // Both ways of losing a leader must give the same result: first a body that is dead but still
    // there, then one whose object is destroyed.
    for (const bool deleted : {false, true}) {
        Character* leader = Member(1, -1, Vector3(0, 0, 0));
        Character* bot = Member(1, -1, Vector3(4, 0, 0));
        UnitFollowAgent* a = Give<UnitFollowAgent>(bot, UnitCommand::kFollow, Body(leader), 1);
        ASSERT_NE(a, nullptr);
        GameObject* body = Body(leader);
        if (deleted) {
            for (auto& s : soldiers)
                if (s.get() == body) s.reset();
            // The character would otherwise still name the destroyed soldier as its unit.
            leader->SetUnit(nullptr);
        } else {
            body->SetHealth(0.0f, false);
            body->SetDamageFlags(body->GetDamageFlags() & ~Damageable::kFlagAlive);
        }
        Think(bot);
        // The controller may have dropped the agent already, so the pointer is compared first and
        // a is read only while it is still the current agent.
        EXPECT_TRUE(Unit(bot)->GetAgent() != a || a->IsFinished()) << deleted;
        EXPECT_EQ(GetSquadFollowerKind(Body(bot)), kNoSquadFollower);
    }
}

TEST_F(FollowHoldRandom, ALooseFollowerToldToFollowCloselyDoesSoAtItsNextDecision) {
    Character* leader = Member(1, -1, Vector3(0, 0, 0));
    Character* bot = Member(1, -1, Vector3(3, 0, -10));
    UnitFollowAgent* a = Give<UnitFollowAgent>(bot, UnitCommand::kFollow, Body(leader), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitFollowAgent::kRegroup);
    EXPECT_EQ(GetSquadFollowerKind(Body(bot)), kLooseSquadFollower);
    Unit(bot)->GetControl().StopNavigation();   // it arrived behind its leader
    Think(bot);
    ASSERT_EQ(a->GetState(), UnitFollowAgent::kStay);
    UnitMessage close;
    UnitMessage::Init(close, 16, Body(leader));
    EXPECT_EQ(Unit(bot)->HandleMessage(close), 1);
    // The agent handled the message itself, so no command was queued. Its state changes at the
    // next think, not here.
    EXPECT_EQ(Unit(bot)->GetCommandCount(), 0);
    EXPECT_EQ(Unit(bot)->HandleMessage(close), 0) << "already close";
    Think(bot);
    EXPECT_EQ(a->GetState(), UnitFollowAgent::kClose);
    EXPECT_TRUE(a->IsCloseFollow());
    // Asked who follows the leader: the count grows by one; dismissed by it: the agent ends.
    UnitMessage who;
    UnitMessage::Init(who, 15, Body(leader));
    // Starting from 2 shows that the follower adds itself to the count instead of writing its own:
    // 2 becomes 3.
    who.answer = 2;
    EXPECT_EQ(Unit(bot)->HandleMessage(who), 1);
    EXPECT_EQ(who.answer, 3);
    UnitMessage dismissed;
    UnitMessage::Init(dismissed, 18, Body(bot));
    // The message names the bot's own body, not the leader's, so it is answered with -1 and the
    // follower carries on.
    EXPECT_EQ(Unit(bot)->HandleMessage(dismissed), -1) << "not by its leader";
    UnitMessage::Init(dismissed, 18, Body(leader));
    EXPECT_EQ(Unit(bot)->HandleMessage(dismissed), 1);
    Think(bot);
    EXPECT_TRUE(Unit(bot)->GetAgent() != a || a->IsFinished());
}

TEST_F(FollowHoldRandom, APlayersFollowerThinksSixAILevelsBetter) {
    Character* human = Member(1, 0, Vector3(0, 0, 0));
    auto* player = new PlayerController(static_cast<EntitySoldier*>(Body(human)), 0);
    human->GetUnit()->SetController(player, false);
    Character* mate = Member(1, -1, Vector3(0, 0, 8));
    Character* bot = Member(1, -1, Vector3(4, 0, 0));
    ASSERT_NE(Give<UnitFollowAgent>(bot, UnitCommand::kFollow, Body(mate), 1), nullptr);
    // The level is first measured on the same bot with a bot as leader, so the difference
    // afterwards comes from the leader being a player.
    const int32_t withBot = AIDifficulty::GetLevel(Unit(bot), false);
    ASSERT_NE(Give<UnitFollowAgent>(bot, UnitCommand::kFollow, Body(human), 1), nullptr);
    EXPECT_EQ(AIDifficulty::GetLevel(Unit(bot), false), withBot + UnitFollowAgent::kPlayerLevelBonus);
    // A follow or hold command replaces the follow command instead of interrupting it.
    for (const int32_t kind : {UnitCommand::kFollow, UnitCommand::kHold, UnitCommand::kCombat}) {
        // Of the three kinds, combat alone is accepted as an interruption; follow and hold are
        // refused.
        UnitMessage m;
        UnitMessage::Init(m, 16, Body(mate));
        m.command.kind = kind;
        EXPECT_EQ(Unit(bot)->GetAgent()->AcceptsCommands(m), kind == UnitCommand::kCombat) << kind;
    }
    human->GetUnit()->ClearController();
}

TEST_F(FollowHoldRandom, AHoldAgentEndsWithoutCommanderAndRunsOutOfPatienceWhileItsCommanderStaysAway) {
    Character* bot = Member(1, -1, Vector3(0, 0, 0));
    UnitHoldAgent* a = Give<UnitHoldAgent>(bot, UnitCommand::kHold);
    EXPECT_TRUE(a == nullptr || a->IsFinished()) << "no commanding character: it ends at its first think";
    Character* commander = Member(1, -1, Vector3(5, 0, 0));
    Unit(bot)->SetCommandingCharacter(commander);
    a = Give<UnitHoldAgent>(bot, UnitCommand::kHold);
    ASSERT_NE(a, nullptr);
    // 30 thinks of 0.5 s make 15 s with the commander 5 m away, and the countdown must still stand
    // at its full 1.0.
    for (int i = 0; i < 30; ++i) Think(bot);
    EXPECT_EQ(a->GetState(), UnitHoldAgent::kHold);
    EXPECT_FLOAT_EQ(a->GetCountdown(), 1.0f);
    Place(Body(commander), Vector3(30, 0, 0));
    int thinks = 0;
    // With the commander 30 m away, about 20 thinks of 0.5 s, so some 10 s, use up the patience;
    // the bounds allow one think either way. The cap of 40 lets a hold that never ends fail the
    // test instead of looping forever.
    while (thinks < 40 && Unit(bot)->GetAgent() == a && !a->IsFinished()) {
        Think(bot);
        ++thinks;
    }
    EXPECT_GE(thinks, 19);
    EXPECT_LE(thinks, 21);
    Unit(bot)->SetCommandingCharacter(nullptr);
}

TEST_F(FollowHoldRandom, ARoamingUnitEnds6mFromItsStartOnFreeGround) {
    Character* bot = Member(1, -1, Vector3(0, 0, 0));
    UnitRandomAgent* a = Give<UnitRandomAgent>(bot, UnitCommand::kRandom);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitRandomAgent::kWander);
    EXPECT_EQ(Unit(bot)->GetControl().GetModeValue(), 1);
    // Both distances from the start at the origin are under 6 m, 5.5 just so, and the agent must
    // go on; 6.5 below is past the limit and ends it.
    for (const float x : {2.0f, 5.5f}) {
        Place(Body(bot), Vector3(x, 0, 0));
        Think(bot, 0.5f);
        EXPECT_FALSE(a->IsFinished()) << x;
    }
    Place(Body(bot), Vector3(6.5f, 0, 0));
    Think(bot, 0.5f);
    EXPECT_TRUE(Unit(bot)->GetAgent() != a || a->IsFinished());
    // This reads the unit's control rather than the agent, so it holds even if the agent has
    // already been replaced.
    EXPECT_EQ(Unit(bot)->GetControl().GetModeValue(), 2);
}

}  // namespace
