// AI goals and the goal manager with soldiers, their unit controllers and
// command posts: the weighted split, humans, disbanding, the destroy goal's
// switch, conquest orders and the trooper agent, spawn posts, the script functions.
#include <memory>
#include <string>
#include <vector>

#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AIGoalWorld.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConquestGoal.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitOrder.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Team.h"
#include "Source/objects/TestControllable.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/ScriptRegistration.h"
#include "base/StringPool.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

using AI::AIGoal;
using AI::AIGoalManager;

// The inherited helpers split the work in two: Runs moves the mission clock on by a second per
// manager run and lets the goals take bots, and Thinks lets the unit controllers act on their
// orders. A test that expects a new command or agent therefore calls Thinks before it looks.
class Goals : public goal_test::GoalWorld {};

TEST_F(Goals, WeightsThreeAndOneSplitEightBotsSixAndTwoAndHumansNeverJoin) {
    AIGoal* big = Manager().AddGoal(3.0f, 1, AIGoal::kDeathmatch, nullptr);
    AIGoal* small = Manager().AddGoal(1.0f, 1, AIGoal::kDeathmatch, nullptr);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    for (int i = 0; i < 8; ++i) Member(1);
    // Player 0 makes Member skip CreateController, so this character is a human. It still lands in
    // bots, after the eight real ones.
    Character* human = Member(1, 0);
    Runs(1);
    // The shares follow the weights: 8 x 3/4 = 6 and 8 x 1/4 = 2. Counting the human would make
    // nine to share out.
    EXPECT_EQ(big->GetMemberCount(), 6);
    EXPECT_EQ(small->GetMemberCount(), 2);
    EXPECT_EQ(AIGoalManager::FindGoalOf(human), nullptr);
    Runs(3);
    EXPECT_EQ(big->GetMemberCount() + small->GetMemberCount(), 8) << "the same split on every run";
    EXPECT_EQ(big->GetMemberCount(), 6);
    // Each idle member got the goal's command.
    Thinks();
    EXPECT_EQ(Unit(bots[0])->GetCurrentCommand().kind, UnitCommand::kDeathmatch);
    EXPECT_STREQ(Unit(bots[0])->GetAgent()->GetTypeName(), "UnitDeathmatchAgent");
}

TEST_F(Goals, ANetworkClientLeavesItsBotsToTheHostsGoals) {
    AIGoal* goal = Manager().AddGoal(1.0f, 1, AIGoal::kDeathmatch, nullptr);
    ASSERT_NE(goal, nullptr);
    Character* bot = Member(1);
    SetNetGamePending(true);
    SetNetGameActive(true);
    // A net game that is active without this side being the host makes it a client, where a
    // manager run must give out no orders.
    SetAmHost(false);
    Runs(2);
    EXPECT_EQ(goal->GetMemberCount(), 0);
    EXPECT_EQ(Unit(bot)->GetCurrentCommand().kind, UnitCommand::kEmpty) << "no orders on a client";
    // The same goal and bot join within one run once the flags are back, which shows that the
    // client state alone held them apart. The flags are global, so they must be restored anyway.
    SetAmHost(true);
    SetNetGameActive(false);
    SetNetGamePending(false);
    Runs(1);
    EXPECT_EQ(goal->GetMemberCount(), 1);
}

TEST_F(Goals, AddGoalRefusesBadWeightsTargetsKindsAndAFullTable) {
    UnitOrder position = UnitOrder::FromPosition(Vector3(1, 0, 1));
    // An order filled from no position, object or character serves as the empty target of the
    // destroy goal below.
    UnitOrder none;
    EXPECT_EQ(Manager().AddGoal(0.0f, 1, AIGoal::kConquest, nullptr), nullptr);
    // NaN needs its own case: every ordered comparison with it is false, so a plain test for a
    // weight of zero or less would let it through.
    EXPECT_EQ(Manager().AddGoal(std::nanf(""), 1, AIGoal::kConquest, nullptr), nullptr);
    EXPECT_EQ(Manager().AddGoal(1.0f, 1, AIGoal::kDestroy, &none), nullptr);
    EXPECT_EQ(Manager().AddGoal(1.0f, 1, AIGoal::kDefend, nullptr), nullptr);
    // The kind of target counts as well as its presence: a follow goal refuses a position here and
    // accepts a character further down.
    EXPECT_EQ(Manager().AddGoal(1.0f, 1, AIGoal::kFollow, &position), nullptr);
    EXPECT_EQ(Manager().AddGoal(1.0f, 1, 8, nullptr), nullptr);
    EXPECT_EQ(Manager().AddGoal(1.0f, 8, AIGoal::kConquest, nullptr), nullptr);
    Character* leader = Member(1, 0);
    UnitOrder follow = UnitOrder::FromCharacter(leader);
    EXPECT_NE(Manager().AddGoal(1.0f, 1, AIGoal::kFollow, &follow), nullptr);
    // The loop starts at 1 because the follow goal already holds a slot: 1 + 19 = 20. It also
    // shows that the refused calls took no slot, and that goals of both teams share one table.
    for (int i = 1; i < AIGoalManager::kSlots; ++i) EXPECT_NE(Manager().AddGoal(1.0f, 2, AIGoal::kConquest, nullptr), nullptr);
    EXPECT_EQ(Manager().AddGoal(1.0f, 2, AIGoal::kConquest, nullptr), nullptr) << "20 slots";
}

TEST_F(Goals, ADisabledGoalLeavesItsMembersWaiting) {
    AIGoal* goal = Manager().AddGoal(1.0f, 1, AIGoal::kDeathmatch, nullptr);
    for (int i = 0; i < 3; ++i) Member(1);
    Runs(1);
    Thinks();
    ASSERT_EQ(goal->GetMemberCount(), 3);
    // Disabling drops the members at once, with no manager run in between; the wait command shows
    // up at their next think.
    goal->SetEnabled(false);
    EXPECT_EQ(goal->GetMemberCount(), 0);
    Thinks();
    for (Character* c : bots) {
        EXPECT_EQ(Unit(c)->GetCurrentCommand().kind, UnitCommand::kWait);
        EXPECT_STREQ(Unit(c)->GetAgent()->GetTypeName(), "UnitWaitAgent");
    }
    Runs(2);
    EXPECT_EQ(goal->GetMemberCount(), 0) << "a disabled goal takes nobody";
    // A mission without goals leaves its bots waiting.
    Manager().ClearTeamGoals(1);
    Runs(1);
    EXPECT_EQ(AIGoalManager::FindGoalOf(bots[0]), nullptr);
    EXPECT_EQ(Unit(bots[0])->GetCurrentCommand().kind, UnitCommand::kWait);
}

TEST_F(Goals, ADestroyGoalWithAnInactiveTargetSwitchesOffAndBackOn) {
    PlainObject target(cls.get(), EntityDesc{});
    target.SetTeam(2);
    // The order names a local object, so the team's goals are cleared at the end of the test,
    // before the target goes out of scope.
    UnitOrder order = UnitOrder::FromObject(&target);
    AIGoal* goal = Manager().AddGoal(1.0f, 1, AIGoal::kDestroy, &order);
    ASSERT_NE(goal, nullptr);
    Member(1);
    Runs(1);
    Thinks();
    EXPECT_EQ(Unit(bots[0])->GetCurrentCommand().kind, UnitCommand::kDestroy);
    EXPECT_EQ(Unit(bots[0])->GetCurrentCommand().targetA.StoredObject(), &target);
    target.MarkRemoved();   // its active bit clears
    Runs(1);
    EXPECT_FALSE(goal->IsEnabled());
    EXPECT_EQ(goal->GetMemberCount(), 0);
    target.Revive();
    // Switching off is expected within one run, while coming back gets two: the goal has to be
    // enabled again and also take its bot back.
    Runs(2);
    EXPECT_TRUE(goal->IsEnabled());
    EXPECT_EQ(goal->GetMemberCount(), 1);
    Manager().ClearTeamGoals(1);
}

TEST_F(Goals, ConquestMembersGoToANonFriendlyPostAndHoldThere) {
    CommandPost* own = MakePost(1, Vector3(0, 0, 0));
    CommandPost* theirs = MakePost(2, Vector3(40, 0, 0));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(theirs, nullptr);
    AIGoal* goal = Manager().AddGoal(1.0f, 1, AIGoal::kConquest, nullptr);
    // The bots stand 2 m apart at x = 0, 2, 4 and 6, close to their own post. Their goal must
    // still be the post at x = 40, the one post that is not friendly.
    for (int i = 0; i < 4; ++i) Member(1, -1, Vector3(2.0f * i, 0, 2));
    Runs(1);
    Thinks();
    for (Character* c : bots) {
        UnitController* u = Unit(c);
        EXPECT_EQ(u->GetCurrentCommand().kind, UnitCommand::kConquest);
        EXPECT_EQ(c->GetGoalPost(), theirs);
        ASSERT_NE(u->GetAgent(), nullptr);
        EXPECT_STREQ(u->GetAgent()->GetTypeName(), "UnitTrooperAgent");
        EXPECT_EQ(u->GetAgent()->GetState(), 2) << "going to the post";
        EXPECT_TRUE(u->GetControl().IsNavigating());
        const Vector3 goalPoint = u->GetControl().GetMoveTarget();
        // The tolerance equals the radius of 5 that MakePost gives a post, so the move target need
        // not be the post's exact centre.
        EXPECT_NEAR(goalPoint.x, 40.0f, 5.0f);
    }
    EXPECT_EQ(goal->GetMemberCount(), 4);
    // A bot standing at the post holds there; the post gone, its agent finishes and it is ordered anew.
    soldiers.front()->SetMatrix([] {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(40, 0, 0);
        return m;
    }());
    SetMissionTimeForTests(GetMissionTime() + 5.0f);
    Unit(bots[0])->Think(GetMissionTime());
    EXPECT_EQ(Unit(bots[0])->GetAgent()->GetState(), 4);
    // MakePost appends its hosts, so the last one carries the post of team 2. The pointer theirs
    // must not be used from here on.
    hosts.back().reset();   // the post's host goes
    Unit(bots[0])->Think(GetMissionTime() + 5.0f);
    EXPECT_TRUE(Unit(bots[0])->IsAgentFinished());
    (void)own;
}

// A vehicle class of vehicle type 1.
class TypeOneVehicleClass : public GameObjectClass {
public:
    using GameObjectClass::GameObjectClass;
    int32_t GetVehicleType() const override { return 1; }
};

TEST_F(Goals, ADriverIsNeverSentToAPostThatBarsItsVehicleType) {
    MakePost(2, Vector3(40, 0, 0));
    CommandPost* barred = MakePost(2, Vector3(80, 0, 0));
    // The key at index 1 sets bit 1 of the exclusion mask, 1 << 1 = 0x2, which matches the vehicle
    // type 1 of the class above.
    hosts.back()->SetInstanceProperty(CommandPost::kVehicleExclusionKeys[1], "1");
    ASSERT_EQ(barred->GetVehicleExclusion(), 0x2u);
    Character* bot = Member(1);
    // Counts how often 300 choices fall on the barred post. The choice is random, so the checks
    // below work on counts and not on a single pick.
    auto picks = [&] {
        int n = 0;
        for (int i = 0; i < 300; ++i) n += AI::ConquestGoal::ChoosePost(bot, nullptr) == barred ? 1 : 0;
        return n;
    };
    // An even draw between the two posts would give about 150; asking for more than 50 leaves a
    // wide margin for chance.
    EXPECT_GT(picks(), 50) << "on foot either post";
    TypeOneVehicleClass vehicleClass(HashName("tst_speeder"));
    EntityDesc desc;
    GameObject vehicle(&vehicleClass, desc, 0, nullptr);
    TestControllable seat;
    seat.entity = &vehicle;
    // The bot and the seat are linked both ways, and the vehicle is reached through the seat's
    // entity. Both links are undone below because the character record outlives these locals.
    bot->SetVehicle(&seat);
    seat.SetCharacter(bot);
    EXPECT_EQ(picks(), 0) << "driving a type-1 vehicle, never the post that bars type 1";
    bot->SetVehicle(nullptr);
    seat.SetCharacter(nullptr);
}

TEST_F(Goals, SpawnPostsAreDrawnOverTheWholeWeight) {
    // The spawn point is set on the class before MakePost creates the posts from it.
    postRoot->SetProperty(CommandPostClass::kPropSpawnPointCount, "1");
    postRoot->SetProperty(CommandPostClass::kPropSpawnPoint, "1 0 0 0");
    for (int i = 0; i < 3; ++i) MakePost(1, Vector3(20.0f * i, 0, 0));
    Manager().AddGoal(1.0f, 1, AIGoal::kConquest, nullptr);
    Character* bot = Member(1);
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i) {
        CommandPost* p = AIGoalManager::GetSpawnPost(bot);
        ASSERT_NE(p, nullptr);
        ++counts[p->GetSlot()];
    }
    // Three equal posts expect 3000 / 3 = 1000 draws apiece, so 900 allows a tenth for chance but
    // catches a post that is favoured or left out.
    for (int n : counts) EXPECT_GE(n, 900);
    EXPECT_EQ(AIGoalManager::GetSpawnPost(Member(2)), nullptr) << "team 2 has no goal";
}

TEST_F(Goals, TheScriptFunctionsAddDeleteAndClearGoals) {
    for (int i = 0; i < 2; ++i) Member(2);
    ASSERT_EQ(Run("g = AddAIGoal(2, 'Deathmatch', 10) bad = AddAIGoal(255, 'Conquest', 1) "
                  "nan = AddAIGoal(2, 'Conquest', 0/0) two = AddAIGoal(1, 'Conquest')"),
              "");
    EXPECT_NE(Global("g"), "nil");
    // Team 255 is out of range and the call for two leaves out the weight; both give the script
    // nil instead of a goal.
    EXPECT_EQ(Global("bad"), "nil");
    EXPECT_EQ(Global("two"), "nil");
    EXPECT_EQ(Run("n = (nan == g) and 1 or 0"), "");
    Runs(1);
    Thinks();
    // The first goal added to an empty table sits in slot 0, which is why the script's goal can be
    // fetched by that index.
    EXPECT_EQ(Manager().GetGoal(0)->GetMemberCount(), 2);
    // A deleted goal stops its bots at once.
    ASSERT_EQ(Run("DeleteAIGoal(g) DeleteAIGoal(g) DeleteAIGoal(nil) ClearAIGoals(9)"), "");
    EXPECT_EQ(Manager().GetGoal(0), nullptr);
    // No manager run comes between the deletion and this think, so the wait command must come from
    // the deletion itself.
    Thinks();
    for (Character* c : bots) EXPECT_EQ(Unit(c)->GetCurrentCommand().kind, UnitCommand::kWait);
    ASSERT_EQ(Run("AddAIGoal(2, 'Conquest', 1) ClearAIGoals(2)"), "");
    EXPECT_EQ(Manager().GetGoal(0), nullptr);
}

}  // namespace
