// The cover helpers on real soldiers: which cover hints (type 0x08) mode 0
// takes against the agent's target and mode 1 on a threat's flank, claims
// between two units, a hint that stops being good, and the states a hint
// leads through (run, in cover, up and firing).
#include <gtest/gtest.h>

#include <cmath>

#include "AICombatWorld.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/CoverHelper.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/VehicleCoverHelper.h"
#include "Source/core/MissionSession.h"

namespace {

using namespace ai_combat;

constexpr float kDeg = 3.14159265f / 180.0f;

class CoverHelperTest : public AICombatWorld {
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
    // A cover hint at `at` facing along the flat angle (radians from +z towards +x).
    static BaseHint* Hint(const Vector3& at, float angle, const char* type = "6") {
        return PlaceHint(type, at, Vector3(std::sin(angle), 0.0f, std::cos(angle)));
    }
    static void Advance(float seconds) { SetMissionTimeForTests(GetMissionTime() + seconds); }
};

TEST_F(CoverHelperTest, AgainstTheTargetOnlyHintsOnTheUnitsSideFacingItAreTaken) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 30), 2, 2);
    UnitAgent* agent = WaitingAgent(bot);
    ASSERT_NE(agent, nullptr);
    agent->GetTarget().SetTargetAndMark(enemy);
    const struct {
        Vector3 at;
        float angle;
        bool eligible;
    } cases[] = {
        {Vector3(0, 0, 12), 0.0f, true},            // between, facing the target
        {Vector3(3, 0, 8), 40.0f * kDeg, true},      // facing 48 degrees off the way to it
        {Vector3(-3, 0, 8), 180.0f * kDeg, false},  // facing away
        {Vector3(0, 0, 36), 180.0f * kDeg, false},  // the target's side of it
        {Vector3(0, 0, -15), 0.0f, false},          // behind the unit: farther than the reach
    };
    CoverHelper cover(agent);
    for (const auto& c : cases) {
        BaseHint* h = Hint(c.at, c.angle);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(cover.ScoreHint(h) < CoverHelper::kNoScore, c.eligible) << c.at.x << " " << c.at.z;
    }
    // The lowest score (2.25 x the way there + the hint's distance to the target, squared) wins.
    ASSERT_TRUE(cover.Start(CoverHelper::kAgainstTarget, nullptr));
    EXPECT_EQ(cover.GetHint()->GetPosition(), Vector3(0, 0, 12));
    EXPECT_EQ(cover.GetState(), CoverHelper::kToHint);
    EXPECT_TRUE(cover.GetHint()->IsClaimed());

    // A second unit never takes the claimed hint: it gets the other good one.
    EntitySoldier* mate = Bot(Vector3(1, 0, 0), 1, 3);
    UnitAgent* second = WaitingAgent(mate);
    second->GetTarget().SetTargetAndMark(enemy);
    CoverHelper other(second);
    ASSERT_TRUE(other.Start(CoverHelper::kAgainstTarget, nullptr));
    EXPECT_EQ(other.GetHint()->GetPosition(), Vector3(3, 0, 8));
    EXPECT_FALSE(CoverHelper(second).Start(CoverHelper::kAgainstTarget, nullptr)) << "both good hints are claimed";
}

TEST_F(CoverHelperTest, OnAFlankOnlyHints5To30Off5To20DegreesOffTheThreatsAxisOnTheUnitsSide) {
    EntitySoldier* bot = Bot(Vector3(8, 0, 0), 1, 1);
    KindObject* threat = Object("EntityHover", Vector3(0, 0, 0), 2);   // forward +z, side +x
    UnitAgent* agent = WaitingAgent(bot);
    CoverHelper cover(agent);
    ASSERT_FALSE(cover.Start(CoverHelper::kFlank, threat)) << "no hints yet";
    const struct {
        float distance, degrees;
        bool eligible;
    } cases[] = {{10, 10, true},  {10, 6, true},   {10, 19, true},  {4, 10, false},  {31, 10, false},
                 {10, 3, false},  {10, 25, false}, {10, -10, false},   // the other side of the threat
                 {29, 12, true}};
    for (const auto& c : cases) {
        const float a = c.degrees * kDeg;
        BaseHint* h = Hint(Vector3(c.distance * std::sin(a), 0, c.distance * std::cos(a)), 0.0f);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(cover.ScoreHint(h) < CoverHelper::kNoScore, c.eligible) << c.distance << " m " << c.degrees;
    }
    ASSERT_TRUE(cover.Start(CoverHelper::kFlank, threat));
    const Vector3 p = cover.GetHint()->GetPosition();
    const float degrees = std::atan2(p.x, p.z) / kDeg;
    EXPECT_GT(degrees, 5.0f);
    EXPECT_LT(degrees, 20.0f);
}

TEST_F(CoverHelperTest, AHintRunsToCoverThenUpAndFiringAndAHintGoneBadEndsWithin5s) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 30), 2, 2);
    UnitAgent* agent = WaitingAgent(bot);
    agent->GetTarget().SetTargetAndMark(enemy);
    BaseHint* h = Hint(Vector3(0, 0, 1), 0.0f);
    h->SetProperty(BaseHint::kPropFirstPostures, "2");   // crouched in cover
    CoverHelper cover(agent);
    ASSERT_TRUE(cover.Start(CoverHelper::kAgainstTarget, nullptr));
    EXPECT_TRUE(agent->GetTarget().GetNeverExpires()) << "re-picking frozen on the way";
    for (int i = 0; i < 100 && cover.GetState() == CoverHelper::kToHint; ++i) {
        Advance(kDt);
        Frame();
        AI(bot)->Update(kDt);
        cover.Step(kDt, false);
    }
    ASSERT_EQ(cover.GetState(), CoverHelper::kInCover);
    EXPECT_EQ(cover.GetPosture(), 1);
    EXPECT_FALSE(cover.IsFireAllowed());
    Advance(4.01f);
    cover.Step(kDt, false);
    cover.Step(kDt, false);
    EXPECT_EQ(cover.GetState(), CoverHelper::kUp) << "no lean side: up";
    EXPECT_TRUE(cover.IsFireAllowed());
    EXPECT_FALSE(agent->GetTarget().GetNeverExpires());

    // The target moves behind the hint: within 5 s the helper re-scores it and, with no other, finishes.
    Matrix4 m = enemy->GetMatrix();
    m.Row(3) = Vector3(0, 0, -20);
    enemy->SetMatrix(m);
    agent->GetTarget().SetTargetAndMark(enemy);
    int steps = 0;
    while (!cover.IsFinished() && steps < 60) {
        Advance(0.1f);
        cover.Step(0.1f, false);
        ++steps;
    }
    EXPECT_TRUE(cover.IsFinished());
    EXPECT_LE(steps, 51);
    EXPECT_FALSE(h->IsClaimed()) << "released";
}

TEST_F(CoverHelperTest, OnlySoldiersAndHoversStartTheirHelpers) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 30), 2, 2);
    UnitAgent* agent = WaitingAgent(bot);
    agent->GetTarget().SetTargetAndMark(enemy);
    Hint(Vector3(0, 0, 10), 0.0f);
    Hint(Vector3(0, 0, 12), 0.0f, "8");   // a vehicle cover hint
    VehicleCoverHelper vehicle(agent);
    EXPECT_FALSE(vehicle.Start()) << "a soldier is no hover";
    BaseHint* found = nullptr;
    ASSERT_EQ(FindHints(BaseHint::kType80, nullptr, Vector3(0, 0, 12), 1.0f, 1, &found), 1);
    EXPECT_LT(vehicle.ScoreHint(found), CoverHelper::kNoScore);
    CoverHelper cover(agent);
    EXPECT_TRUE(cover.Start(CoverHelper::kAgainstTarget, nullptr));
    EXPECT_EQ(cover.GetHint()->GetType(), BaseHint::kType08);
}

TEST_F(CoverHelperTest, TheRunFlagIsDrawnPerRunAndWithoutATargetCoverGlancesAtTheOrdersCharacter) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* leader = Bot(Vector3(6, 0, 0), 1, 3);
    UnitController* ai = AI(bot);
    ai->SetAILevel(3);   // glances are for units near a player
    UnitCommand follow;
    UnitCommand::Init(follow, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    follow.character = leader->GetCharacter();
    ai->SetCommand(follow);
    ai->Think(GetMissionTime());
    UnitAgent* agent = ai->GetAgent();
    ASSERT_NE(agent, nullptr);
    BaseHint* h = Hint(Vector3(0, 0, 4), 0.0f);
    int32_t runs[2] = {0, 0}, glances = 0, covers = 0;
    for (int trial = 0; trial < 80; ++trial) {
        CoverHelper cover(agent);
        ASSERT_TRUE(cover.TakeHint(CoverHelper::kNearest, h));
        const auto* nav = static_cast<const NavigatorPathFollower*>(agent->GetControl().GetNavigator());
        ASSERT_NE(nav, nullptr);
        ASSERT_TRUE(nav->IsKindOf(NavigatorPathFollower::kTypeId));
        ++runs[nav->GetOptions() != 0 ? 1 : 0];
        agent->GetControl().StopNavigation();
        cover.Step(kDt, false);
        if (cover.GetState() == CoverHelper::kInCover) {
            ++covers;
            if (agent->GetControl().GetLeanMode() == AIUnitControl::kLeanLook) ++glances;
        }
        cover.Finish();
        for (int phase = 0; phase < 3; ++phase) agent->GetControl().UpdateLean(10.0f);   // in, hold, out: the glance ends
        Advance(11.0f);                          // and the hint's claim
    }
    EXPECT_GT(runs[0], 15) << "walks";
    EXPECT_GT(runs[1], 15) << "runs";
    EXPECT_GT(glances, 3) << "one time in four of " << covers;
    EXPECT_LT(glances, covers / 2);
    // With a target to watch there is no glance.
    agent->GetTarget().SetTargetAndMark(leader);
    for (int trial = 0; trial < 20; ++trial) {
        CoverHelper cover(agent);
        ASSERT_TRUE(cover.TakeHint(CoverHelper::kNearest, h));
        agent->GetControl().StopNavigation();
        cover.Step(kDt, false);
        EXPECT_NE(agent->GetControl().GetLeanMode(), AIUnitControl::kLeanLook);
        cover.Finish();
        Advance(11.0f);
    }
}

}  // namespace
