// A unit's threat list through its controller: scores by report type, age
// and distance, an order's target for 4 s, the main threat's switch margin,
// replacement in a full list, and the vision range and target scores the
// scores rest on.
#include "Source/ai/AIObjectWorldTest.h"

#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitThreats.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"

namespace {

// Drives a unit's threat list with objects at chosen distances and a mission clock set by hand,
// then reads back scores, record types and the main threat. A bare object stands for an AI unit,
// while one built with a controller for player 0 stands for a human. Reports change the records at
// once, but the main threat is normally picked in Update, so the tests report, set the clock,
// update and then look. SetMainThreat is the exception: a human passed to it becomes the main
// threat without an update.
class Threats : public AIObjectWorldTest {
protected:
    KindObject* Object(const char* kind, const Vector3& at) {
        KindObject* o = AddKindObject(kind, at);
        o->SetBoundRadius(0.5f);
        return o;
    }
    // The default player of -1 makes an AI unit; the tests pass 0 where they need a human.
    UnitController* Unit(const char* kind, const Vector3& at, int32_t player = -1) {
        GameObject* o = Object(kind, at);
        auto c = std::make_unique<TestControllable>(nullptr, player);
        c->entity = o;
        c->matrix = o->GetMatrix();
        o->SetControllable(c.get());
        auto* ai = new (std::nothrow) UnitController(c.get());
        c->SetController(ai, true);
        // The object and the controller were given the controllable as a raw pointer, so it has to
        // stay alive in units_ after this helper returns.
        units_.push_back(std::move(c));
        return ai;
    }
    static void At(float t) { SetMissionTimeForTests(t); }
};

TEST_F(Threats, AnOrdersTargetCountsFourSecondsAndTheMainThreatSwitchesOnlyWhenElevenBetter) {
    UnitController* unit = Unit("EntitySoldier", Vector3(0, 0, 0));
    UnitThreats& threats = unit->GetThreats();
    GameObject* ordered = Object("EntitySoldier", Vector3(0, 0, 50));
    threats.Report(ordered, 4);
    // The two times lie on either side of the 4 s limit for a report made at 100: at 3.9 s the
    // score is still the full 255, at exactly 4.0 s it is 0. The record itself stays findable
    // until Update drops it.
    At(103.9f);
    EXPECT_EQ(threats.Score(*threats.Find(ordered), GetMissionTime()), 255);
    At(104.0f);
    EXPECT_EQ(threats.Score(*threats.Find(ordered), GetMissionTime()), 0);
    threats.Update();
    EXPECT_EQ(threats.Find(ordered), nullptr) << "gone from the list at the next update";

    // b is reported 0.5 s after a at the same distance: 10 points better (type 2 ages 2 points a tenth);
    // c also stands 29 m nearer, one point more: 11 better.
    struct Case {
        float bz;
        bool switches;
    } cases[] = {{30.0f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        // Empties the list so that the records and the main threat of the previous case, made at
        // later times, do not take part.
        threats.Init();
        At(200.0f);
        GameObject* a = Object("EntitySoldier", Vector3(0, 0, 30));
        threats.Report(a, 2);
        threats.Update();
        ASSERT_EQ(threats.GetCurrent(), a);
        At(200.5f);
        GameObject* b = Object("EntitySoldier", Vector3(0, 0, c.bz));
        threats.Report(b, 2);
        // At 201.5 a's report is 1.5 s old and b's 1.0 s, which at 2 points a tenth costs them 30
        // and 20 points. That is the 10 point lead, which is not enough to switch.
        At(201.5f);
        threats.Update();
        EXPECT_EQ(threats.GetCurrent(), c.switches ? b : a) << "b at " << c.bz;
        EXPECT_EQ(threats.GetCurrentPosition(), threats.GetCurrent()->GetMatrix().Row(3));
    }
}

TEST_F(Threats, ReportsKeepTheirKindAFullListDropsTheWeakestAndReactionsWait) {
    UnitController* unit = Unit("EntitySoldier", Vector3(0, 0, 0));
    unit->SetAILevel(2);
    UnitThreats& threats = unit->GetThreats();
    std::vector<GameObject*> far;
    // Heard reports from 900 m fill every place with weak records, so the next new object can only
    // enter by pushing one out.
    for (int i = 0; i < UnitThreats::kRecords; ++i) far.push_back(Object("EntitySoldier", Vector3(0, 0, 900.0f + i)));
    for (GameObject* o : far) threats.Report(o, 0);
    GameObject* seen = Object("EntitySoldier", Vector3(0, 0, 20));
    threats.Report(seen, 1);
    EXPECT_EQ(threats.Find(seen), nullptr) << "a lost sighting of an unlisted object is ignored";
    threats.Report(seen, 3);
    ASSERT_NE(threats.Find(seen), nullptr) << "a sighting takes the place of the first of the weakest";
    EXPECT_EQ(threats.Find(far[0]), nullptr);
    // Only one record gives way to the newcomer; the others keep their places.
    for (size_t i = 1; i < far.size(); ++i) EXPECT_NE(threats.Find(far[i]), nullptr);
    threats.Report(seen, 0);
    EXPECT_EQ(threats.Find(seen)->type, 3) << "hearing it does not undo the sighting";

    // Level 2 reacts 2 s after the report to an AI unit while the main threat is an AI unit too.
    threats.Report(seen, 2);
    // Makes the sighted AI unit the main threat first, because the reaction delay checked below
    // depends on who that is.
    threats.Update();
    GameObject* other = Object("EntitySoldier", Vector3(5, 0, 20));
    threats.Report(other, 2);
    // The report was made at 100, so 101.9 is just short of the 2 s delay and 102.0 just reaches
    // it.
    At(101.9f);
    EXPECT_FALSE(threats.ShouldReact(other));
    At(102.0f);
    EXPECT_TRUE(threats.ShouldReact(other));
}

TEST_F(Threats, AnAgentsHumanAttackerIsTheMainThreatAtOnceEvenInAFullListAndAnAIOneIsOnlyReported) {
    UnitController* unit = Unit("EntitySoldier", Vector3(0, 0, 0));
    UnitThreats& threats = unit->GetThreats();
    GameObject* near = Object("EntitySoldier", Vector3(0, 0, 10));
    threats.Report(near, 2);
    threats.Update();
    ASSERT_EQ(threats.GetCurrent(), near);
    GameObject* bot = Object("EntitySoldier", Vector3(0, 0, 35));
    threats.SetMainThreat(bot);
    EXPECT_EQ(threats.GetCurrent(), near) << "an AI attacker's report is heard, not seen";
    ASSERT_NE(threats.Find(bot), nullptr);
    EXPECT_EQ(threats.Find(bot)->type, 0);
    // Player 0 makes this attacker a human. It stands at 50 m, farther than the current threat at
    // 10 m, so distance does not explain the switch.
    GameObject* human = Unit("EntitySoldier", Vector3(0, 0, 50), 0)->GetControlledObject();
    threats.SetMainThreat(human);
    EXPECT_EQ(threats.GetCurrent(), human);
    EXPECT_EQ(threats.Find(human)->type, 3);
    threats.Update();
    EXPECT_EQ(threats.GetCurrent(), human) << "kept for the decision's moment";

    // Six close sightings fill the list; a distant human made the main threat takes the weakest other place.
    threats.Init();
    std::vector<GameObject*> seen;
    for (int i = 0; i < UnitThreats::kRecords; ++i) {
        // The sightings stand 5 m apart from 5 m to 30 m, all far closer than the human at 900 m
        // who has to displace one of them.
        seen.push_back(Object("EntitySoldier", Vector3(0, 0, 5.0f + 5.0f * i)));
        threats.Report(seen.back(), 2);
    }
    threats.Update();
    GameObject* current = threats.GetCurrent();
    ASSERT_NE(current, nullptr);
    GameObject* distant = Unit("EntitySoldier", Vector3(0, 0, 900), 0)->GetControlledObject();
    threats.SetMainThreat(distant);
    EXPECT_EQ(threats.GetCurrent(), distant);
    int32_t kept = 0;
    for (GameObject* o : seen) kept += threats.Find(o) != nullptr ? 1 : 0;
    // Exactly one sighting was given up for the human, and the next check shows that it was not
    // the former main threat.
    EXPECT_EQ(kept, UnitThreats::kRecords - 1);
    EXPECT_NE(threats.Find(current), nullptr) << "the former main threat keeps its place";
    // A null attacker changes nothing: the main threat stays as it was.
    threats.SetMainThreat(nullptr);
    EXPECT_EQ(threats.GetCurrent(), distant);
}

TEST_F(Threats, VisionRangesAndTargetScoresByKindAndPlayer) {
    SetAIViewMultiplierValue(1.0f);
    GameObject* soldier = Object("EntitySoldier", Vector3(0, 0, 0));
    GameObject* flyer = Object("EntityFlyer", Vector3(0, 0, 0));
    GameObject* armed = Object("EntityBuildingArmed", Vector3(0, 0, 0));
    UnitController* human = Unit("EntitySoldier", Vector3(0, 0, 100), 0);
    GameObject* ai = Object("EntitySoldier", Vector3(0, 0, 60));
    GameObject* humanObject = human->GetControlledObject();
    struct Case {
        GameObject* viewer;
        GameObject* target;
        float range;
    } cases[] = {{soldier, ai, 40.0f}, {soldier, humanObject, 80.0f}, {flyer, ai, 80.0f}, {armed, ai, 400.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(GetVisionRange(c.viewer, c.target), c.range);
    // The scores below fit distance x (rank + 1) x a factor for the kind of target. The human at
    // 100 m gives 100 x 11 x 1 = 1100 and the AI unit at 60 m gives 60 x 11 x 2 = 1320, so the
    // human scores lower although it is farther away. For the flyer the human carries the factor 2
    // as well.
    EXPECT_EQ(GetTargetRank(soldier, ai), 10);
    EXPECT_EQ(GetTargetScore(soldier, humanObject), 1100) << "a human counts once";
    EXPECT_EQ(GetTargetScore(soldier, ai), 1320) << "an AI unit counts double";
    EXPECT_EQ(GetTargetScore(flyer, humanObject), 100 * 16 * 2) << "flyers do not prefer humans";
    // The multiplier was set to 1 at the top of the test, so reading 1 again shows that the NaN
    // left the old value in place.
    SetAIViewMultiplierValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(GetAIViewMultiplier(), 1.0f) << "a multiplier that is not finite is ignored";
}

}  // namespace
