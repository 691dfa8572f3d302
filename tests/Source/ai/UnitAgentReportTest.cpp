// The base agent's answers to attackers and attack orders on real soldiers:
// a hostile human's report makes it the main threat and the target and sends
// the bot at it; one beyond the vision range is chased toward with a random
// offset; a flyer inside a danger region ignores reports; a fixed seat none
// of whose weapons reaches an ordered target is left; a player's "board this"
// carries the boarding call's chatter tag; three friends fighting around a
// soldier engage its squad; the way to an object is clear of enemies or not.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "AICombatWorld.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/RedRegionFactory.h"

namespace {

using namespace ai_combat;

// Gives each test two teams hostile to each other and friendly within themselves, a rifle to carry
// and a mission time of 50 s. Tests bring a unit into the waiting state, send it one message, then
// read the answer and the front of its command queue.
class AgentReports : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
        GameObject::SetTeamRelation(1, 2, -1);
        GameObject::SetTeamRelation(2, 1, -1);
        GameObject::SetTeamRelation(1, 1, 1);
        GameObject::SetTeamRelation(2, 2, 1);
        SetMissionTimeForTests(50.0f);
    }
    void TearDown() override {
        // Character records are reached by index and outlast a test, so a player index given to
        // one is taken back here.
        for (int i = 1; i <= 3; ++i) Character::Get(i)->playerIndex = -1;
        // The weapons go while the world they were created in still stands.
        weapons.clear();
        AICombatWorld::TearDown();
        ClearRegionFactories();
        ResetUnitChatter();
    }
    // A unit controller waiting (its agent the base answers), after one frame.
    static void Waiting(UnitController* ai) {
        // A wait command gives the controller an agent, without which a message is not answered.
        // Calling this again between cases replaces the combat or boarding command left by the
        // case before.
        UnitCommand wait;
        UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
        ai->SetCommand(wait);
        ai->Think(GetMissionTime());
        ASSERT_NE(ai->GetAgent(), nullptr);
    }
    // Message kind 3 names the attacker by its character. The pursue value ends up in the combat
    // command's parameter: in the cases below 0 gives 0 and 1 gives 2.
    static UnitMessage Report(int32_t character, float pursue = 0.0f) {
        UnitMessage m;
        UnitMessage::Init(m, 3);
        m.character = Character::Get(character);
        m.pursue = pursue;
        return m;
    }
    // A unit of the kind holding a rifle, under a unit controller.
    UnitController* ArmedAI(GameObject* object) {
        WeaponDesc d;
        ArmedUnit* unit = Unit(object, nullptr);
        d.owner = unit;
        d.clipCount = 4;
        weapons.emplace_back(rifle->CreateWeapon(d));
        // The unit holds a plain pointer, while the fixture's list owns the weapon and deletes it
        // at teardown.
        unit->weapon = weapons.back().get();
        auto* ai = new (std::nothrow) UnitMobileController(unit);
        unit->SetController(ai, true);
        return ai;
    }
    struct WeaponDeleter {
        void operator()(Weapon* w) const { delete w; }
    };
    std::vector<std::unique_ptr<Weapon, WeaponDeleter>> weapons;
};

TEST_F(AgentReports, AHostileHumansReportMakesItTheMainThreatAndTheTargetAndSendsTheBotAtIt) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* human = Spawn(Vector3(0, 0, 20), 0);   // player 0's soldier
    ASSERT_NE(human, nullptr);
    Character* player = Character::Get(2);
    player->team = 2;
    player->playerIndex = 0;
    // Character and soldier are linked in both directions: the report names the character, while
    // the threat and the target are expected to be the soldier.
    player->SetUnit(human);
    human->SetCharacter(player);
    human->SetTeam(2);
    Frame();
    UnitController* ai = AI(bot);
    Waiting(ai);
    UnitMessage m = Report(2);
    EXPECT_EQ(ai->HandleMessage(m), 1);
    EXPECT_EQ(ai->GetThreats().GetCurrent(), human);
    EXPECT_EQ(ai->GetTargetObject(), human);
    ASSERT_GE(ai->GetCommandCount(), 1);
    const UnitCommand& c = ai->GetQueuedCommand(0);
    EXPECT_EQ(c.kind, UnitCommand::kCombat);
    EXPECT_EQ(c.parameter, 0);
    // The flag is 1 and the position exact because the human stands 20 m off, in sight. The next
    // test, with an attacker out of sight, gets 0 and an inexact position.
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(c.position, human->GetMatrix().Row(3));
    // A friend's report is no attack: the bot only speaks of it.
    UnitMessage friendly = Report(1);
    // Clears the record, so the type read below can only come from the friend's report and not
    // from the hostile one before.
    ResetUnitChatter();
    EXPECT_EQ(ai->HandleMessage(friendly), 0);
    EXPECT_EQ(GetUnitChatterRecord().lastType, 2);
}

TEST_F(AgentReports, AnAttackerBeyondTheVisionRangeIsChasedTowardWithARandomOffset) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 60), 2, 2);   // an AI soldier: seen within 40 m
    ASSERT_NE(enemy, nullptr);
    Frame();
    UnitController* ai = AI(bot);
    // Guards the setup: if the vision range reached 60 m, the attacker would be in sight and the
    // cases below would check the wrong branch.
    ASSERT_LT(GetVisionRange(bot, enemy), 60.0f);
    struct Case {
        float pursue;
        int32_t mode;
    } cases[] = {{0.0f, 0}, {1.0f, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pursue);
        Waiting(ai);
        UnitMessage m = Report(2, k.pursue);
        EXPECT_EQ(ai->HandleMessage(m), 1);
        const UnitCommand& c = ai->GetQueuedCommand(0);
        EXPECT_EQ(c.kind, UnitCommand::kCombat);
        EXPECT_EQ(c.parameter, k.mode);
        EXPECT_EQ(c.flag, 0);
        // The offset is random, so only its bounds are checked: at most 1 m from the attacker on
        // each axis.
        const Vector3 off = c.position - enemy->GetMatrix().Row(3);
        EXPECT_TRUE(std::fabs(off.x) <= 1.0f && std::fabs(off.y) <= 1.0f && std::fabs(off.z) <= 1.0f);
        EXPECT_EQ(ai->GetThreats().GetCurrent(), nullptr) << "an AI attacker out of sight is no main threat yet";
    }
}

TEST_F(AgentReports, AFlyerInADangerRegionIgnoresReportsAndOneOutsideAnswersThem) {
    // The attacker: a walker a character drives (a flyer attacks walkers and buildings).
    KindObject* walker = Object("EntityWalker", Vector3(0, 0, 30), 2);
    ArmedUnit* seat = Unit(walker, nullptr);
    Character* driver = Character::Get(3);
    driver->team = 2;
    driver->SetUnit(seat);
    seat->SetCharacter(driver);
    UnitController* flyer = ArmedAI(Object("EntityFlyer", Vector3(0, 0, 0), 1));
    Frame();
    // Without this check, an answer of 0 could also mean that the flyer cannot attack a walker at
    // all, rather than that the region made it ignore the report.
    ASSERT_TRUE(CanAttack(flyer, walker));
    FlyRegionManager danger;
    RegionRecord record;
    record.size = Vector3(5, 5, 5);
    record.typeHash = FlyRegionManager::kBoxType;
    struct Case {
        float x;   // the box's centre: its side 5 m nearer
        int answer;
    } cases[] = {{40.0f, 1}, {19.0f, 0}};   // 35 m off: beyond the least margin of 15 m; 14 m off: inside it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Removes the box of the case before; otherwise the regions would add up from case to
        // case.
        ResetDangerRegions();
        record.matrix.Row(3) = Vector3(c.x, 0, 0);
        ASSERT_NE(danger.CreateRegion(record, "danger_test"), nullptr);
        Waiting(flyer);
        const int32_t queued = flyer->GetCommandCount();
        UnitMessage m = Report(3);
        EXPECT_EQ(flyer->HandleMessage(m), c.answer);
        // Compares the queue's length before and after, so an ignored report must also leave the
        // queue no longer than it was.
        EXPECT_EQ(flyer->GetCommandCount() > queued, c.answer == 1);
    }
    // Both links are undone because the character record outlives the seat and would keep pointing
    // at it.
    seat->SetCharacter(nullptr);
    driver->SetUnit(nullptr);
}

TEST_F(AgentReports, AFixedSeatNoWeaponOfWhichReachesAnOrderedTargetIsLeft) {
    KindObject* turret = Object("MountedTurret", Vector3(0, 0, 0), 1);
    UnitController* ai = ArmedAI(turret);
    Controllable* seat = ai->GetControllable();
    // Targets are placed at multiples of this reach, so the cases hold whatever figures the weapon
    // has.
    const float reach = GetActiveEngageReach(seat);
    ASSERT_GT(reach, 0.0f);
    // The high target is 0.5 reach away on the ground but about 3.04 reach in a straight line (the
    // root of 0.25 + 9). It is near enough on the ground, yet no weapon gets to it, which is the
    // one case where the seat is left. At 1.5 reach on the ground the unit stays and answers -1,
    // as it does when turrets are kept.
    struct Case {
        const char* what;
        Vector3 at;
        bool stayInTurrets;
        int answer;
        bool leaves;
    } cases[] = {
        {"high above while turrets are kept", Vector3(0.5f * reach, 3.0f * reach, 0), true, -1, false},
        {"beyond reach on the ground", Vector3(1.5f * reach, 0, 0), false, -1, false},
        {"high above, within reach on the ground", Vector3(0.5f * reach, 3.0f * reach, 0), false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupAI();
        SetStayInTurrets(c.stayInTurrets);
        KindObject* target = Object("EntitySoldier", c.at, 2);
        Frame();
        Waiting(ai);
        // Holds in all three cases, so the differing answers come from distance and the turret
        // setting, not from a target that could be shot.
        ASSERT_FALSE(CanAttack(ai, target));
        UnitMessage m;
        UnitMessage::Init(m, 6, target);
        EXPECT_EQ(ai->HandleMessage(m), c.answer);
        EXPECT_EQ(ai->GetControl().IsExitRequested(), c.leaves);
        CleanupAI();
    }
    // Each case ends with the AI cleaned up, so it is set up once more before the fixture's own
    // teardown runs.
    SetupAI();
}

TEST_F(AgentReports, BoardThisCarriesTheBoardingCallsTagWhenAPlayerDrives) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    Frame();
    UnitController* ai = AI(bot);
    KindObject* vehicle = Object("EntityHover", Vector3(5, 0, 0), 1);
    struct Case {
        int32_t player;
        bool controlled;
        bool tagged;
    } cases[] = {{0, true, true}, {-1, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << (c.controlled ? ", controlled" : ""));
        // Also restarts the numbering of calls, which is why the tagged case can expect the id 1.
        ResetUnitChatter();
        auto driver = std::make_unique<TestControllable>(nullptr, c.player);
        driver->entity = vehicle;
        vehicle->SetControllable(driver.get());
        if (c.controlled) driver->SetController(new (std::nothrow) UnitController(driver.get()), true);
        Waiting(ai);
        UnitMessage m;
        UnitMessage::Init(m, 19, vehicle);
        EXPECT_EQ(ai->HandleMessage(m), 1);
        const UnitCommand& cmd = ai->GetQueuedCommand(0);
        EXPECT_EQ(cmd.kind, UnitCommand::kBoard);
        EXPECT_EQ(cmd.parameter, c.tagged ? 1 : -1) << "the queued call's id, the first after the reset";
        EXPECT_EQ(GetUnitChatterRecord().lastType, c.tagged ? 29 : -1);
        EXPECT_EQ(CountQueuedChatter(), c.tagged ? 1 : 0);
        // The driver dies at the end of this iteration, so its controller is cleared and the
        // vehicle, which outlives it, drops its pointer first.
        driver->ClearController();
        vehicle->SetControllable(nullptr);
    }
}

TEST_F(AgentReports, ThreeFriendsFightingAroundASoldierEngageItsSquadOncePerMoment) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    std::vector<EntitySoldier*> friends;
    // The three friends stand about 2.2, 3.6 and 5.1 m from the bot, near enough to count as its
    // squad, unlike the one at 20 m.
    for (int i = 0; i < 3; ++i) friends.push_back(Bot(Vector3(2.0f + 1.5f * i, 0, 1), 1, 2 + i));
    EntitySoldier* far = Bot(Vector3(0, 0, 20), 1, 5);
    ASSERT_NE(far, nullptr);
    Frame();
    UnitController* ai = AI(bot);
    Waiting(ai);
    UnitCommand fight;
    UnitCommand::InitCombatAt(fight, 0, Vector3(0, 0, 50), 1);
    // Puts a soldier into combat by command and a think at the current time, without moving the
    // clock, so the kept answer for the moment stays in force.
    auto fights = [&](EntitySoldier* s) {
        AI(s)->SetCommand(fight);
        AI(s)->Think(GetMissionTime());
        ASSERT_TRUE(AI(s)->IsInCombat());
    };
    fights(friends[0]);
    fights(friends[1]);
    fights(far);   // 20 m off: not of the squad
    // Two friends fight and the third fighter is too far off, so the answer is no. It is kept for
    // this mission time, which is why the next call still says no after the third friend joins in.
    EXPECT_FALSE(ai->GetAgent()->IsSquadEngaged());
    fights(friends[2]);
    EXPECT_FALSE(ai->GetAgent()->IsSquadEngaged()) << "asked again at the same moment: the kept answer";
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    EXPECT_TRUE(ai->GetAgent()->IsSquadEngaged());
    EXPECT_EQ(bot->GetSquadEngagedCount(), 1u);
    EXPECT_TRUE(ai->GetAgent()->IsSquadEngaged());
    EXPECT_EQ(bot->GetSquadEngagedCount(), 1u) << "once per moment";
    // Once engaged, the agent keeps the answer when its friends stop fighting; a new agent starts unengaged.
    Waiting(AI(friends[0]));
    ASSERT_FALSE(AI(friends[0])->IsInCombat());
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    EXPECT_TRUE(ai->GetAgent()->IsSquadEngaged()) << "the kept answer";
    EXPECT_EQ(bot->GetSquadEngagedCount(), 1u);
    // The combat command gives the bot a new agent, which has no kept answer. Friends 1 and 2
    // still fight, but two are not enough, so it starts unengaged.
    fights(bot);
    EXPECT_FALSE(ai->GetAgent()->IsSquadEngaged()) << "a new agent, two friends fighting";
}

TEST_F(AgentReports, TheWayToAnObjectIsClearUnlessAnEnemyStandsWithinEightMetresOfIt) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    KindObject* vehicle = Object("EntityHover", Vector3(0, 0, 40), 1);
    // The mate stands 3 m off the line, well within the 8 m, to show that distance alone does not
    // block the way.
    EntitySoldier* mate = Bot(Vector3(3, 0, 20), 1, 2);
    ASSERT_NE(mate, nullptr);
    Frame();
    UnitController* ai = AI(bot);
    Waiting(ai);
    EXPECT_TRUE(ai->GetAgent()->IsWayClearOfEnemies(vehicle)) << "a friend beside the way";
    EntitySoldier* enemy = Bot(Vector3(15, 0, 20), 2, 3);   // 15 m off the way
    enemy->SetDisguiseTeam(2);                              // as a spawn sets it
    Frame();
    EXPECT_TRUE(ai->GetAgent()->IsWayClearOfEnemies(vehicle));
    Matrix4 m = enemy->GetMatrix();
    m.Row(3) = Vector3(6, 0, 20);
    enemy->SetMatrix(m);
    Frame();
    // The line runs along x = 0 from the bot to the vehicle at z = 40, so the enemy's x is its
    // distance from it: 15 passed, 6 is under 8.
    EXPECT_FALSE(ai->GetAgent()->IsWayClearOfEnemies(vehicle)) << "an enemy 6 m off the way";
}

}  // namespace
