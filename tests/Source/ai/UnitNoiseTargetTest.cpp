// The noise step and the agent's target record on real soldiers: a thinking
// bot is heard by the enemy units within its noise radius (its weapon's
// noise, its speed, a shot's fired flag, its cloak), near ones as met and far
// ones as heard, none on another floor; the agent's target follows the main
// threat of its controller's threat list each think, is fired at while seen,
// and where it was last seen only while that is still nearly right; an
// agent's report of a human attacker.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "support/BoxBody.h"
#include "tests/Source/ai/AICombatWorld.h"

namespace {

using namespace ai_combat;

constexpr float kFar = 100.0f;   // cases stand this far apart

class UnitNoise : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        SetMissionTimeForTests(100.0f);
    }
    void ReleaseTestObjects() override {
        walls.clear();
        AICombatWorld::ReleaseTestObjects();
    }
    // A bot of the team that shows its own team.
    EntitySoldier* Soldier(const Vector3& at, int32_t team, int32_t character) {
        EntitySoldier* s = Bot(at, team, character);
        if (s != nullptr) s->SetDisguiseTeam(team);
        return s;
    }
    // An enemy soldier whose controller keeps the messages it is handed.
    RecordingUnit* Listener(const Vector3& at, int32_t team = 2) {
        EntitySoldier* s = Spawn(at);
        if (s == nullptr) return nullptr;
        s->SetTeam(team);
        s->SetDisguiseTeam(team);
        auto* ai = new (std::nothrow) RecordingUnit(s);
        s->SetController(ai, true);
        return ai;
    }
    static int32_t TypeOf(UnitController* u, GameObject* o) {
        const UnitThreats::Record* r = u->GetThreats().Find(o);
        return r != nullptr ? r->type : -1;
    }
    static void Think(EntitySoldier* s) {
        TeamUnitRegistry::MarkAllStale();
        AI(s)->Think(GetMissionTime());
    }
    BoxBody* Wall(const Vector3& at, const Vector3& half) {
        walls.push_back(std::make_unique<BoxBody>(cls.get(), COLLISION_CLASS_STATIC, at, half));
        return walls.back().get();
    }
    std::vector<std::unique_ptr<BoxBody>> walls;
};

TEST_F(UnitNoise, ABotIsHeardWithinItsWeaponNoiseItsSpeedOrAShotAndAtLeastEightMetresUnlessCloaked) {
    Arm({0});
    struct Case {
        const char* what;
        float weaponNoise;
        float speed;
        bool fired;
        float invisibility;
        float distance;
        bool heard;
    } cases[] = {
        {"standing still with a silent weapon, near", 0.0f, 0.0f, false, 0.0f, 6.0f, true},
        {"standing still with a silent weapon, beyond 8 m", 0.0f, 0.0f, false, 0.0f, 11.0f, false},
        {"a weapon of noise 40: within 20 m", 40.0f, 0.0f, false, 0.0f, 17.0f, true},
        {"a weapon of noise 40: not beyond", 40.0f, 0.0f, false, 0.0f, 23.0f, false},
        {"running at 4 m/s (noise factor 5)", 0.0f, 4.0f, false, 0.0f, 17.0f, true},
        {"a shot's fired flag: 30 m", 0.0f, 0.0f, true, 0.0f, 27.0f, true},
        {"a shot's fired flag: not beyond 30 m", 80.0f, 0.0f, true, 0.0f, 33.0f, false},
        {"cloaked at 10 percent (byte 25): still 8 m", 0.0f, 0.0f, false, 0.1f, 6.0f, true},
        {"cloaked at 11 percent: silent standing still", 0.0f, 0.0f, false, 0.11f, 2.0f, false},
        {"cloaked, yet a loud weapon", 40.0f, 0.0f, false, 0.5f, 17.0f, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += kFar;
        EntitySoldier* bot = Soldier(Vector3(x, 0, 0), 1, 1);
        RecordingUnit* ear = Listener(Vector3(x, 0, c.distance));
        ASSERT_NE(bot, nullptr);
        ASSERT_NE(ear, nullptr);
        WeaponOf(bot, 0)->noise = c.weaponNoise;
        bot->SetVelocity(Vector3(c.speed, 0, 0));
        bot->SetInvisibility(c.invisibility);
        AI(bot)->SetFired(c.fired);
        Think(bot);
        EXPECT_EQ(TypeOf(ear, bot), c.heard ? 0 : -1);
        EXPECT_EQ(ear->kinds, c.heard ? std::vector<int>{6} : std::vector<int>{});
        EXPECT_FALSE(AI(bot)->HasFired()) << "the noise step clears the flag";
    }
}

TEST_F(UnitNoise, NearUnitsMeetTheNoiseFarOnesHearItAndUnitsOnAnotherFloorOrOfTheTeamDoNot) {
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    struct Case {
        const char* what;
        Vector3 at;
        int32_t team;
        int32_t type;                 // threat record type (-1: none)
        std::vector<int> kinds;
    } cases[] = {
        {"2 m away", Vector3(2, 0, 0), 2, 2, {5}},
        {"10 m away", Vector3(0, 0, 10), 2, 0, {6}},
        {"10 m straight below", Vector3(0, -10, 0), 2, -1, {}},
        {"3.4 m straight below: the same floor", Vector3(0, -3.4f, 0), 2, 0, {6}},
        {"10 m below and 10 m aside: not steep", Vector3(10, -10, 0), 2, 0, {6}},
        {"a friend 5 m away", Vector3(-5, 0, 0), 1, -1, {}},
    };
    std::vector<RecordingUnit*> ears;
    for (const Case& c : cases) ears.push_back(Listener(c.at, c.team));
    AI(bot)->SetFired(true);   // 30 m
    Think(bot);
    for (size_t i = 0; i < ears.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(TypeOf(ears[i], bot), cases[i].type);
        EXPECT_EQ(ears[i]->kinds, cases[i].kinds);
    }
    // A listener whose command is about to change takes the report but no message.
    RecordingUnit* busy = Listener(Vector3(0, 0, -10));
    UnitCommand wait;
    UnitCommand::InitTimedWait(wait, 5.0f);
    busy->SetCommand(wait);
    ASSERT_TRUE(busy->IsCommandPending());
    for (RecordingUnit* e : ears) e->kinds.clear();
    AI(bot)->SetFired(true);
    Think(bot);
    EXPECT_EQ(TypeOf(busy, bot), 0);
    EXPECT_TRUE(busy->kinds.empty());
    // The flag was spent: the next think reaches 8 m only.
    for (RecordingUnit* e : ears) e->kinds.clear();
    Think(bot);
    EXPECT_EQ(ears[0]->kinds, std::vector<int>{5});
    EXPECT_TRUE(ears[1]->kinds.empty());
}

TEST_F(UnitNoise, AShotThroughTheFirePathMakesTheShooterHeardThirtyMetresAway) {
    Carry({rifle.get()});
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Soldier(Vector3(0, 0, 20), 2, 2);
    RecordingUnit* ear = Listener(Vector3(-25, 0, 0));
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(ear, nullptr);
    Think(bot);
    EXPECT_EQ(TypeOf(ear, bot), -1) << "not heard before it fires";
    AIUnitControl& control = AI(bot)->GetControl();
    Weapon* gun = bot->GetWeapon(0);
    ASSERT_NE(gun, nullptr);
    for (int i = 0; i < 30 && gun->GetShotsMarked() == 0; ++i) {
        control.SetTarget(enemy);
        control.SetFireRequest(true, false);
        Frame();
    }
    ASSERT_GT(gun->GetShotsMarked(), 0u);
    ASSERT_TRUE(AI(bot)->HasFired());
    Think(bot);
    EXPECT_EQ(TypeOf(ear, bot), 0);
    EXPECT_EQ(ear->kinds, std::vector<int>{6});
}

TEST_F(UnitNoise, APlayersSoldierIsHeardAtTheControllersHousekeeping) {
    EntitySoldier* human = Spawn(Vector3(0, 0, 0));
    RecordingUnit* ear = Listener(Vector3(0, 0, 6));
    RecordingUnit* farEar = Listener(Vector3(25, 0, 0));
    ASSERT_NE(human, nullptr);
    ASSERT_NE(ear, nullptr);
    ASSERT_NE(farEar, nullptr);
    human->SetTeam(1);
    human->SetDisguiseTeam(1);
    auto* player = new PlayerController(human, 0);
    human->SetController(player, false);
    // No idle command to start for the listeners: no command change pending.
    ear->GetControllable()->SetCharacter(Character::Get(5));
    farEar->GetControllable()->SetCharacter(Character::Get(6));
    for (int frame = 0; frame < 15; ++frame) UpdateControllers(kDt);
    EXPECT_EQ(TypeOf(ear, human), -1) << "not before the 16th frame";
    UpdateControllers(kDt);
    EXPECT_EQ(TypeOf(ear, human), 0);
    EXPECT_EQ(ear->kinds, std::vector<int>{6});
    EXPECT_EQ(TypeOf(farEar, human), -1);
    // A shot (the activity flag) is heard 30 m away at the next housekeeping, once.
    for (int frame = 0; frame < 15; ++frame) {
        if (frame == 3) player->SetActivity(true);
        UpdateControllers(kDt);
    }
    EXPECT_EQ(farEar->kinds, std::vector<int>{6});
    EXPECT_FALSE(player->GetActivity());
    for (int frame = 0; frame < 15; ++frame) UpdateControllers(kDt);
    EXPECT_EQ(farEar->kinds, std::vector<int>{6});
    human->ClearController();
}

class AgentTarget : public UnitNoise {
protected:
    static UnitAgentTarget& TargetOf(EntitySoldier* s) { return AI(s)->GetAgent()->GetTarget(); }
    // A long wait: its agent keeps the target record and UnitAgent's message answers.
    static void Wait(EntitySoldier* s) {
        UnitCommand wait;
        UnitCommand::InitTimedWait(wait, 1000.0f);
        AI(s)->SetCommand(wait);
        Think(s);
    }
    static int ChatterAbout(GameObject* about) {
        const UnitChatterRecord& r = GetUnitChatterRecord();
        int n = 0;
        for (uint32_t i = 0; i < r.count && i < UnitChatterRecord::kKeptLines; ++i)
            n += r.lines[i].type == 1 && r.lines[i].about == about;
        return n;
    }
};

TEST_F(AgentTarget, TheTargetFollowsTheMainThreatAtEachThinkAndIsFiredAtWhileSeen) {
    Carry({rifle.get()});
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* a = Soldier(Vector3(0, 0, 20), 2, 2);
    EntitySoldier* b = Soldier(Vector3(5, 0, 25), 2, 3);
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Wait(bot);
    ASSERT_NE(AI(bot)->GetAgent(), nullptr);
    UnitAgentTarget& target = TargetOf(bot);
    AIUnitControl& control = AI(bot)->GetControl();
    EXPECT_EQ(target.GetTarget(), nullptr);
    ResetUnitChatter();

    AI(bot)->GetThreats().Report(a, 3);   // a sighting
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    Think(bot);
    EXPECT_EQ(AI(bot)->GetAgent()->GetTarget().GetSeenTarget(), a);
    EXPECT_EQ(ChatterAbout(a), 1) << "unit chatter 1 names the new target";
    EXPECT_EQ(control.GetTarget(), a);
    EXPECT_TRUE(control.WantsAlternateFire());
    EXPECT_FALSE(control.WantsFire());
    EXPECT_FLOAT_EQ(TargetOf(bot).GetLastSeenTime(), GetMissionTime());
    EXPECT_NEAR(TargetOf(bot).GetLastSeenPosition().z, 20.0f, 0.01f) << "where the threat was reported";
    EXPECT_EQ(AI(bot)->GetTargetObject(), a);

    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    AI(bot)->GetThreats().Report(a, 3);
    Think(bot);
    EXPECT_EQ(ChatterAbout(a), 1) << "a target that stays is not announced again";

    // An order's target (type 4, 255) is 11 points better or more: the next think switches to it.
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    AI(bot)->GetThreats().Report(b, 4);
    Think(bot);
    EXPECT_EQ(TargetOf(bot).GetTarget(), b);
    EXPECT_EQ(ChatterAbout(b), 1);
    EXPECT_TRUE(bot->IsEnemyOf(a)) << "though the old target is still an enemy";
    EXPECT_EQ(control.GetTarget(), b);

    // No main threat: no target, nothing to fire at.
    AI(bot)->GetThreats().Init();
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    Think(bot);
    EXPECT_EQ(TargetOf(bot).GetTarget(), nullptr);
    EXPECT_EQ(control.GetTarget(), nullptr);
    EXPECT_FALSE(control.WantsAlternateFire());
    EXPECT_FALSE(control.WantsFire());
}

TEST_F(AgentTarget, AnUnseenTargetIsLookedForAndFiredAtOnlyWhileItsLastSeenPointIsNearlyRightAndInSight) {
    Carry({rifle.get()});
    struct Case {
        const char* what;
        Vector3 moved;   // where the target is when the unit fires
        bool wall;
        bool fires;
    } cases[] = {
        {"still where it was seen", Vector3(0, 0, 20), false, true},
        {"2 m aside", Vector3(2, 0, 20), false, true},
        {"5 m aside", Vector3(5, 0, 20), false, false},
        {"behind a wall that rose", Vector3(0, 0, 20), true, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += kFar;
        const Vector3 base(x, 0, 0);
        EntitySoldier* bot = Soldier(base, 1, 1);
        EntitySoldier* enemy = Soldier(base + Vector3(0, 0, 20), 2, 2);
        ASSERT_NE(bot, nullptr);
        ASSERT_NE(enemy, nullptr);
        Wait(bot);
        ASSERT_NE(AI(bot)->GetAgent(), nullptr);
        UnitAgentTarget& target = TargetOf(bot);
        target.SetTargetAndMark(enemy);   // as an order names it: seen at its aim point
        ASSERT_TRUE(target.IsSeen());
        const Vector3 seenAt = target.GetLastSeenPosition();
        target.MarkUnseen();
        Matrix4 m = enemy->GetMatrix();
        m.Row(3) = base + c.moved;
        enemy->SetMatrix(m);
        if (c.wall) Wall(base + Vector3(0, 1, 10), Vector3(3, 3, 0.5f));
        AIUnitControl& control = AI(bot)->GetControl();
        Weapon* gun = bot->GetWeapon(0);
        ASSERT_NE(gun, nullptr);
        for (int i = 0; i < 20; ++i) {   // the unit turns to the last seen point and keeps firing there
            target.PushToControl();
            target.UpdateFire();
            Frame();
        }
        EXPECT_EQ(control.GetTarget(), nullptr) << "no target to lock while unseen";
        EXPECT_EQ(control.GetLookKind(), AIUnitControl::kLookAtPoint);
        EXPECT_NEAR(control.GetLookPoint().z, seenAt.z, 1e-4f);
        EXPECT_FALSE(control.WantsAlternateFire());
        EXPECT_EQ(control.WantsFire(), c.fires);
        EXPECT_EQ(gun->GetShotsMarked() > 0, c.fires);
    }
}

TEST_F(AgentTarget, AnAttackerIsReportedAsHeardOrWhenHumanAsSeenAndAHumanBecomesTheTarget) {
    Carry({rifle.get()});
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* other = Soldier(Vector3(0, 0, 15), 2, 3);
    EntitySoldier* human = Spawn(Vector3(0, 0, 30));
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(human, nullptr);
    Character* player = Character::Get(2);
    player->playerIndex = 0;
    player->team = 2;
    player->SetUnit(human);
    human->SetCharacter(player);
    human->SetTeam(2);
    human->SetDisguiseTeam(2);
    Wait(bot);
    // An AI attacker is reported as heard.
    EntitySoldier* shotAt = Soldier(Vector3(5, 0, 0), 1, 4);
    ASSERT_NE(shotAt, nullptr);
    Wait(shotAt);
    WarnTargetOfIncomingFire(shotAt, other, 0);
    EXPECT_EQ(TypeOf(AI(shotAt), other), 0);
    // An AI-held main threat first: a human's report makes the bot think at once.
    AI(bot)->GetThreats().Report(other, 3);
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    Think(bot);
    ASSERT_EQ(AI(bot)->GetThreats().GetCurrent(), other);
    AI(bot)->SetNextThinkTime(GetMissionTime() + 10.0f);
    WarnTargetOfIncomingFire(bot, human, 0);   // as the human's shot tells its target
    EXPECT_EQ(TypeOf(AI(bot), human), 3) << "a human-held attacker is reported as seen";
    EXPECT_LT(AI(bot)->GetNextThinkTime(), GetMissionTime() + 0.01f) << "the bot thinks at once";

    // Alone, the reported human is the main threat at the next think, and the target.
    AI(bot)->GetThreats().Init();
    ResetUnitChatter();
    WarnTargetOfIncomingFire(bot, human, 0);
    SetMissionTimeForTests(GetMissionTime() + 0.1f);
    Think(bot);
    EXPECT_EQ(AI(bot)->GetThreats().GetCurrent(), human);
    EXPECT_EQ(TargetOf(bot).GetSeenTarget(), human);
    EXPECT_GE(ChatterAbout(human), 1);
    player->SetUnit(nullptr);
    player->playerIndex = -1;
    player->team = 0;
}

}  // namespace
