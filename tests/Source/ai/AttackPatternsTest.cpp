// The attack patterns on real soldiers over flat ground: the cover check's
// pace and weight, jets only for jet troopers, the search for a target lost
// from sight and the way back, the jet jump under a roof, and a cover
// pattern started on its own that ends the machine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AICombatWorld.h"
#include "Source/ai/AIPath.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AttackPatterns.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/collision/CollisionClass.h"
#include "Source/core/MissionSession.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "support/BoxBody.h"

namespace {

using namespace ai_combat;

// The tests run AttackPatterns by hand: a Step of 0.1 s, then mostly an Advance of the mission
// clock by the same amount. The two are separate, so a test can let time pass without stepping, or
// step without letting time pass.
class AttackPatternsTest : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
        SetMissionTimeForTests(10.0f);
    }
    void TearDown() override {
        // The roof was made with the base fixture's object class and the recharge value sits on
        // its trooper class, so both are dealt with before the base tears down.
        roof.reset();
        SetMissionTimeForTests(-1.0f);
        trooper->JetFuelRecharge = 0.0f;
        AICombatWorld::TearDown();
    }
    // A bot fighting an enemy 30 m off, seen now.
    UnitAgent* Fighter(bool jets, int32_t character = 1, float x = 0.0f) {
        // The recharge value belongs to the class, so it applies to both soldiers made below and
        // stays until the next Fighter call or TearDown changes it.
        trooper->JetFuelRecharge = jets ? 1.0f : 0.0f;
        bot = Bot(Vector3(x, 0, 0), 1, character);
        // The enemy takes the next character number, so a test that calls this twice must step by
        // two: 1 gives characters 1 and 2, 3 gives 3 and 4.
        enemy = Bot(Vector3(x, 0, 30), 2, character + 1);
        UnitAgent* a = WaitingAgent(bot);
        a->GetTarget().SetTargetAndMark(enemy);
        return a;
    }
    static void Advance(float s) { SetMissionTimeForTests(GetMissionTime() + s); }

    EntitySoldier* bot = nullptr;
    EntitySoldier* enemy = nullptr;
    std::unique_ptr<BoxBody> roof;
};

TEST_F(AttackPatternsTest, ACoverCheckComesAtMostEvery2To5sAndNeverWithValue0) {
    UnitAgent* agent = Fighter(false);
    PlaceHint("6", Vector3(0, 0, 10));   // a cover hint facing the enemy
    // With value 0 the pattern must still be uncovered after 200 steps, 20 s of mission time. As
    // checks come no more than 5 s apart, several fall into that span, so the result does not hang
    // on one draw.
    const struct {
        int32_t pattern;
        float value;
        bool covers;
    } cases[] = {{3, 0.0f, false}, {2, 0.0f, false}, {5, 0.0f, false}, {3, 1.0f, true}, {4, 1.0f, true}};
    for (const auto& c : cases) {
        AttackPatterns patterns(agent);
        patterns.StartPattern(c.pattern, c.value);
        float last = -1.0f;
        bool covered = false;
        for (int i = 0; i < 200 && !covered; ++i) {
            // Renewing the sighting at each step keeps the target from counting as unseen, which
            // after 2 s would send patterns 3 to 5 to the search instead.
            agent->GetTarget().MarkSeen(enemy, enemy->GetMatrix().Row(3));
            patterns.Step(0.1f, false);
            covered = patterns.GetPattern() == AttackPatterns::kCover;
            const float next = patterns.GetNextCoverCheck();
            // A changed time means that a check was scheduled in this step. The clock has not
            // moved since, so the difference below is the full delay that was drawn.
            if (next != last && !covered) {
                const float wait = next - GetMissionTime();
                EXPECT_GE(wait, 2.0f - 0.01f) << c.pattern;
                EXPECT_LE(wait, 5.0f + 0.01f) << c.pattern;
                last = next;
            }
            Advance(0.1f);
        }
        EXPECT_EQ(covered, c.covers) << "pattern " << c.pattern << " value " << c.value;
        if (covered) {
            EXPECT_EQ(patterns.GetReturnPattern(), c.pattern);
        }
        patterns.Finish();
    }
}

TEST_F(AttackPatternsTest, OnlyAJetTrooperEntersTheJetPatterns) {
    for (bool jets : {false, true}) {
        // The second pair stands 100 m away with its own hint and its own characters, apart from
        // the pair of the first pass.
        const float x = jets ? 100.0f : 0.0f;
        UnitAgent* agent = Fighter(jets, jets ? 3 : 1, x);
        PlaceHint("2", Vector3(x + 8, 0, 0));   // a jet-jump hint
        bool jetted = false;
        // The flag gathers over all four patterns, 13 s each. One jet state in any of them is
        // enough for the jet trooper, while the other soldier must show none in 520 steps.
        for (int32_t pattern : {2, 3, 5, 9}) {
            AttackPatterns patterns(agent);
            patterns.StartPattern(pattern, 0.0f);
            for (int i = 0; i < 130; ++i) {
                agent->GetTarget().MarkSeen(enemy, enemy->GetMatrix().Row(3));
                patterns.Step(0.1f, false);
                const int32_t s = patterns.GetPattern();
                if (s == AttackPatterns::kJetJump || s == AttackPatterns::kJetHint || s == AttackPatterns::kJetCharge)
                    jetted = true;
                Advance(0.1f);
            }
            patterns.Finish();
        }
        EXPECT_EQ(jetted, jets) << (jets ? "a jet trooper jets within 13 s" : "no jet pack: never");
    }
}

TEST_F(AttackPatternsTest, ATargetUnseenFor2sSendsPatterns3To7ToTheSearchUntilItIsSeenAgain) {
    UnitAgent* agent = Fighter(false);
    for (int32_t pattern = 3; pattern <= 7; ++pattern) {
        AttackPatterns patterns(agent);
        agent->GetTarget().MarkSeen(enemy, enemy->GetMatrix().Row(3));
        patterns.StartPattern(pattern, 0.0f);
        // The unseen time is read from the mission clock, not added up from the steps: 1.9 s plus
        // two steps of 0.1 s still counts as 1.9 s. The further 0.2 s makes 2.1 s and passes the
        // limit.
        agent->GetTarget().MarkUnseen();
        Advance(1.9f);
        patterns.Step(0.1f, false);
        patterns.Step(0.1f, false);
        EXPECT_EQ(patterns.GetPattern(), pattern) << "1.9 s unseen";
        Advance(0.2f);
        // Two steps without an Advance between them give a change decided in the first one a
        // second step to take effect, and add no unseen time.
        patterns.Step(0.1f, false);
        patterns.Step(0.1f, false);
        ASSERT_EQ(patterns.GetPattern(), AttackPatterns::kSearch) << pattern;
        EXPECT_EQ(agent->GetTarget().GetInterval(), 16.0f);
        agent->GetTarget().MarkSeen(enemy, enemy->GetMatrix().Row(3));
        patterns.Step(0.1f, false);
        patterns.Step(0.1f, false);
        EXPECT_EQ(patterns.GetPattern(), pattern) << "back once seen";
        // The search raised the interval to 16, so this also shows that the way back does not
        // leave the search's setting behind.
        EXPECT_EQ(agent->GetTarget().GetInterval(), 3.0f);
        patterns.Finish();
    }
}

TEST_F(AttackPatternsTest, AJetJumpUnderARoofGivesUpAfterItsTriesAndReturns) {
    UnitAgent* agent = Fighter(true);
    roof = std::make_unique<BoxBody>(cls.get(), COLLISION_CLASS_STATIC, Vector3(0, 12, 0), Vector3(80, 0.5f, 80));
    AttackPatterns patterns(agent);
    patterns.StartPattern(AttackPatterns::kStand, 0.0f);
    int jumps = 0;
    for (int i = 0; i < 200; ++i) {
        patterns.Step(0.1f, false);
        // The pattern is read after the step, so a jump that is entered and given up within one
        // step is not counted.
        if (patterns.GetPattern() == AttackPatterns::kJetJump) ++jumps;
        Advance(0.1f);
    }
    EXPECT_EQ(jumps, 0) << "every landing point's sky is closed: the jump returns at once";
    EXPECT_FALSE(agent->GetControl().WantsDirectedJump());
    EXPECT_EQ(patterns.GetPattern(), AttackPatterns::kStand);

    roof.reset();
    // The same patterns object goes on with only the roof gone. A jump now shows that the roof was
    // what held it back, and that the failed tries did not rule out later ones.
    bool jumped = false;
    for (int i = 0; i < 200 && !jumped; ++i) {
        patterns.Step(0.1f, false);
        jumped = patterns.GetPattern() == AttackPatterns::kJetJump;
        Advance(0.1f);
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(agent->GetControl().WantsDirectedJump());
}

TEST_F(AttackPatternsTest, CoverStartedOnItsOwnEndsTheMachineWhenTheHelperFinishes) {
    UnitAgent* agent = Fighter(false);
    PlaceHint("6", Vector3(0, 0, 10));
    AttackPatterns patterns(agent);
    // The helper is started directly and the pattern entered afterwards, so no attack pattern was
    // interrupted and there is none to go back to when the cover ends.
    ASSERT_TRUE(patterns.GetCover().Start(CoverHelper::kAgainstTarget, nullptr));
    patterns.StartPattern(AttackPatterns::kCover, 1.0f);
    ASSERT_EQ(patterns.GetPattern(), AttackPatterns::kCover);
    patterns.GetCover().Finish();
    patterns.Step(0.1f, false);
    patterns.Step(0.1f, false);
    EXPECT_TRUE(patterns.IsFinished());
}

TEST_F(AttackPatternsTest, AnAttackRunsNodesKeepUnderTheMissionsFlightCeiling) {
    UnitAgent* agent = Fighter(false);
    // A ceiling of 200 m leaves room for the approach point at 90 m, so the path must still rise
    // above 90. Ceilings of 50 and 10 m lie below that point and must bring it down.
    for (float ceiling : {200.0f, 50.0f, 10.0f}) {
        SetFlyHeightLimit(FlyHeightLimit::AiMax, ceiling);
        AttackPatterns patterns(agent);
        patterns.StartPattern(AttackPatterns::kAttackRun, 0.0f);
        const PathFollower* f = agent->GetControl().GetPathFollower();
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->GetPath(), nullptr);
        // The start value lies below any node, so the first node replaces it. A path without nodes
        // would meet the ceiling check but fail the check for 90 m in the first pass.
        float top = -1e9f;
        for (const AIPathNode* n = f->GetPath()->First(); n != nullptr; n = n->next) top = std::fmax(top, n->position.y);
        EXPECT_LE(top, ceiling);
        if (ceiling > 100.0f) EXPECT_GT(top, 90.0f) << "the approach point 90 m over the target";
        patterns.Finish();
    }
    // The limits are not part of the fixture, so the test puts them back itself.
    ResetFlyHeightLimits();
}

}  // namespace
