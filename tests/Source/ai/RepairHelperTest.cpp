// The repair helper on a real engineer with a repair tool: which friend it
// takes (a still or facing player within 30 units before a nearer AI
// vehicle), who searches and how often, and the work on the target: no
// fire closer than 1 unit, fire within reach, done when the need is met,
// given up when the health has not risen for 8 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AICombatWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/RepairHelper.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/weapons/WeaponRepairClass.h"

namespace {

using namespace ai_combat;

constexpr float kDeg = 3.14159265f / 180.0f;
constexpr uint32_t kHealSoldiers = 0x60D746D7u;   // health rate, category 1
constexpr uint32_t kHealVehicles = 0x14E381C9u;   // health rate, category 3

class RepairHelperTest : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        fixer = std::make_unique<WeaponRepairClass>(HashName("tst_fixer"));
        fixer->SetProperty(kHealSoldiers, "5");
        fixer->SetProperty(kHealVehicles, "10");
        fixer->SetProperty(HashName("RoundsPerClip"), "50");
        fixer->Finish();
        Carry({fixer.get()});
        trooper->UnitRole = 2;   // support: an engineer
        SetMissionTimeForTests(10.0f);
    }
    void TearDown() override {
        trooper->UnitRole = 5;
        SetMissionTimeForTests(-1.0f);
        AICombatWorld::TearDown();
        fixer.reset();
    }
    EntitySoldier* Friend(const Vector3& at, int32_t character) {
        EntitySoldier* s = Bot(at, 1, character);
        s->SetDisguiseTeam(1);
        s->SetDamageCategory(1);
        return s;
    }
    KindObject* Vehicle(const Vector3& at, float health) {
        KindObject* o = Object("EntityHover", at, 1);
        o->SetDisguiseTeam(1);
        o->SetDamageCategory(3);
        o->SetHealth(health, false);
        TeamUnitRegistry::Add(o);
        return o;
    }
    static void MakePlayer(EntitySoldier* s) {
        s->GetCharacter()->Setup(1, u"tst_player", 0);
        s->SetCharacter(s->GetCharacter());
    }
    static void Face(GameObject* o, float angle) {   // flat angle from +z towards +x
        Matrix4 m = o->GetMatrix();
        m.Row(2) = Vector3(std::sin(angle), 0, std::cos(angle));
        m.Row(0) = Vector3(std::cos(angle), 0, -std::sin(angle));
        o->SetMatrix(m);
    }
    static void Advance(float s) { SetMissionTimeForTests(GetMissionTime() + s); }

    std::unique_ptr<WeaponRepairClass> fixer;
};

TEST_F(RepairHelperTest, AStillOrFacingPlayerWithin30IsTakenBeforeANearerAIVehicle) {
    const struct {
        const char* what;
        float away;     // the player's distance (east of the engineer)
        float speed;    // its speed, moving north
        float facing;   // degrees off the direction to the engineer
        bool player;    // the player is chosen
    } cases[] = {
        {"still at 25", 25.0f, 0.0f, 90.0f, true},
        {"moving, facing the engineer", 25.0f, 3.0f, 10.0f, true},
        {"moving, 20 degrees off", 25.0f, 3.0f, 20.0f, false},
        {"still but 35 away", 35.0f, 0.0f, 0.0f, false},
    };
    int32_t character = 1;
    float x = 0.0f;   // each case 200 units east of the one before
    for (const auto& c : cases) {
        EntitySoldier* engineer = Bot(Vector3(x, 0, 0), 1, character++);
        UnitAgent* agent = WaitingAgent(engineer);
        KindObject* hover = Vehicle(Vector3(x, 0, 10), 100.0f);
        EntitySoldier* player = Friend(Vector3(x + c.away, 0, 0), character++);
        x += 200.0f;
        MakePlayer(player);
        player->SetHealth(50.0f, false);
        player->SetVelocity(Vector3(0, 0, c.speed));
        Face(player, -90.0f * kDeg + c.facing * kDeg);   // -90: facing west, at the engineer
        RepairHelper repair(agent);
        ASSERT_EQ(repair.TryStart(), 1) << c.what;
        EXPECT_EQ(repair.GetTarget() == player, c.player) << c.what;
        EXPECT_EQ(repair.GetTarget() == hover, !c.player) << c.what;
        player->GetCharacter()->Setup(1, u"tst_player", -1);
        player->SetCharacter(player->GetCharacter());
    }
}

TEST_F(RepairHelperTest, OnlyEngineersSearchAtMostEvery5sAndOnlyForWhatTheirToolServes) {
    EntitySoldier* engineer = Bot(Vector3(0, 0, 0), 1, 1);
    UnitAgent* agent = WaitingAgent(engineer);
    KindObject* hover = Vehicle(Vector3(0, 0, 10), 300.0f);   // whole
    RepairHelper repair(agent);
    EXPECT_EQ(repair.TryStart(), 0) << "nothing needs it";
    hover->SetHealth(100.0f, false);
    EXPECT_EQ(repair.TryStart(), 0) << "the next search comes 5 s later";
    Advance(5.01f);
    hover->SetDamageCategory(4);
    EXPECT_EQ(repair.TryStart(), 0) << "the tool does not serve category 4";
    Advance(5.01f);
    hover->SetDamageCategory(3);
    hover->SetSpawnTeam(2);
    EXPECT_EQ(repair.TryStart(), 0) << "another team's own vehicle";
    Advance(5.01f);
    hover->SetSpawnTeam(0);
    trooper->UnitRole = 1;
    EXPECT_EQ(repair.TryStart(), 0) << "an assault soldier does not repair";
    Advance(5.01f);
    trooper->UnitRole = 2;
    EXPECT_EQ(repair.TryStart(), 1);
    EXPECT_EQ(repair.GetTarget(), hover);
    // A second engineer of the team leaves it to the first.
    EntitySoldier* other = Bot(Vector3(2, 0, 0), 1, 2);
    RepairHelper second(WaitingAgent(other));
    EXPECT_EQ(second.TryStart(), 0) << "claimed by the first";
}

TEST_F(RepairHelperTest, TheToolFiresWithinReachNotCloserThan1AndTheRepairEndsDoneOrStalled) {
    EntitySoldier* engineer = Bot(Vector3(0, 0, 0), 1, 1);
    UnitAgent* agent = WaitingAgent(engineer);
    AIUnitControl& control = agent->GetControl();
    KindObject* hover = Vehicle(Vector3(0, 0, 3), 100.0f);
    RepairHelper repair(agent);
    ASSERT_EQ(repair.TryStart(), 1);
    control.SetFireRequest(false, false);
    ASSERT_TRUE(repair.Update());
    EXPECT_TRUE(control.WantsFire()) << "3 units off: the tool is held on it";

    Matrix4 m = hover->GetMatrix();
    m.Row(3) = Vector3(0.5f, 0, 0.5f);
    hover->SetMatrix(m);
    control.SetFireRequest(false, false);
    ASSERT_TRUE(repair.Update());
    EXPECT_FALSE(control.WantsFire()) << "closer than 1 unit: no fire, it approaches";

    m.Row(3) = Vector3(0, 0, 3);
    hover->SetMatrix(m);
    ASSERT_TRUE(repair.Update());   // the progress check starts
    Advance(7.9f);
    hover->SetHealth(101.0f, false);
    EXPECT_TRUE(repair.Update());
    Advance(0.2f);
    EXPECT_TRUE(repair.Update()) << "the health rose: another 8 s";
    Advance(8.1f);
    EXPECT_FALSE(repair.Update()) << "no rise in 8 s: given up";

    Advance(5.01f);
    ASSERT_EQ(repair.TryStart(), 1);
    hover->SetHealth(300.0f, false);
    EXPECT_FALSE(repair.Update()) << "whole again: done";
}

}  // namespace
