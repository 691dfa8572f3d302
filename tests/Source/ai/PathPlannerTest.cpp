// The path planner through its requests and slices: immediate answers, the
// search round obstacles under the work budget, blocked goals, cancels,
// priorities and full pools; and the AI path's own operations.
#include "support/ObjectWorldTest.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/TestControllable.h"
#include "base/MemoryPool.h"
#include "support/CapturedLog.h"

namespace {

// A unit that keeps every planner answer (kind 9) as a list of points.
struct PathUnit : UnitController {
    using UnitController::UnitController;
    // Copies the positions out, because the path may be freed once the handler returns without
    // taking a reference. A null path is the planner's "no way" and is stored as found = false,
    // while other kinds go on to the base class.
    int HandleMessage(UnitMessage& m) override {
        if (m.kind != 9) return UnitController::HandleMessage(m);
        std::vector<Vector3> points;
        if (m.path != nullptr)
            for (const AIPathNode* n = m.path->First(); n != nullptr; n = n->next) points.push_back(n->position);
        answers.push_back({m.path != nullptr, points});
        return 1;
    }
    struct Answer {
        bool found;
        std::vector<Vector3> points;
    };
    std::vector<Answer> answers;
};

// A pure translation with the offset in the fourth row, as row vectors need it; the height stays
// 0.
Matrix4 At(float x, float z) {
    Matrix4 m = Matrix4::Identity();
    m.m[3][0] = x;
    m.m[3][2] = z;
    return m;
}

// The sizes are half extents: Box(0, 0, 4, 1.5) covers x -4..4 and z -1.5..1.5. The fourth
// component is the length of the half diagonal.
Obstacle* Box(float x, float z, float halfX, float halfZ, uint32_t tag = 1) {
    const Vector3 size(halfX, 1.0f, halfZ);
    return CreateBarrierObstacle(At(x, z), Vector4(size, D3DXVec3Length(&size)), 0x1F, tag);
}

// Five buildings side by side: x in -20..20, z in -1.5..1.5 (grown by
// r + 0.5, the outer corners lie at x = +-21, z = +-2.5).
void Row() {
    // Centres lie 8 apart and each half width is 4, so neighbours touch and leave no gap to slip
    // through.
    for (int i = 0; i < 5; ++i) Box(-16.0f + 8.0f * float(i), 0.0f, 4.0f, 1.5f, 10 + i);
}

constexpr float kRadius = 0.5f;

// Sets up the AI for each test and hands out units whose answers can be inspected. The tests drive
// the planner themselves by calling its slices, so nothing advances between two statements.
class Planner : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetupAI();
    }
    void ReleaseTestObjects() override {
        // Controllers are taken off their units first, then the units go, and the AI is cleaned up
        // last, while no unit refers to it any more.
        for (auto& c : units_) c->ClearController();
        units_.clear();
        CleanupAI();
    }
    // The returned pointer is for looking at answers; the test never deletes it. It must not be
    // used after ClearController on its unit.
    PathUnit* Unit() {
        auto c = std::make_unique<TestControllable>();
        auto* ai = new (std::nothrow) PathUnit(c.get());
        c->SetController(ai, true);
        units_.push_back(std::move(c));
        return ai;
    }
    // The result tells whether the request was taken, not whether a way exists. That comes later,
    // or within this call, as an entry in the unit's answers.
    static bool Ask(PathUnit* u, const Vector3& from, const Vector3& to, int32_t priority = 0) {
        return RequestPath(u, from, kRadius, to, 0x1, priority, ObstacleExclusion());
    }
    // Slices until the planner is idle (at most `limit`); the number run.
    static int SliceUntilIdle(int limit = 1000) {
        // A result equal to the limit can mean that the planner is still busy, so callers compare
        // against a smaller number or check the answers.
        int n = 0;
        while (!IsPlannerIdle() && n < limit) {
            PlanPathsTimeSliced(1.0f);
            ++n;
        }
        return n;
    }
    std::vector<std::unique_ptr<TestControllable>> units_;
};

TEST_F(Planner, AClearWayIsAnsweredWithinTheRequest) {
    PathUnit* u = Unit();
    CapturedLog log;
    // With no obstacle placed, the direct line is free and the answer is just start and goal.
    ASSERT_TRUE(Ask(u, Vector3(0, 1, 38), Vector3(0, 2, -39.5f)));
    ASSERT_EQ(u->answers.size(), 1u) << "no slice ran";
    ASSERT_EQ(u->answers[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(u->answers[0].points[1].z, -39.5f);
    EXPECT_TRUE(IsPlannerIdle());
    EXPECT_TRUE(log.Contains("path for character -1: 2 points: 0.0 38.0; 0.0 -39.5")) << log.All();
    EXPECT_EQ(AIPath::GetPool().GetInUse(), 0u) << "the unit kept no reference: the path is gone";
}

TEST_F(Planner, SlicesSearchRoundABuildingThroughItsCorners) {
    Row();
    PathUnit* u = Unit();
    // The line x = 2 runs into the middle building, so the direct answer is ruled out. The start
    // is 19 m from the corner line x = 21 but 23 m from x = -21, which makes the positive end the
    // shorter way round.
    const Vector3 from(2.0f, 0.0f, 38.0f), to(2.0f, 0.0f, -39.5f);
    CapturedLog log;
    ASSERT_TRUE(Ask(u, from, to));
    EXPECT_TRUE(u->answers.empty());
    EXPECT_FALSE(IsPlannerIdle());
    int slices = 0;
    while (u->answers.empty() && slices < 100) {
        PlanPathsTimeSliced(1.0f);
        ++slices;
        // Ten full tests, then at most the one expansion that started under the budget.
        if (u->answers.empty()) {
            // An unfinished search must have used up its budget; a smaller count would mean the
            // slice gave up early.
            EXPECT_GE(GetPlannerWorkCount(), 10);
        }
    }
    ASSERT_EQ(u->answers.size(), 1u);
    EXPECT_GT(slices, 1) << "the search took more than one slice";
    const auto& p = u->answers[0].points;
    ASSERT_TRUE(u->answers[0].found);
    // Start, two corners round the end of the row, and goal are the least a way round can have.
    ASSERT_GE(p.size(), 4u);
    EXPECT_FLOAT_EQ(p.front().z, 38.0f);
    EXPECT_FLOAT_EQ(p.back().z, -39.5f);
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        EXPECT_FLOAT_EQ(std::fabs(p[i].z), 2.5f) << "corners of the buildings grown by r + 0.5";
        // Grown half widths are 5 and centres are multiples of 8, so the corners facing away from
        // the middle have |x| of 5, 13 or 21. Less 5 that is 0, 8 or 16, with remainder 0. An
        // inward corner such as 11 would leave 6.
        EXPECT_FLOAT_EQ(std::fmod(std::fabs(p[i].x) - 5.0f, 8.0f), 0.0f) << p[i].x;
    }
    // The last two points before the goal are (21, 2.5) and (21, -2.5), the two corners of the
    // outermost building.
    EXPECT_FLOAT_EQ(p[p.size() - 2].x, 21.0f) << "round the row's near end";
    EXPECT_FLOAT_EQ(p[p.size() - 3].x, 21.0f);
    for (size_t i = 0; i + 1 < p.size(); ++i)
        EXPECT_FALSE(IsSegmentBlocked(p[i], p[i + 1], kRadius, 0x1, ObstacleExclusion(), false)) << i;
    const std::string line = "path for character -1: " + std::to_string(p.size()) + " points: 2.0 38.0; ";
    EXPECT_TRUE(log.Contains(line)) << log.All();
    EXPECT_TRUE(log.Contains("21.0 2.5; 21.0 -2.5; 2.0 -39.5")) << log.All();
    EXPECT_TRUE(IsPlannerIdle());
}

TEST_F(Planner, NoWayAnswersNone) {
    struct Case {
        const char* what;
        Vector3 to;
        int maxSlices;
    } cases[] = {
        {"a goal inside an obstacle: none in the same slice", {0, 0, 0}, 1},
        {"an obstacle wider than the corridor (half width 25)", {0, 0, -20}, 200},
    };
    // The first box holds the first case's goal. The second spans x -200..200 at z -11..-9,
    // between start and goal of the second case, with its ends far beyond the corridor.
    Box(0.0f, 0.0f, 2.0f, 2.0f, 1);
    Box(0.0f, -10.0f, 200.0f, 1.0f, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new unit for each case, so that its answers start empty and the count of 1 belongs to
        // this request.
        PathUnit* u = Unit();
        CapturedLog log;
        ASSERT_TRUE(Ask(u, Vector3(0, 0, 20), c.to));
        EXPECT_LE(SliceUntilIdle(), c.maxSlices);
        ASSERT_EQ(u->answers.size(), 1u);
        EXPECT_FALSE(u->answers[0].found);
        EXPECT_TRUE(log.Contains("path for character -1: none")) << log.All();
    }
}

TEST_F(Planner, ASecondRequestCancelsTheFirstAndPriorityFiveWaits) {
    Row();
    PathUnit* u = Unit();
    ASSERT_TRUE(Ask(u, Vector3(2, 0, 38), Vector3(2, 0, -39)));
    PlanPathsTimeSliced(1.0f);   // the search is running
    ASSERT_TRUE(u->answers.empty());
    ASSERT_TRUE(Ask(u, Vector3(-2, 0, 38), Vector3(-2, 0, -30)));
    // The first request had already left the queue for the running search, so the one counted here
    // is the second.
    EXPECT_EQ(GetQueuedPathRequests(), 1);
    SliceUntilIdle();
    ASSERT_EQ(u->answers.size(), 1u) << "only the second request is answered";
    // The goals differ in z, -39 against -30, which shows whose answer arrived.
    EXPECT_FLOAT_EQ(u->answers[0].points.back().z, -30.0f);

    // Priority 5 stays queued until the unit's priority is brought down.
    ASSERT_TRUE(Ask(u, Vector3(2, 0, 38), Vector3(2, 0, -39), 5));
    // The search would have had plenty of slices to start and finish; the unchanged count shows
    // that it was held back rather than slow.
    for (int i = 0; i < 20; ++i) PlanPathsTimeSliced(1.0f);
    EXPECT_EQ(u->answers.size(), 1u);
    EXPECT_EQ(GetQueuedPathRequests(), 1);
    UpdatePathRequestPriority(u);   // no segment ends ahead: priority 0
    SliceUntilIdle();
    EXPECT_EQ(u->answers.size(), 2u);
    // A unit that is gone while queued is dropped when its turn comes.
    PathUnit* gone = Unit();
    ASSERT_TRUE(Ask(gone, Vector3(2, 0, 38), Vector3(2, 0, -39)));
    // The request is still queued at this point, as no slice has run since Ask. The pointer is not
    // touched again.
    units_.back()->ClearController();
    SliceUntilIdle();
    EXPECT_EQ(GetQueuedPathRequests(), 0);
    EXPECT_TRUE(IsPlannerIdle());
}

TEST_F(Planner, ManySmallBoxesStayWithinTheHeapAndTheVisitedList) {
    // 300 small boxes in a staggered field: the open heap (512) and the
    // visited list (100) fill; the search still ends.
    for (int i = 0; i < 300; ++i) {
        // Fifteen rows of twenty boxes, 4 m apart, with every second row shifted by 2 m so that
        // the gaps do not line up. Grown by r + 0.5 a box has half width 1.8, which leaves 0.4 m
        // between neighbours in a row.
        const float x = float(i % 20) * 4.0f - 38.0f + ((i / 20) % 2) * 2.0f;
        const float z = float(i / 20) * 4.0f - 28.0f;
        Box(x, z, 0.8f, 0.8f, 100 + i);
    }
    PathUnit* u = Unit();
    ASSERT_TRUE(Ask(u, Vector3(0.5f, 0, 40), Vector3(0.5f, 0, -40)));
    EXPECT_LT(SliceUntilIdle(5000), 5000);
    ASSERT_EQ(u->answers.size(), 1u);
    // Either outcome is accepted once the lists are full, but a path that is reported has to be
    // clear on every leg.
    for (size_t i = 0; u->answers[0].found && i + 1 < u->answers[0].points.size(); ++i) {
        EXPECT_FALSE(IsSegmentBlocked(u->answers[0].points[i], u->answers[0].points[i + 1], kRadius, 0x1,
                                      ObstacleExclusion(), false));
    }
    EXPECT_EQ(GetPathNodePool().GetInUse(), 0u) << "every search node went back";
}

TEST_F(Planner, PathsAppendPrependAndRoundTheirCorners) {
    AIPath* a = new AIPath;
    ASSERT_NE(a, nullptr);
    a->AddBack(Vector3(0, 0, 0), 0);
    a->AddBack(Vector3(40, 0, 0), AIPathNode::kSegmentEnd);
    AIPath* b = new AIPath;
    b->AddBack(Vector3(40, 0, 0), 0);   // equal to a's last: skipped
    b->AddBack(Vector3(40, 0, 40), AIPathNode::kLongWait);
    // Copies from b, which stays a separate path and is released on its own below. The kSegmentEnd
    // counted afterwards is the one on a's own node at (40, 0).
    a->AppendPath(*b);
    ASSERT_EQ(a->GetCount(), 3);
    EXPECT_EQ(a->Last()->flags, AIPathNode::kLongWait);
    EXPECT_EQ(a->CountFlagged(AIPathNode::kSegmentEnd), 1);
    AIPath* c = new AIPath;
    c->AddBack(Vector3(1, 0, 0), 0);
    c->AddBack(Vector3(2, 0, 0), 0);
    // a is left as it was and c becomes (40, 40), (40, 0), (0, 0), (1, 0), (2, 0) in x/z.
    c->PrependReversed(*a);
    EXPECT_FLOAT_EQ(c->First()->position.z, 40.0f) << "the other path's last node ends up first";
    c->RemoveBefore(c->Last());
    EXPECT_EQ(c->GetCount(), 1);

    // A right-angle corner at (40, 0): rounded when both halves are clear, left when one is blocked.
    AIPath* straight = new AIPath;
    for (float x : {0.0f, 20.0f, 40.0f}) straight->AddBack(Vector3(x, 0, 0), 0);
    EXPECT_FALSE(straight->RoundCorners(5.0f, kRadius, 0x1)) << "dot 1 is no corner";
    // The corner node gives way to three: the points 5 m before and after it and one between them,
    // so 3 - 1 + 3 = 5 nodes.
    EXPECT_TRUE(a->RoundCorners(5.0f, kRadius, 0x1));
    ASSERT_EQ(a->GetCount(), 5);
    const AIPathNode* n = a->First()->next;
    EXPECT_FLOAT_EQ(n->position.x, 35.0f);
    // The middle point is the mean of the two cut points and the old corner, about (38.33, 1.67).
    EXPECT_NEAR(n->next->position.x, (35.0f + 40.0f + 40.0f) / 3.0f, 1e-4f);
    EXPECT_NEAR(n->next->position.z, 5.0f / 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(n->next->next->position.z, 5.0f);
    AIPath* blocked = new AIPath;
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(40, 0, 0), Vector3(40, 0, 40)}) blocked->AddBack(p, 0);
    // Placed only now, because a has the same corner and had to be rounded while it was free. The
    // box covers x 37.5..38.5 and z 1.5..2.5, which takes in the new middle point.
    Box(38.0f, 2.0f, 0.5f, 0.5f);   // across the half-segment after the corner
    EXPECT_FALSE(blocked->RoundCorners(5.0f, kRadius, 0x1));
    EXPECT_EQ(blocked->GetCount(), 3);
    // Every corner is judged even when the leg after one is short.
    AIPath* zig = new AIPath;
    // The legs are 40, 5, 40 and 55 m long. The first two corners share the 5 m leg and stay; the
    // third is replaced by three nodes, 5 - 1 + 3 = 7.
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(40, 0, 0), Vector3(40, 0, 5), Vector3(80, 0, 5),
                             Vector3(80, 0, 60)})
        zig->AddBack(p, 0);
    EXPECT_TRUE(zig->RoundCorners(5.0f, kRadius, 0x1));
    EXPECT_EQ(zig->GetCount(), 7) << "only the corner at (80, 5) has long legs on both sides";
    // Each path still has the reference it was created with. Once these are given up, the node
    // pool must be empty.
    for (AIPath* p : {a, b, c, straight, blocked, zig}) p->Release();
    EXPECT_EQ(AIPath::GetNodePool().GetInUse(), 0u);
}

}  // namespace
