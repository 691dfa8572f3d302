// Patrol paths through the level reader: the patrol kind makes an
// AI::PatrolPath whose nodes carry wait ranges from their WaitMin and
// WaitMax keys (hostile counts and keys held to the real nodes), claims
// that last 8 s, the curve-type-3 spline, the ten paths near a point, and a
// full AIPath pool.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/MemoryLevel.h"
#include "support/ObjectWorldTest.h"
#include "Source/ai/AIPath.h"
#include "Source/ai/AiFactories.h"
#include "Source/core/MissionSession.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

// Builds small levels in memory, has the level reader turn them into patrol paths, and checks what
// those paths answer. WritePatrol emits the chunks for one path, the fixture's Read wraps and
// loads them, and Patrol finds the result again by the hash of its name. Paths, factories and the
// mission time live outside the fixture, so each test sets the time at its start and empties the
// lists at its end.
constexpr uint32_t kNodeCount = 0x514E905Au;
constexpr uint32_t kNode = 0xB1C14E0Du;
constexpr uint32_t kProperties = 0x11DE6CDCu;
constexpr uint32_t kMode = 0x8134A814u;

// The keys stay a list rather than a map because their order matters: a WaitMin read after a
// WaitMax can still push the upper end up.
struct Node {
    float x, z;
    std::vector<std::pair<const char*, float>> keys;   // node properties in order
};

// The count is passed apart from the nodes, so that a test can announce more or fewer nodes than
// it writes, or NAN. Without a curve no curve property is written.
void WritePatrol(ChunkWriter& w, const char* name, float count, const std::vector<Node>& nodes,
                 const char* curve = nullptr) {
    const std::string text = std::string("patrolpath ") + name;
    w.Property(RedPath::kPathRecord, {text.c_str()});
    w.Begin("SCOP");
    if (curve != nullptr) w.Property(kMode, {curve});
    w.Property(kNodeCount, {count});
    w.Begin("SCOP");
    for (const Node& n : nodes) {
        w.Property(kNode, {});
        w.Begin("SCOP");
        // The file's z runs the other way: a node given at z = 20 is written as -20 and read back
        // as 20.
        w.Property("Position", {n.x, 0.0f, -n.z});
        w.Property("Rotation", {1.0f, 0.0f, 0.0f, 0.0f});
        if (!n.keys.empty()) {
            w.Property(kProperties, {});
            w.Begin("SCOP");
            for (const auto& k : n.keys) w.Property(k.first, {k.second});
            w.End();
        }
        w.End();
    }
    w.End();
    w.End();
}

// Starts every test at mission time 100 and clears the global path state afterwards.
class PatrolPaths : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetMissionTimeForTests(100.0f);
    }
    void ReleaseTestObjects() override {
        // Paths are deleted before the objects that may have claimed them. The count of 0 then
        // shows that deleted patrol paths also leave the patrol list.
        DeleteLevelPaths();
        ClearPathList();
        ClearGamePathFactories();
        EXPECT_EQ(AI::GetPatrolPathCount(), 0);
        objects_.clear();
    }
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool Read(const std::function<void(ChunkWriter&)>& body) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("path");
        body(w);
        w.End();
        w.End();
        // Held in a member, so the buffer outlives this call and stays valid until the next Read.
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // The type hash is compared before the downcast, so a path of another kind gives null, just
    // like an unknown name.
    static AI::PatrolPath* Patrol(const char* name) {
        RedPath* p = FindPath(HashName(name));
        return p != nullptr && static_cast<GamePath*>(p)->GetTypeHash() == AI::PatrolPath::kPathType
                   ? static_cast<AI::PatrolPath*>(p)
                   : nullptr;
    }
    // Constructed with the fixture and so already there when a test body reads its level.
    AI::PatrolPathFactory factory_;
    std::vector<uint8_t> bytes_;
};

TEST_F(PatrolPaths, NodeRangesComeFromTheNodeKeysWithinTheRealNodes) {
    ASSERT_TRUE(Read([](ChunkWriter& w) {
        WritePatrol(w, "ranged", 3,
                    {{0, 0, {{"WaitMax", 5.0f}, {"WaitMin", 7.0f}}},   // high 5 then low 7: (7, 7)
                     {0, 10, {{"WaitMin", 2.0f}, {"WaitMax", 4.0f}}},
                     {0, 20, {{"WaitMax", NAN}}}});                     // not finite: left
        WritePatrol(w, "plain", 2, {{5, 0, {}}, {5, 9, {}}});
        // Announces a billion nodes but writes two. The count is cut to 4096, and the range of the
        // real second node must still come through.
        WritePatrol(w, "hostile", 1e9f, {{1, 0, {{"WaitMax", 3.0f}}}, {1, 5, {{"WaitMax", 9.0f}}}});
        WritePatrol(w, "nan", NAN, {{2, 0, {{"WaitMax", 3.0f}}}});
        // 1.9 is cut down to one node, so the second block lies beyond the count and its WaitMax
        // must not be stored.
        WritePatrol(w, "few", 1.9f, {{3, 0, {}}, {3, 5, {{"WaitMax", 6.0f}}}});   // the second node's key: ignored
    }));
    AI::PatrolPath* ranged = Patrol("ranged");
    ASSERT_NE(ranged, nullptr);
    ASSERT_TRUE(ranged->HasRanges());
    // Node 2 keeps zeros because its NAN was refused. Indices 3 and -1 lie outside the path and
    // give a zero range too, so callers need no bounds check of their own.
    const struct {
        int32_t node;
        float low, high;
    } cases[] = {{0, 7, 7}, {1, 2, 4}, {2, 0, 0}, {3, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ranged->GetNodeRange(c.node).low, c.low) << c.node;
        EXPECT_EQ(ranged->GetNodeRange(c.node).high, c.high) << c.node;
    }
    Vector3 p;
    EXPECT_TRUE(ranged->GetNodePosition(2, &p));
    EXPECT_EQ(p, Vector3(0, 0, 20));
    EXPECT_FALSE(ranged->GetNodePosition(3, &p));
    EXPECT_TRUE(Patrol("plain")->HasRanges()) << "a node count gives zeroed ranges";
    AI::PatrolPath* hostile = Patrol("hostile");
    ASSERT_NE(hostile, nullptr);
    EXPECT_EQ(hostile->GetNodeCount(), 4096u) << "held to the reader's limit";
    EXPECT_EQ(hostile->GetNodeRange(1).high, 9.0f);
    EXPECT_FALSE(Patrol("nan")->HasRanges()) << "a count that is not finite gives no nodes, no ranges";
    AI::PatrolPath* few = Patrol("few");
    EXPECT_EQ(few->GetNodeCount(), 1u);
    EXPECT_EQ(few->GetNodeRange(1).high, 0.0f);
    // All five are listed, even the one whose count gave it no nodes.
    EXPECT_EQ(AI::GetPatrolPathCount(), 5);
}

TEST_F(PatrolPaths, ASplineOfTwoNodesGivesNinePointsAndAStraightPathItsNodes) {
    ASSERT_TRUE(Read([](ChunkWriter& w) {
        // Two nodes 16 m apart on one line, so the expected curve is the line itself and its
        // middle must fall at z = 8.
        WritePatrol(w, "curved", 2, {{0, 0, {}}, {0, 16, {}}}, "catmull-rom");
        WritePatrol(w, "straight", 3, {{0, 0, {}}, {4, 0, {}}, {4, 4, {}}});
    }));
    AI::PatrolPath* curved = Patrol("curved");
    ASSERT_NE(curved, nullptr);
    EXPECT_EQ(curved->GetMode(), AI::PatrolPath::kSplineCurve);
    AIPath* path = curved->BuildAIPath();
    ASSERT_NE(path, nullptr);
    std::vector<Vector3> points;
    for (AIPathNode* n = path->First(); n != nullptr; n = n->next) {
        points.push_back(n->position);
        EXPECT_EQ(n->flags, 0u);
    }
    ASSERT_EQ(points.size(), 9u);
    // A straight line: the spline keeps to it, onward from node to node, its middle halfway.
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, 0.0f, 1e-4f);
        // Only the direction is checked, not even spacing.
        if (i > 0) EXPECT_GT(points[i].z, points[i - 1].z) << i;
    }
    EXPECT_EQ(points.front(), Vector3(0, 0, 0));
    EXPECT_NEAR(points[4].z, 8.0f, 1e-4f);
    EXPECT_EQ(points.back(), Vector3(0, 0, 16));
    // The caller owns a reference to the built path and has to give it back.
    path->Release();
    AIPath* straight = Patrol("straight")->BuildAIPath();
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->GetCount(), 3);
    straight->Release();

    // An exhausted "AIPath" pool gives no path.
    MemoryPool& pool = AIPath::GetPool();
    std::vector<AIPath*> held;
    // When the pool is full, new yields null instead of throwing, and that ends the loop. The
    // paths are kept so that they can all be released below, since the pool is shared with later
    // tests.
    for (AIPath* p = new AIPath; p != nullptr; p = new AIPath) held.push_back(p);
    EXPECT_EQ(curved->BuildAIPath(), nullptr);
    for (AIPath* p : held) p->Release();
    EXPECT_GT(pool.GetElementSize(), 0u);
}

TEST_F(PatrolPaths, AClaimLasts8sAndOnlyTenPathsNearAPointAreGiven) {
    ASSERT_TRUE(Read([](ChunkWriter& w) {
        // The twelve paths sit at x = 0..11, all within the 50 m asked for, so it is the limit of
        // ten and not the distance that leaves out p10 and p11.
        for (int i = 0; i < 12; ++i) {
            const std::string name = "p" + std::to_string(i);
            WritePatrol(w, name.c_str(), 1, {{static_cast<float>(i), 0, {}}});
        }
        WritePatrol(w, "far", 1, {{200, 0, {}}});
    }));
    AI::PatrolPath* near[AI::kNearPatrolPaths + 2];
    ASSERT_EQ(AI::FindPatrolPathsNear(Vector3(0, 0, 0), 50.0f, near), 10);
    EXPECT_EQ(near[0], Patrol("p0")) << "list order";
    EXPECT_EQ(near[9], Patrol("p9"));
    // A radius of 1 m round the far path finds it alone, although it was the last one read.
    EXPECT_EQ(AI::FindPatrolPathsNear(Vector3(200, 0, 0), 1.0f, near), 1);


    // A claim counts 8 s after it was made and is gone 8.01 s after.
    objects_.push_back(Make(1));
    objects_.push_back(Make(1));
    AI::PatrolPath* p = Patrol("p0");
    EXPECT_EQ(p->GetClaimer(), nullptr);
    p->Claim(objects_[0].get());
    // The claim is made at time 100. At 108.0 it still counts and at 108.01 it does not, so the
    // limit itself belongs to the claim.
    const struct {
        float after;
        bool held;
    } cases[] = {{0.0f, true}, {7.99f, true}, {8.0f, true}, {8.01f, false}};
    for (const auto& c : cases) {
        SetMissionTimeForTests(100.0f + c.after);
        EXPECT_EQ(p->GetClaimer() != nullptr, c.held) << c.after;
    }
    // By now the first claim has long run out, and the second object can take the path.
    SetMissionTimeForTests(200.0f);
    p->Claim(objects_[1].get());
    // The time has not moved since the claim, so the null that follows can come only from the
    // object's end, not from the 8 s.
    objects_[1].reset();
    EXPECT_EQ(p->GetClaimer(), nullptr) << "the claimer is gone";
}

}  // namespace
