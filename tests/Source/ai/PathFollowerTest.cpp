// The unit control's movement through the navigator and the path follower:
// a stub unit steps to the move goal the follower hands out each update.
// Node actions, stuck reports, spliced paths, the flyer's exceptions and the
// choice of navigator.
#include "support/ObjectWorldTest.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"

namespace {

class KindObject : public PlainObject {
public:
    KindObject(GameObjectClass* cls, uint32_t kind) : PlainObject(cls, EntityDesc{}), kind_(kind) {}
    bool IsKindOf(uint32_t typeId) const override { return typeId == kind_ || PlainObject::IsKindOf(typeId); }

private:
    uint32_t kind_;
};

// A unit that takes the planner's answers itself and keeps the other messages' kinds and words.
struct Walker : UnitController {
    using UnitController::UnitController;
    int HandleMessage(UnitMessage& m) override {
        if (m.kind == 9) {
            GetControl().SetPath(m.path);
            return 1;
        }
        kinds.push_back(m.kind);
        answers.push_back(m.answer);
        return 0;
    }
    int Count(int kind, int answer = -1) const {
        int n = 0;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind && (answer < 0 || answers[i] == answer)) ++n;
        return n;
    }
    std::vector<int> kinds, answers;
};

Vector3 Position(GameObject* o) { return o->GetMatrix().Row(3); }

void Place(GameObject* o, const Vector3& p) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = p;
    o->SetMatrix(m);
}

class Follow : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetupAI();
        SetMissionTimeForTests(100.0f);
    }
    void ReleaseTestObjects() override {
        for (auto& c : units_) c->ClearController();
        units_.clear();
        objects_.clear();
        CleanupAI();
    }
    Walker* Add(const char* kind = "EntitySoldier", const Vector3& at = Vector3(0, 0, 0)) {
        objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName(kind)));
        Place(objects_.back().get(), at);
        auto c = std::make_unique<TestControllable>();
        c->entity = objects_.back().get();
        auto* ai = new (std::nothrow) Walker(c.get());
        c->SetController(ai, true);
        units_.push_back(std::move(c));
        return ai;
    }
    // One full update of `dt`; the stub unit then steps up to `speed` x dt
    // towards its move goal (0: it stands still).
    void Step(Walker* w, float dt, float speed) {
        SetMissionTimeForTests(GetMissionTime() + dt);
        AIUnitControl& c = w->GetControl();
        c.Update(dt);
        GameObject* o = w->GetControlledObject();
        if (!c.HasMoveGoal() || speed <= 0.0f) return;
        Vector3 d = c.GetMoveGoal() - Position(o);
        d.y = 0.0f;
        const float l = std::sqrt(D3DXVec3LengthSq(&d));
        if (l > 0.0f) Place(o, Position(o) + d * (std::min(l, speed * dt) / l));
    }
    static AIPath* Path(std::initializer_list<std::pair<Vector3, uint16_t>> nodes) {
        AIPath* p = new AIPath;
        for (const auto& n : nodes) p->AddBack(n.first, n.second);
        return p;
    }
    std::vector<std::unique_ptr<KindObject>> objects_;
    std::vector<std::unique_ptr<TestControllable>> units_;
};

TEST_F(Follow, AStubSoldierWalksThreeNodesAndTheNavigatorFinishes) {
    Walker* w = Add();
    AIPath* p = Path({{Vector3(10, 0, 0), 0}, {Vector3(10, 0, 10), 0}, {Vector3(0, 0, 10), 0}});
    w->GetControl().FollowPath(p);
    p->Release();
    ASSERT_TRUE(w->GetControl().IsNavigating());
    EXPECT_EQ(w->GetControl().CountSegmentEnds(), 1) << "the last node is the segment end";
    int steps = 0;
    while (w->GetControl().IsNavigating() && steps < 400) {
        Step(w, 0.1f, 6.0f);
        ++steps;
    }
    EXPECT_LT(steps, 400);
    EXPECT_EQ(w->Count(11), 1) << "the normal finish is told";
    const Vector3 at = Position(w->GetControlledObject());
    EXPECT_LT(std::hypot(at.x - 0.0f, at.z - 10.0f), 0.5f) << "within the last node's arrival radius";
    EXPECT_EQ(w->Count(7), 0) << "a walking unit is not stuck";
    Step(w, 0.1f, 6.0f);
    EXPECT_TRUE(w->GetControl().IsHolding()) << "a finished navigator holds the unit";
}

TEST_F(Follow, NodeActionsHoldTheUnitForTheirTime) {
    struct Case {
        const char* what;
        uint16_t flags;
        float wait;
        int32_t lean;
    } cases[] = {
        {"long wait", AIPathNode::kLongWait, 9.0f, AIUnitControl::kLeanNone},
        {"lean one way", AIPathNode::kLeanOneWay, 2.0f, AIUnitControl::kLeanTiltOneWay},
        {"both lean bits: a wait without a lean", AIPathNode::kLeanOneWay | AIPathNode::kLeanOtherWay, 2.0f,
         AIUnitControl::kLeanNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* w = Add();
        AIPath* p = Path({{Vector3(0, 0, 0), c.flags}, {Vector3(0, 0, 20), 0}});
        w->GetControl().FollowPath(p);
        p->Release();
        Step(w, 0.1f, 0.0f);   // at the first node: the action starts
        EXPECT_EQ(w->GetControl().GetLeanMode(), c.lean);
        const float start = GetMissionTime();
        while (GetMissionTime() - start < c.wait - 0.15f) {
            Step(w, 0.1f, 5.0f);
            ASSERT_LT(Position(w->GetControlledObject()).z, 0.01f) << "held at " << GetMissionTime() - start;
        }
        for (int i = 0; i < 5; ++i) Step(w, 0.1f, 5.0f);
        EXPECT_GT(Position(w->GetControlledObject()).z, 0.5f) << "walking again after the wait";
        units_.back()->ClearController();
    }
}

TEST_F(Follow, StuckReportsAndAFlyerRunsNoCheck) {
    struct Case {
        const char* what;
        const char* kind;
        bool pace;   // moves 6 m sideways each update, never nearer
        float seconds;
        int level;
    } cases[] = {
        {"standing still past 3 s: level 2", "EntitySoldier", false, 3.3f, 2},
        {"pacing without progress past 5 s: level 1", "EntitySoldier", true, 5.3f, 1},
        {"a flyer standing still: no check", "EntityFlyer", false, 8.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* w = Add(c.kind);
        AIPath* p = Path({{Vector3(0, 0, 0), 0}, {Vector3(0, 0, 40), 0}});
        w->GetControl().FollowPath(p);
        p->Release();
        GameObject* o = w->GetControlledObject();
        float t = 0.0f;
        bool left = false;
        while (t < c.seconds) {
            if (c.pace) Place(o, Vector3(left ? -3.0f : 3.0f, 0, 1.0f));
            left = !left;
            Step(w, 0.1f, 0.0f);
            t += 0.1f;
        }
        if (c.level == 0) {
            EXPECT_EQ(w->Count(7), 0);
        } else {
            EXPECT_GT(w->Count(7, c.level), 0);
            EXPECT_EQ(w->Count(7, 3 - c.level), 0);
        }
        units_.back()->ClearController();
    }
}

TEST_F(Follow, SplicedPathsLoseTheirOldestNodesNeverTheCurrent) {
    Walker* w = Add();
    AIPath* p = new AIPath;
    for (int i = 0; i < 30; ++i) p->AddBack(Vector3(0, 0, 10.0f * float(i + 1)), 0);
    w->GetControl().FollowPath(p);
    p->Release();
    PathFollower* f = w->GetControl().GetPathFollower();
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 200 && f->GetTarget().z < 30.0f; ++i) Step(w, 0.1f, 6.0f);
    ASSERT_FLOAT_EQ(f->GetTarget().z, 30.0f);
    ASSERT_EQ(f->GetPath()->GetCount(), 29) << "passed nodes go, the one before the current stays";
    AIPath* more = new AIPath;
    for (int i = 0; i < 8; ++i) more->AddBack(Vector3(5.0f, 0, 400.0f + 10.0f * float(i)), 0);
    f->AppendPath(more);
    more->Release();
    EXPECT_EQ(f->GetPath()->GetCount(), 36) << "the oldest node went; the current one stops the removal";
    EXPECT_EQ(f->GetPath()->First(), f->GetCurrentNode());
    EXPECT_FLOAT_EQ(f->GetTarget().z, 30.0f);
    EXPECT_EQ(f->GetPath()->CountFlagged(AIPathNode::kSegmentEnd), 2) << "each spliced path ends in a segment end";
    EXPECT_EQ(w->GetControl().CountSegmentEnds(), 2);
}

TEST_F(Follow, MoveToPlansDirectlyRoundObstaclesAndAFlyerNeverUsesTheGraph) {
    struct Case {
        const char* what;
        const char* kind;
        Vector3 goal;
    } cases[] = {
        {"49 m away: a path follower", "EntitySoldier", {49, 0, 0}},
        {"a flyer 80 m away: a path follower", "EntityFlyer", {80, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* w = Add(c.kind);
        w->GetControl().MoveTo(c.goal);
        Navigator* n = w->GetControl().GetNavigator();
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->IsKindOf(NavigatorPathFollower::kTypeId));
        EXPECT_TRUE(w->GetControl().HasPathFollower()) << "a clear way is answered at once";
        EXPECT_FLOAT_EQ(w->GetControl().GetMoveTarget().x, c.goal.x);
        units_.back()->ClearController();
    }
    // Round a wall: the planner's path goes to the follower, which walks it to the goal.
    const Vector3 size(10.0f, 1.0f, 1.0f);
    Matrix4 m = Matrix4::Identity();
    m.m[3][2] = 10.0f;
    ASSERT_NE(CreateBarrierObstacle(m, Vector4(size, D3DXVec3Length(&size)), 0x1F, 1), nullptr);
    Walker* w = Add();
    w->GetControl().MoveTo(Vector3(0, 0, 20));
    EXPECT_FALSE(w->GetControl().HasPathFollower()) << "waiting for the planner";
    for (int i = 0; i < 600 && w->GetControl().IsNavigating(); ++i) {
        PlanPathsTimeSliced(1.0f);
        Step(w, 0.1f, 6.0f);
        const Vector3 at = Position(w->GetControlledObject());
        ASSERT_FALSE(std::fabs(at.x) < 10.0f && std::fabs(at.z - 10.0f) < 1.0f) << "walked into the wall";
    }
    EXPECT_LT(std::hypot(Position(w->GetControlledObject()).x, Position(w->GetControlledObject()).z - 20.0f), 0.6f);
    // A goal inside the wall moves out of it first.
    w->GetControl().MoveTo(Vector3(0, 0, 10.2f));
    EXPECT_GT(w->GetControl().GetMoveTarget().z, 11.0f);
}

TEST_F(Follow, LeansTiltOnceAndLookBackWithoutAJump) {
    Walker* w = Add();
    AIUnitControl& c = w->GetControl();
    c.Lean(0.2f, 1.0f, true, 0.2f);
    c.Lean(0.2f, 1.0f, false, 0.2f);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanTiltOneWay) << "a running tilt ignores another";
    c.UpdateLean(2.0f);
    c.UpdateLean(2.0f);
    c.UpdateLean(2.0f);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanNone);
    w->SetAILevel(3);
    GameObject* o = w->GetControlledObject();
    c.LeanTowards(0.4f, 1.0f, o, 0.4f);
    c.UpdateLean(0.5f);   // into the hold
    c.UpdateLean(1.1f);   // into the ease-out
    c.UpdateLean(0.1f);
    ASSERT_EQ(c.GetLeanPhase(), 2);
    const float before = c.GetLeanWeight();
    c.LeanTowards(0.4f, 1.0f, o, 0.4f);
    EXPECT_EQ(c.GetLeanPhase(), 0) << "back into the ease-in";
    EXPECT_NEAR(c.GetLeanWeight(), before, 1e-5f) << "from the matching point";
    c.UpdateLean(1.0f);
    c.UpdateLean(1.1f);
    c.LeanTowards(0.4f, 1.0f, o, 0.0f);   // an ease-out of no length
    c.UpdateLean(0.01f);
    c.LeanTowards(0.4f, 1.0f, o, 0.0f);
    EXPECT_TRUE(std::isfinite(c.GetLeanTimeLeft()));
    w->SetAILevel(2);
    c.UpdateLean(5.0f);
    c.UpdateLean(5.0f);
    c.UpdateLean(5.0f);
    c.LeanTowards(0.4f, 1.0f, o, 0.4f);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanNone) << "no look-lean at AI level 2";
}

}  // namespace
