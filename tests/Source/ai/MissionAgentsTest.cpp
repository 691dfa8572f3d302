// The goal commands' agents on real soldiers, flags and plain objects in a
// world without connectivity graph: a flag offence whose flag is deleted
// ends, one fetching a free flag keeps calm near it and fights farther off,
// a flag sent home sends a carrying, escorting or guarding one back to its
// decision first in the think queue; deathmatch without a graph holds; a
// destroy agent waits for a target character's unit and re-plans when the
// target moves more than 15 m and stops where its weapon for buildings
// reaches the building it faces; a defend agent ends with its helper and goes
// back to defending after a fight.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/Source/ai/AIGoalWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitCTFOffenseAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitDeathmatchAgent.h"
#include "Source/ai/UnitDefendAgent.h"
#include "Source/ai/UnitDestroyAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitOrder.h"
#include "Source/posts/FlagItem.h"
#include "Source/weapons/OrdnanceBulletClass.h"

namespace {

class MissionAgents : public goal_test::GoalWorld {
protected:
    void SetUp() override {
        GoalWorld::SetUp();
        flagRoot = std::make_unique<FlagItemClass>(HashName("tst_flag_root"));
        SetMissionTimeForTests(10.0f);
    }
    void TearDown() override {
        flags.clear();
        FlagItem::ReleaseAll();
        objects.clear();
        flagRoot.reset();
        GoalWorld::TearDown();
    }
    FlagItem* MakeFlag(int32_t team, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        auto* flag = static_cast<FlagItem*>(flagRoot->CreateObject(desc));
        if (flag == nullptr) return nullptr;
        flags.emplace_back(flag);
        flag->SetTeam(team);
        return flag;
    }
    // The unit's agent once the command started (null when it is of another kind).
    template <class Agent>
    Agent* Give(Character* c, const UnitCommand& command) {
        UnitController* ai = Unit(c);
        ai->SetCommand(command);
        ai->Think(GetMissionTime());
        UnitAgent* a = ai->GetAgent();
        return a != nullptr && a->IsKindOf(Agent::kTypeId) ? static_cast<Agent*>(a) : nullptr;
    }
    UnitCTFOffenseAgent* Offence(Character* c, FlagItem* flag, const Vector3& capture) {
        UnitCommand command;
        UnitCommand::Init(command, UnitCommand::kFlagOffence, capture, nullptr, nullptr);
        command.targetC.Set(flag);
        return Give<UnitCTFOffenseAgent>(c, command);
    }
    void Think(Character* c, float seconds = 0.5f) {
        SetMissionTimeForTests(GetMissionTime() + seconds);
        Unit(c)->Think(GetMissionTime());
    }
    static GameObject* Body(Character* c) { return Unit(c)->GetControlledObject(); }
    static void Place(GameObject* o, const Vector3& at) {
        Matrix4 m = o->GetMatrix();
        m.Row(3) = at;
        o->SetMatrix(m);
    }

    std::unique_ptr<FlagItemClass> flagRoot;
    std::vector<std::unique_ptr<FlagItem>> flags;
    std::vector<std::unique_ptr<GameObject>> objects;
};

TEST_F(MissionAgents, AnOffenceWhoseFlagIsDeletedFinishes) {
    FlagItem* flag = MakeFlag(2, Vector3(0, 0, 40));
    ASSERT_NE(flag, nullptr);
    Character* bot = Member(1, -1, Vector3(0, 0, 0));
    UnitCTFOffenseAgent* a = Offence(bot, flag, Vector3(0, 0, -20));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitCTFOffenseAgent::kFetch);
    EXPECT_TRUE(Unit(bot)->GetControl().IsNavigating());
    EXPECT_EQ(a->GetThinkFactor(), 2.0f);
    flags.clear();   // the flag object is deleted
    Think(bot);
    EXPECT_TRUE(Unit(bot)->GetAgent() != a || a->IsFinished());
    // A command naming no flag at all ends at its first entry.
    UnitCTFOffenseAgent* b = Offence(bot, nullptr, Vector3(0, 0, -20));
    EXPECT_TRUE(b == nullptr || b->IsFinished());
}

TEST_F(MissionAgents, FetchingAFreeFlagIgnoresCombatNoticesWithin10mAndFightsBeyond) {
    const struct {
        float away;   // the bot's distance from the flag
        int answer;
        int32_t state;
    } cases[] = {{5.0f, 0, UnitCTFOffenseAgent::kFetch},
                 {9.5f, 0, UnitCTFOffenseAgent::kFetch},
                 {15.0f, 1, UnitCTFOffenseAgent::kFight}};
    for (const auto& c : cases) {
        FlagItem* flag = MakeFlag(2, Vector3(0, 0, 40));
        Character* bot = Member(1, -1, Vector3(0, 0, 40 - c.away));
        UnitCTFOffenseAgent* a = Offence(bot, flag, Vector3(0, 0, -20));
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->GetState(), UnitCTFOffenseAgent::kFetch) << c.away;
        UnitMessage help;   // a call for help at a point
        UnitMessage::InitWithPosition(help, 22, Vector3(20, 0, 40));
        EXPECT_EQ(Unit(bot)->HandleMessage(help), c.answer) << c.away;
        EXPECT_EQ(Unit(bot)->GetCommandCount(), 0) << "the controller queues nothing";
        a->ApplyTransitions();
        EXPECT_EQ(a->GetState(), c.state) << c.away;
        if (c.state == UnitCTFOffenseAgent::kFight)
            EXPECT_EQ(a->GetCombatCommand().kind, UnitCommand::kCombat);
        flags.clear();
        Think(bot);
    }
}

TEST_F(MissionAgents, AFlagSentHomeSendsACarryingEscortingOrGuardingOffenceBackToItsDecisionFirst) {
    enum Who { kMe, kNearFriend, kFarFriend, kNobody };
    const struct {
        Who carrier;
        int32_t state;   // the state the carrier puts the agent in
        int answer;
    } cases[] = {{kMe, UnitCTFOffenseAgent::kCarry, 1},
                 {kNearFriend, UnitCTFOffenseAgent::kEscort, 1},
                 {kFarFriend, UnitCTFOffenseAgent::kGuardRegion, 1},
                 {kNobody, UnitCTFOffenseAgent::kFetch, 0}};
    for (const auto& c : cases) {
        FlagItem* flag = MakeFlag(2, Vector3(0, 0, 40));
        Character* bot = Member(1, -1, Vector3(0, 0, 0));
        Character* mate = Member(1, -1, Vector3(c.carrier == kFarFriend ? 80.0f : 8.0f, 0, 0));
        if (c.carrier == kMe) flag->SetCarrier(bot);
        if (c.carrier == kNearFriend || c.carrier == kFarFriend) flag->SetCarrier(mate);
        UnitCTFOffenseAgent* a = Offence(bot, flag, Vector3(0, 0, -20));
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->GetState(), c.state) << c.carrier;
        Unit(bot)->SetNextThinkTime(GetMissionTime() + 3.0f);
        flag->Reset();   // home: every AI controller hears kind 14
        const bool back = c.answer == 1;
        EXPECT_EQ(Unit(bot)->GetLastMessage().kind, FlagItem::kAiReset);
        EXPECT_EQ(a->GetNextState() == UnitCTFOffenseAgent::kDecide, back) << c.carrier;
        EXPECT_EQ(Unit(bot)->GetNextThinkTime() < GetMissionTime() + 0.01f, back) << c.carrier;
        Think(bot, 0.1f);
        EXPECT_EQ(a->GetState(), UnitCTFOffenseAgent::kFetch) << "the flag lies free at home " << c.carrier;
        flags.clear();
        Think(bot);
    }
}

TEST_F(MissionAgents, DeathmatchWithoutAGraphHolds) {
    Character* bot = Member(1, -1, Vector3(0, 0, 0));
    UnitCommand command;
    UnitCommand::Init(command, UnitCommand::kDeathmatch, Vector3(0, 0, 0), nullptr, nullptr);
    UnitDeathmatchAgent* a = Give<UnitDeathmatchAgent>(bot, command);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitDeathmatchAgent::kHold);
    for (int i = 0; i < 4; ++i) Think(bot);
    EXPECT_EQ(a->GetState(), UnitDeathmatchAgent::kHold);
    EXPECT_FALSE(Unit(bot)->GetControl().IsNavigating());
    EXPECT_FALSE(a->IsFinished());
}

TEST_F(MissionAgents, ADestroyAgentWaitsForItsTargetsUnitAndReplansWhenTheTargetMovesMoreThan15m) {
    Character* bot = Member(1, -1, Vector3(0, 0, 0));
    Character* target = Member(2, -1, Vector3(0, 0, 60));
    EntitySoldier* body = static_cast<EntitySoldier*>(Body(target));
    target->SetUnit(nullptr);   // between two lives
    UnitOrder order = UnitOrder::FromCharacter(target);
    UnitCommand command;
    UnitCommand::InitFromOrder(command, UnitCommand::kDestroy, order);
    UnitDestroyAgent* a = Give<UnitDestroyAgent>(bot, command);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitDestroyAgent::kWaitUnit);
    Think(bot);
    EXPECT_EQ(a->GetState(), UnitDestroyAgent::kWaitUnit);
    target->SetUnit(body);   // it spawned
    Think(bot);
    ASSERT_EQ(a->GetState(), UnitDestroyAgent::kApproach);
    EXPECT_EQ(a->GetApproachTarget(), Vector3(0, 0, 60));
    EXPECT_TRUE(Unit(bot)->GetControl().IsNavigating());
    const struct {
        float z;
        float approached;
    } moves[] = {{70.0f, 60.0f}, {74.0f, 60.0f}, {76.0f, 76.0f}, {80.0f, 76.0f}};
    for (const auto& m : moves) {
        Place(body, Vector3(0, 0, m.z));
        Think(bot);
        EXPECT_EQ(a->GetApproachTarget().z, m.approached) << m.z;
    }
    // Its object gone for good (an object target): the command ends.
    auto* post = new PlainObject(cls.get(), EntityDesc{});
    objects.emplace_back(post);
    post->SetMaxHealth(100.0f);
    post->SetHealth(100.0f, false);
    order = UnitOrder::FromObject(post);
    UnitCommand::InitFromOrder(command, UnitCommand::kDestroy, order);
    UnitDestroyAgent* b = Give<UnitDestroyAgent>(bot, command);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetState(), UnitDestroyAgent::kApproach);
    objects.clear();
    Think(bot);
    EXPECT_TRUE(Unit(bot)->GetAgent() != b || b->IsFinished());
}

TEST_F(MissionAgents, ADestroyAgentStopsWhereItsWeaponForBuildingsReachesTheBuildingItFaces) {
    ArmWithFakeWeapon();
    OrdnanceBulletClass shell(HashName("tst_anti_building_shell"));
    weaponClass->ordnanceClass = &shell;
    weaponClass->aiMaxRange = 40.0f;
    const struct {
        bool forBuildings;   // the ordnance's AI flag
        float away;          // the building's distance
        bool mainThreat;
        bool stops;
    } cases[] = {{true, 30.0f, true, true},
                 {true, 45.0f, true, false},
                 {false, 30.0f, true, false},
                 {true, 30.0f, false, false}};
    for (const auto& c : cases) {
        shell.aiFlags = c.forBuildings ? OrdnanceClassData::kAiAntiBuilding : 0u;
        Character* bot = Member(1, -1, Vector3(0, 0, 0));
        MakePost(2, Vector3(0, 0, c.away));
        GameObject* building = hosts.back().get();
        UnitCommand command;
        UnitOrder order = UnitOrder::FromObject(building);
        UnitCommand::InitFromOrder(command, UnitCommand::kDestroy, order);
        UnitDestroyAgent* a = Give<UnitDestroyAgent>(bot, command);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(Unit(bot)->GetControl().IsNavigating());
        UnitThreats& threats = Unit(bot)->GetThreats();
        if (c.mainThreat) {
            threats.Report(building, 3);
            threats.Update();
            ASSERT_EQ(threats.GetCurrent(), building) << c.away;
        }
        Think(bot);
        EXPECT_EQ(!Unit(bot)->GetControl().IsNavigating(), c.stops) << c.forBuildings << " " << c.away;
        if (c.stops) EXPECT_EQ(a->GetTarget().GetTarget(), building);
    }
}

TEST_F(MissionAgents, ADefendAgentGoesBackToDefendingAfterAFightAndEndsWithItsHelper) {
    Character* bot = Member(1, -1, Vector3(0, 0, 0));
    auto* post = new PlainObject(cls.get(), EntityDesc{});
    objects.emplace_back(post);
    Place(post, Vector3(0, 0, 5));
    UnitOrder order = UnitOrder::FromObject(post);
    UnitCommand command;
    UnitCommand::InitFromOrder(command, UnitCommand::kDefend, order);
    UnitDefendAgent* a = Give<UnitDefendAgent>(bot, command);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitDefendAgent::kDefend);
    EXPECT_FALSE(a->GetDefend().IsFinished());
    // A call for help: the fight, then, once it is over, the defence again.
    UnitMessage help;
    UnitMessage::InitWithPosition(help, 22, Vector3(10, 0, 0));
    EXPECT_EQ(Unit(bot)->HandleMessage(help), 1);
    EXPECT_EQ(Unit(bot)->GetCommandCount(), 0);
    Think(bot);
    ASSERT_EQ(a->GetState(), UnitDefendAgent::kFight);
    EXPECT_EQ(a->GetThinkFactor(), 0.8f);
    UnitMessage again = help;   // a second notice while fighting goes to the fight
    Unit(bot)->HandleMessage(again);
    EXPECT_EQ(a->GetState(), UnitDefendAgent::kFight);
    a->GetCombat().Finish();
    Think(bot);
    EXPECT_EQ(a->GetState(), UnitDefendAgent::kDefend);
    EXPECT_FALSE(a->GetDefend().IsFinished());
    // The defended object gone: the helper finishes and the defend command with it.
    objects.clear();
    Think(bot);
    Think(bot);
    EXPECT_TRUE(Unit(bot)->GetAgent() != a || a->IsFinished());
}

}  // namespace
