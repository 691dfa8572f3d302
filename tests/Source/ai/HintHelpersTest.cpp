// The mine, jet-jump and snipe helpers on real soldiers: which mine hints a
// mine may go to, the nearest jet-jump hint, and a sniper that settles on
// its hint for 60 to 120 s or gives up when it stops short of it.
#include <gtest/gtest.h>

#include "AICombatWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/JetJumpHintHelper.h"
#include "Source/ai/MineHelper.h"
#include "Source/ai/SnipeHelper.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Team.h"

namespace {

using namespace ai_combat;

class HintHelpersTest : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
        GameObject::SetTeamRelation(1, 2, -1);
        GameObject::SetTeamRelation(2, 1, -1);
        GameObject::SetTeamRelation(1, 1, 1);
        GameObject::SetTeamRelation(2, 2, 1);
        SetMissionTimeForTests(10.0f);
    }
    void TearDown() override {
        SetMissionTimeForTests(-1.0f);
        AICombatWorld::TearDown();
    }
    // A bot of the team as spawning makes it (its disguise team is its own).
    EntitySoldier* Soldier(const Vector3& at, int32_t team, int32_t character) {
        EntitySoldier* s = Bot(at, team, character);
        if (s != nullptr) s->SetDisguiseTeam(team);
        return s;
    }
    GameObject* Mine(const Vector3& at, int32_t team) {
        KindObject* o = Object("EntityMine", at, team);
        o->SetDisguiseTeam(team);
        TeamUnitRegistry::Add(o);
        return o;
    }
    static void Place(GameObject* o, const Vector3& at) {
        Matrix4 m = o->GetMatrix();
        m.Row(3) = at;
        o->SetMatrix(m);
    }
};

TEST_F(HintHelpersTest, AMineGoesOnlyWhereNoEnemyMineIsNearAndNoFriendlyOneOnTheSpot) {
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    const struct {
        Vector3 mine;
        int32_t team;
        bool free;
    } cases[] = {
        {Vector3(2, 0, 0), 1, false},    // a friendly mine 2 m off
        {Vector3(3, 0, 0), 1, true},     // 3 m off
        {Vector3(0, 5, 2), 1, false},    // 2 m off horizontally, 5 m up
        {Vector3(5, 0, 0), 2, false},    // an enemy mine within 6.1 m
        {Vector3(6.5f, 0, 0), 2, true},  // beyond
    };
    int i = 0;
    for (const auto& c : cases) {
        const Vector3 spot(100.0f * static_cast<float>(++i), 0, 0);
        BaseHint* h = PlaceHint("5", spot);
        ASSERT_NE(h, nullptr);
        Mine(spot + c.mine, c.team);
        TeamUnitRegistry::MarkAllStale();
        EXPECT_EQ(MineHelper::IsHintFree(h, bot), c.free) << i;
    }
    // The sample's rifle is no mine weapon: the helper never starts.
    MineHelper helper(WaitingAgent(bot));
    EXPECT_EQ(MineHelper::FindMineWeapon(bot), -1);
    EXPECT_FALSE(helper.TryStart());
}

TEST_F(HintHelpersTest, TheJetJumpHintNearestTheUnitWithin40mIsFound) {
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    JetJumpHintHelper helper(WaitingAgent(bot));
    EXPECT_EQ(helper.FindHint(), nullptr);
    PlaceHint("2", Vector3(30, 0, 0));
    BaseHint* nearest = PlaceHint("2", Vector3(0, 0, -12));
    PlaceHint("2", Vector3(45, 0, 0));       // beyond 40 m
    PlaceHint("6", Vector3(1, 0, 0));        // a cover hint
    nearest->Claim(Bot(Vector3(5, 0, 5), 1, 2));   // claims are not looked at
    EXPECT_EQ(helper.FindHint(), nearest);
    helper.Start(nearest);
    EXPECT_EQ(helper.GetState(), JetJumpHintHelper::kToHint);
}

TEST_F(HintHelpersTest, ASniperSettlesWithin2mOfItsHintForOneToTwoMinutesElseItFinishes) {
    EntitySoldier* bot = Soldier(Vector3(0, 0, 0), 1, 1);
    UnitAgent* agent = WaitingAgent(bot);
    EntitySoldier* enemy = Soldier(Vector3(0, 0, 60), 2, 2);
    BaseHint* hint = PlaceHint("1", Vector3(0, 0, 10));
    TeamUnitRegistry::Add(bot);
    TeamUnitRegistry::Add(enemy);
    // Its field (70 m along the facing from the hint) shows the enemy.
    TeamUnitRegistry::MarkAllStale();
    EXPECT_TRUE(SnipeHelper::FieldHasEnemy(hint, bot));
    Place(enemy, Vector3(0, 0, -100));
    TeamUnitRegistry::MarkAllStale();
    EXPECT_FALSE(SnipeHelper::FieldHasEnemy(hint, bot));
    Place(enemy, Vector3(0, 0, 60));

    const struct {
        Vector3 stop;
        int32_t state;
    } cases[] = {{Vector3(0, 0, 8.5f), SnipeHelper::kSnipe}, {Vector3(0, 0, 7.9f), Fsm::kFinished}};
    for (const auto& c : cases) {
        SnipeHelper helper(agent);
        helper.TakeHint(hint);
        ASSERT_EQ(helper.GetState(), SnipeHelper::kToHint);
        EXPECT_TRUE(hint->IsClaimed());
        Place(bot, c.stop);
        TeamUnitRegistry::MarkAllStale();
        agent->GetControl().StopNavigation();
        helper.Step(0.1f, false);
        helper.Step(0.1f, false);
        EXPECT_EQ(helper.GetState(), c.state) << c.stop.z;
        if (c.state == SnipeHelper::kSnipe) {
            EXPECT_GE(helper.GetEndTime(), GetMissionTime() + 60.0f - 0.2f);
            EXPECT_LE(helper.GetEndTime(), GetMissionTime() + 120.0f);
            EXPECT_FLOAT_EQ(agent->GetControl().GetZoom(), SnipeHelper::kZoom) << "the sniper zooms in";
            // Something in the hint's view cone keeps the sniper on its hint, as does a far one outside it.
            const struct {
                float z;
                bool object, target;
            } seen[] = {{50.0f, false, false}, {-20.0f, true, true}, {-100.0f, true, false}};
            for (const auto& e : seen) {
                Place(enemy, Vector3(0, 0, e.z));
                EXPECT_EQ(helper.AcceptsObject(enemy), e.object) << e.z;
                EXPECT_EQ(helper.AcceptsTarget(enemy), e.target) << e.z;
            }
            helper.Stop();
            EXPECT_TRUE(helper.IsFinished());
            EXPECT_FLOAT_EQ(agent->GetControl().GetZoom(), 1.0f);
        }
    }
}

}  // namespace
