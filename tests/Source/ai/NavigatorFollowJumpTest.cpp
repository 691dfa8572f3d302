// Following on real soldiers: a soldier following a soldier makes the jump
// its leader starts (a jet jump for jets) at the trail point the leader was
// nearest then, once; a leader that only walks is followed on foot.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/NavigatorFollowTarget.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/soldier/SoldierState.h"
#include "tests/Source/ai/AICombatWorld.h"

namespace {

using namespace ai_combat;

class NavigatorFollowJump : public AICombatWorld {
protected:
    struct Run {
        int jumps = 0;          // frames that asked for a jump
        int jetJumps = 0;       // ... a directed (jet) jump
        float firstJumpZ = -1;  // where the follower stood at the first
    };
    // The leader walks 10 m north, starts `state` (none: keeps walking), then walks 6 m on; the follower
    // steps towards its move goal each frame. The unit control's requests are read and cleared each frame.
    Run Follow(SoldierState state, bool jump) {
        Run run;
        EntitySoldier* leader = Bot(Vector3(0, 0, 0), 1, 1);
        EntitySoldier* follower = Bot(Vector3(0, 0, -3), 1, 2);
        if (leader == nullptr || follower == nullptr) return run;
        UnitController* u = AI(follower);
        AIUnitControl& control = u->GetControl();
        auto* f = new NavigatorFollowTarget(&control, leader, ObstacleExclusion(), Vector3(0, 0, -2));
        for (int i = 0; i < 300; ++i) {
            if (i < 40) leader->SetPosition(Vector3(0, 0, 0.25f * static_cast<float>(i + 1)));
            if (i == 40 && jump) {
                EXPECT_TRUE(leader->SetState(state));
            }
            if (i == 45 && jump) leader->SetState(SoldierState::Stand);
            if (i > 45 && i <= 69) leader->SetPosition(Vector3(0, 0, 10.0f + 0.25f * static_cast<float>(i - 45)));
            SetMissionTimeForTests(GetMissionTime() + 0.1f);
            f->Update(0.1f);
            if (control.WantsJump() || control.WantsDirectedJump()) {
                if (run.jumps + run.jetJumps == 0) run.firstJumpZ = follower->GetMatrix().Row(3).z;
                control.WantsJump() ? ++run.jumps : ++run.jetJumps;
                control.SetAction(AIUnitControl::kJumpRequest, false);
                control.SetAction(AIUnitControl::kDirectedJumpRequest, false);
            }
            if (!control.HasMoveGoal()) continue;
            const Vector3 at = follower->GetMatrix().Row(3);
            Vector3 d = control.GetMoveGoal() - at;
            d.y = 0.0f;
            const float l = std::sqrt(d.x * d.x + d.z * d.z);
            if (l > 0.0f) follower->SetPosition(at + d * (std::fmin(l, 0.5f) / l));
        }
        EXPECT_FALSE(f->IsFinished());
        EXPECT_GT(follower->GetMatrix().Row(3).z, 10.0f) << "it kept following";
        delete f;
        delete follower;
        delete leader;
        running.clear();
        return run;
    }
};

TEST_F(NavigatorFollowJump, AFollowerJumpsOnceWhereItsLeaderJumpedAndJetsAsItsLeaderJets) {
    Carry({rifle.get()});
    const Run walk = Follow(SoldierState::Stand, false);
    EXPECT_EQ(walk.jumps + walk.jetJumps, 0) << "a walking leader is followed on foot";

    const Run jump = Follow(SoldierState::Jump, true);
    EXPECT_EQ(jump.jumps, 1);
    EXPECT_EQ(jump.jetJumps, 0);
    // The leader jumped at z 10; its follow point lies 2 m behind (the newest trail point at most 2 m before
    // it), and the follower jumps once it catches that point (2 m reach, the wobble's half metre more).
    EXPECT_GT(jump.firstJumpZ, 3.5f);
    EXPECT_LT(jump.firstJumpZ, 8.5f);

    const Run jet = Follow(SoldierState::JetJump, true);
    EXPECT_EQ(jet.jumps, 0);
    EXPECT_EQ(jet.jetJumps, 1);
}

}  // namespace
