// The conquest trooper on real soldiers and posts: one that spawns at its
// post patrols there at once (and says so), one far off goes to it; a post
// carried away is chased only after 15 s and only by a unit walking away or
// arrived; a gone post ends the agent; the patrol round a friendly post and
// into an enemy one, and its end once the post is the team's spawn point.
#include <gtest/gtest.h>

#include "support/CapturedLog.h"
#include "tests/Source/ai/AIGoalWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/PatrolHelper.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitTrooperAgent.h"
#include "Source/weapons/WeaponRepairClass.h"

namespace {

class TrooperAgent : public goal_test::GoalWorld {
protected:
    UnitTrooperAgent* Trooper(Character* c, CommandPost* post) {
        UnitController* ai = Unit(c);
        UnitCommand conquest;
        UnitCommand::InitConquest(conquest, post);
        ai->SetCommand(conquest);
        ai->Think(GetMissionTime());
        UnitAgent* a = ai->GetAgent();
        return a != nullptr && a->IsKindOf(UnitTrooperAgent::kTypeId) ? static_cast<UnitTrooperAgent*>(a) : nullptr;
    }
    static void Place(GameObject* o, const Vector3& at) {
        Matrix4 m = o->GetMatrix();
        m.Row(3) = at;
        o->SetMatrix(m);
    }
    static GameObject* Body(Character* c) { return Unit(c)->GetControlledObject(); }
    // A post without a region of its own: its position is its host's (a post a vehicle carries).
    CommandPost* CarriedPost(int32_t team, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        desc.objectId = HashName("carried");
        InternName(desc.objectId, "carried");
        auto* host = static_cast<CommandBuilding*>(postRoot->CreateObject(desc));
        hosts.emplace_back(host);
        host->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        host->Initialize();
        return host->GetPost();
    }
};

TEST_F(TrooperAgent, ATrooperAtItsPostPatrolsAtOnceOneFarOffGoesThere) {
    CapturedLog log;
    CommandPost* own = MakePost(1, Vector3(0, 0, 0));
    CommandPost* other = MakePost(2, Vector3(0, 0, 80));
    Character* near = Member(1, -1, Vector3(3, 0, 0));
    Character* far = Member(1, -1, Vector3(0, 0, -40));
    UnitTrooperAgent* a = Trooper(near, own);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitTrooperAgent::kPatrol);
    EXPECT_FALSE(a->GetPatrol().IsFinished());
    char line[64];
    std::snprintf(line, sizeof line, "character %d at post cp1", near->GetIndex());
    EXPECT_TRUE(log.Contains(line)) << log.All();
    UnitTrooperAgent* b = Trooper(far, other);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetState(), UnitTrooperAgent::kGoToPost);
    EXPECT_EQ(b->GetGoalPoint(), Vector3(0, 0, 80));
    EXPECT_TRUE(Unit(far)->GetControl().IsNavigating());

    // The enemy post's host gone: the agent ends without touching it.
    hosts[1].reset();
    Unit(far)->Think(GetMissionTime() + 1.0f);
    EXPECT_TRUE(b->GetState() == Fsm::kFinished || Unit(far)->GetAgent() != b);
}

TEST_F(TrooperAgent, APostCarriedAwayIsChasedOnlyAfter15sByAUnitWalkingAwayOrArrived) {
    CommandPost* post = CarriedPost(2, Vector3(0, 0, 0));
    ASSERT_NE(post, nullptr);
    Character* c = Member(1, -1, Vector3(0, 0, -40));
    UnitTrooperAgent* a = Trooper(c, post);
    ASSERT_NE(a, nullptr);
    const Vector3 start(0, 0, -40), goal(0, 0, 0);
    const float set = GetMissionTime();
    const struct {
        float moved, after;
        Vector3 unit;   // walking toward the post, or away from it
        bool chase;
    } cases[] = {
        {25, 10, Vector3(0, 0, -50), false},   // too soon
        {25, 16, Vector3(0, 0, -50), true},    // walking away
        {25, 16, Vector3(0, 0, -30), false},   // on its way, still moving
        {15, 16, Vector3(0, 0, -50), false},   // moved less than 20 m
    };
    for (const auto& k : cases) {
        Place(hosts[0].get(), Vector3(k.moved, 0, 0));
        Place(Body(c), k.unit);
        SetMissionTimeForTests(set + k.after);
        EXPECT_EQ(UnitTrooperAgent::IsPostWorthChasing(post, Unit(c), set, goal, start), k.chase)
            << k.moved << " m, " << k.after << " s, at " << k.unit.z;
    }
    // Arrived (its navigation done, no segment ends left): chased.
    Unit(c)->GetControl().StopNavigation();
    Place(hosts[0].get(), Vector3(25, 0, 0));
    Place(Body(c), Vector3(0, 0, -30));
    EXPECT_TRUE(UnitTrooperAgent::IsPostWorthChasing(post, Unit(c), set, goal, start));
}

TEST_F(TrooperAgent, ThePatrolPushesIntoAnEnemyPostAndEndsOnceItsOwnIsTheTeamsSpawnPoint) {
    CommandPost* enemy = MakePost(2, Vector3(0, 0, 0));
    Character* c = Member(1, -1, Vector3(2, 0, 0));
    UnitTrooperAgent* a = Trooper(c, enemy);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetState(), UnitTrooperAgent::kPatrol);
    EXPECT_EQ(a->GetPatrol().GetState(), PatrolHelper::kIntoArea) << "an enemy post: into its area";

    CommandPost* own = MakePost(1, Vector3(40, 0, 0));
    Character* d = Member(1, -1, Vector3(42, 0, 0));
    UnitTrooperAgent* b = Trooper(d, own);
    ASSERT_NE(b, nullptr);
    const int32_t s = b->GetPatrol().GetState();
    EXPECT_TRUE(s == PatrolHelper::kWander || s == PatrolHelper::kStand || s == PatrolHelper::kToHint) << s;
    const bool spawn = own->IsSpawnPointFor(1);
    for (int i = 0; i < 8; ++i) {
        SetMissionTimeForTests(GetMissionTime() + 1.0f);
        Unit(d)->Think(GetMissionTime());
    }
    EXPECT_EQ(Unit(d)->GetAgent() == b && b->GetState() != Fsm::kFinished, !spawn)
        << "a post that is the team's spawn point ends the patrol after 5 s";
}

TEST_F(TrooperAgent, AnEngineerOnItsWayRepairsAHurtComradeFirstThenGoesOn) {
    WeaponRepairClass fixer(HashName("tst_fixer"));
    fixer.SetProperty(0x60D746D7u, "5");   // heals category 1
    fixer.SetProperty(HashName("RoundsPerClip"), "50");
    fixer.Finish();
    trooper->WeaponClasses[0] = &fixer;
    trooper->WeaponChannel[0] = 0;
    trooper->WeaponAmmo[0] = 1;
    trooper->WeaponCount = 1;
    trooper->UnitRole = 2;   // support
    CommandPost* far = MakePost(1, Vector3(0, 0, 120));
    Character* engineer = Member(1, -1, Vector3(0, 0, 0));
    Character* hurt = Member(1, -1, Vector3(4, 0, 0));
    for (Character* c : {engineer, hurt}) {
        Body(c)->SetDisguiseTeam(1);
        Body(c)->SetDamageCategory(1);
    }
    Body(hurt)->SetHealth(100.0f, false);
    UnitTrooperAgent* a = Trooper(engineer, far);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetState(), UnitTrooperAgent::kRepair);
    EXPECT_EQ(a->GetRepair().GetTarget(), Body(hurt));
    Body(hurt)->SetHealth(300.0f, false);   // healed
    Unit(engineer)->Think(GetMissionTime() + 0.5f);
    Unit(engineer)->Think(GetMissionTime() + 1.0f);
    EXPECT_EQ(a->GetState(), UnitTrooperAgent::kGoToPost) << "on to the post";
    trooper->UnitRole = 5;
    trooper->WeaponCount = 0;
}

}  // namespace
