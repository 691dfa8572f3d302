// Entity paths, branches and formations of a level built by the level
// builder: the lead-in and lead-out nodes, a one-node path, the path and node
// properties with their limits, users and classes, a linked object, the node
// targets, scores and frames, "EnableFlyerPath", a formation's offsets in its
// leader's frame and the level end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RegionRulesFixture.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/world/EntityFormation.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "Source/world/WorldFactories.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/Geometry.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"

namespace {

using namespace region_rules_test;

// Loads small levels of region and path text and checks the entity paths, branches and formations
// that come out of them. The three factories made in SetUp must exist before a test calls Load, as
// they turn the level's records into objects. The objects go into lists shared by the whole
// program, where the tests find them by name hash, so ReleaseTestObjects has to empty those lists
// after each test. The last test writes its chunks by hand to get a turned node into the level.
class EntityPaths : public RegionRulesTest {
protected:
    void SetUp() override {
        RegionRulesTest::SetUp();
        paths = std::make_unique<EntityPathFactory>();
        formations = std::make_unique<EntityFormationFactory>();
        branches = std::make_unique<EntityPath::BranchRegionFactory>();
        RegisterMissionScriptApi();
    }
    // The objects go before the factories that made them, and the factories go in the reverse
    // order of their making.
    void ReleaseTestObjects() override {
        DeleteAllEntityPaths();
        DeleteAllFormations();
        DeleteAllBranches();
        DeleteLevelPaths();
        ClearGamePathFactories();
        RegionRulesTest::ReleaseTestObjects();
        branches.reset();
        formations.reset();
        paths.reset();
    }
    // Walks the list of entity paths, because FindPath does not know them. A path answers to the
    // name set among its properties, as tst_route does, or else to its whole text, as "entitypath
    // tst_single" does. Null means no such path.
    static EntityPath* Path(const char* name) {
        for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next())
            if (it.Get()->GetNameHash() == HashName(name)) return it.Get();
        return nullptr;
    }

    std::unique_ptr<EntityPathFactory> paths;
    std::unique_ptr<EntityFormationFactory> formations;
    std::unique_ptr<EntityPath::BranchRegionFactory> branches;
};

constexpr const char* kRoute =
    "region \"entitypathbranch fork1\" sphere 40 10 0  6 0 0\n"
    "region \"entitypathbranch nofork\" box 40 10 0  6 6 6\n"
    "region entitypathbranch_solo sphere 40 10 0  6 0 0\n"
    "path \"entitypath tst_route_text\"\n"
    "        0x8D39BDE6 = tst_route\n"
    "        0x5CAC8EFE = \"tst_flyer 1\"\n"
    "        0x5DAC9091 = tst_bomber\n"
    "        0x95EA8376 = 2.7\n"
    "        0x858647B2 = 4\n"
    "        0xDF6DC76A = -5\n"
    "        0x3CBCEB39 = 1\n"
    "        0xF22B0522 = 0\n"
    "        0x60940EA9 = 3\n"
    "node 0 10 0\n"
    "        0x97D3961F = 7.9\n"
    "        0x72824274 = 60\n"
    "        0xFADC0CD2 = 3\n"
    "node 10 10 0\n"
    "        0x7554BDFD = \" fork1\"\n"
    "        0x8386448C = 2\n"
    "node 10 10 20\n"
    "        0x7554BDFD = \" no_fork\"\n"
    "        0x3A390312 = 1\n"
    "path \"entitypath tst_single\"\n"
    "node 5 5 5\n";

TEST_F(EntityPaths, TheEndsGainLeadNodesAndTheSettingsAreRead) {
    CapturedLog log;
    Load(kRoute);
    EXPECT_EQ(GetBranchCount(), 1) << "only a sphere with a blank in its name";
    EXPECT_EQ(FindPath(HashName("tst_route")), nullptr) << "entity paths keep to their own list";
    EntityPath* p = Path("tst_route");
    ASSERT_NE(p, nullptr);
    // Three written nodes and two lead nodes make five, so a written node's index is one higher
    // here than in the text.
    ASSERT_EQ(p->GetNodeCount(), 5u);
    // A lead node continues its end segment by a fifth of that segment's length. The first segment
    // is 10 long, which puts the lead-in at x = -2; the last is 20 long, which puts the lead-out
    // at z = 24.
    const Vector3 expected[] = {{-2, 10, 0}, {0, 10, 0}, {10, 10, 0}, {10, 10, 20}, {10, 10, 24}};
    for (uint32_t i = 0; i < 5; ++i) {
        const Vector3 at = p->GetNodePosition(i);
        EXPECT_NEAR(at.x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(at.z, expected[i].z, 1e-4f) << i;
    }
    EXPECT_EQ(p->GetNodePositionChecked(5), nullptr);
    // Records follow their nodes; the lead-out copies the last.
    EXPECT_EQ(p->GetNodeExtra(0)->count, 7) << "the lead-in keeps the first node's record";
    // This node's text gives no count and 5 appears nowhere in the text, so 5 is what an unset
    // count reads as.
    EXPECT_EQ(p->GetNodeExtra(2)->count, 5);
    EXPECT_EQ(p->GetNodeExtra(1)->count, 7);
    // The cone is kept as a cosine: 60 degrees give 0.5.
    EXPECT_NEAR(p->GetNodeExtra(1)->cone, 0.5f, 1e-5f);
    // The flags record which settings the node's text gave, so a given value can be told from a
    // default.
    EXPECT_EQ(p->GetNodeExtra(1)->setFlags, EntityPathNode::kSetCount | EntityPathNode::kSetCone |
                                                EntityPathNode::kSetTarget);
    // The radius is kept squared, 3 as 9, ready to be compared with squared distances.
    EXPECT_FLOAT_EQ(GetNodeRadiusSq(*p->GetNodeExtra(1)), 9.0f);
    ASSERT_NE(GetNodeBranch(*p->GetNodeExtra(2)), nullptr);
    // The blank in front of fork1 is part of the hashed name, in the region and in the node alike.
    EXPECT_EQ(GetNodeBranch(*p->GetNodeExtra(2)), FindBranch(HashName(" fork1")));
    EXPECT_FLOAT_EQ(GetNodeBranch(*p->GetNodeExtra(2))->radius, 6.0f);
    EXPECT_EQ(p->GetNodeExtra(3)->kind, EntityPathNode::kRadius) << "a branch not in the level leaves the target";
    EXPECT_EQ(p->GetNodeExtra(3)->radiusSq, FLT_MAX);
    EXPECT_EQ(p->GetNodeExtra(4)->switchOn, 1);
    EXPECT_TRUE(log.Contains("names branch ' no_fork', not in the level")) << log.All();
    // Path settings.
    EXPECT_EQ(p->GetMaxUsers(), 2u);
    EXPECT_EQ(p->GetSpread(), Vector3(4, 0, 0));
    // The side keeps no more than the sign of its number.
    EXPECT_EQ(p->GetSide(), -1);
    EXPECT_EQ(p->GetFurtherCount(), 3);
    EXPECT_EQ(p->GetFlags(), EntityPath::kFlag0 | EntityPath::kEnabled);
    ASSERT_EQ(p->GetClassCount(), 2);
    // The number after a class name is its limit, so "tst_flyer 1" admits one; tst_bomber has no
    // number and is unlimited.
    EXPECT_EQ(p->GetClassEntry(0).maximum, 1u);
    EXPECT_EQ(p->GetClassEntry(1).maximum, EntityPath::kUnlimited);

    // A one-node path stands on its node three times.
    EntityPath* single = Path("entitypath tst_single");
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(single->GetNodeCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(single->GetNodePosition(i), Vector3(5, 5, 5)) << i;
    // The nodes coincide, so there is no direction to normalise; the result must be zero and not a
    // division by a zero length.
    EXPECT_EQ(single->GetDirectionToNode(0, 1), Vector3(0, 0, 0));
}

TEST_F(EntityPaths, UsersAndClassesAreCountedAndAReleaseWithoutAcquireCountsNothing) {
    Load(kRoute);
    EntityPath* p = Path("tst_route");
    ASSERT_NE(p, nullptr);
    const uint32_t flyer = HashName("tst_flyer"), bomber = HashName("tst_bomber"), other = HashName("tst_other");
    EXPECT_TRUE(p->CanUse(flyer, true));
    EXPECT_FALSE(p->CanUse(other, false)) << "a class without an entry";
    // A class hash of 0 gets through although the path lists its classes.
    EXPECT_TRUE(p->CanUse(0, false));
    EXPECT_TRUE(AnyEntityPathAccepts(other)) << "tst_single takes every class";
    // No follower object exists here: the addresses of these ints merely tell the list entries
    // apart and must not be used as followers.
    int followers[3];   // stand for the followers
    auto who = [&](int i) { return reinterpret_cast<EntityPathFollower*>(&followers[i]); };
    // The list nodes live on the stack, so the path has to let go of them before the test returns.
    KtlList<EntityPathFollower>::Node a{who(0)}, b{who(1)}, c{who(2)};
    EXPECT_TRUE(p->Acquire(flyer, 3, &a));
    EXPECT_FALSE(p->Acquire(flyer, 1, &b)) << "tst_flyer's one place is taken";
    EXPECT_FALSE(p->CanUse(flyer, true));
    EXPECT_FALSE(p->Acquire(other, 1, &b));
    EXPECT_EQ(p->GetUsers(), 1u);
    // Node b was passed to two refused calls before this one, so a refusal must leave the node
    // unlinked.
    EXPECT_TRUE(p->Acquire(bomber, 2, &b));
    // tst_bomber has no limit of its own; what refuses this call is the limit of the whole path.
    EXPECT_FALSE(p->Acquire(bomber, 1, &c)) << "a third user past the maximum of 2";
    EXPECT_EQ(p->GetUsers(), 2u);
    EXPECT_EQ(p->GetFollowers().Count(), 2u);
    EXPECT_EQ(p->GetBusy(), 2);
    p->Release(flyer, &a);
    p->Release(bomber, &b);
    EXPECT_EQ(p->GetUsers(), 0u);
    EXPECT_EQ(p->GetBusy(), 0);
    EXPECT_EQ(p->GetFollowers().Count(), 0u);
    // Nobody holds a place now. Counting down from zero would wrap an unsigned count to a huge
    // number, and the path would look full to the next Acquire.
    p->Release(flyer, nullptr);
    EXPECT_EQ(p->GetUsers(), 0u);
    EXPECT_EQ(p->GetClassEntry(0).inUse, 0u);
    EXPECT_TRUE(p->Acquire(flyer, 1, nullptr)) << "the counts did not wrap";
    p->Release(flyer, nullptr);

    // "EnableFlyerPath" switches the path; a linked object decides by its flag bit 3.
    ASSERT_EQ(Run("EnableFlyerPath('tst_route', 0)"), "");
    EXPECT_FALSE(p->IsEnabled());
    EXPECT_FALSE(p->IsUsable());
    ASSERT_EQ(Run("EnableFlyerPath('tst_route', 1)"), "");
    EXPECT_TRUE(p->IsUsable());
}

TEST_F(EntityPaths, TargetsSpreadRoundTheNodeAndScoresFollowTheWay) {
    Load(kRoute);
    EntityPath* p = Path("tst_route");
    ASSERT_NE(p, nullptr);
    // Node 2 (10, 10, 0) spreads 2 along its way to node 3 (+z) and the path 4 along x.
    for (int k = 0; k < 50; ++k) {
        Vector3 t;
        p->GetNodeTarget(2, 1, &t);
        // The bounds are half of each spread: 4 across allows 2 to either side in x, and 2 along
        // allows 1 in z. The target may differ from call to call, hence the fifty tries.
        EXPECT_LE(std::fabs(t.x - 10.0f), 2.0f + 1e-4f);
        EXPECT_FLOAT_EQ(t.y, 10.0f);
        EXPECT_LE(std::fabs(t.z), 1.0f + 1e-4f);
    }
    Matrix4 frame, level;
    // The direction climbs at 45 degrees. The first matrix keeps the climb, with row 1 square to
    // row 0; the second drops it and keeps the heading, so its row 2 is +x and its row 1 points
    // straight up.
    BuildFrameFromDirection(Normalized(Vector3(1, 1, 0)), &frame, &level);
    EXPECT_NEAR(frame.Row(0).z, -1.0f, 1e-5f) << "x turned by the heading of +x";
    EXPECT_NEAR(Dot(frame.Row(1), frame.Row(0)), 0.0f, 1e-5f);
    EXPECT_NEAR(level.Row(2).x, 1.0f, 1e-5f);
    EXPECT_EQ(level.Row(1), Vector3(0, 1, 0));
    EXPECT_NEAR(level.Row(0).z, -1.0f, 1e-5f);

    // Passed by pointer, since null means that no heading counts. Node 2 is at x = 10: from x = 0
    // the squared distance is 100 and 100 / 100 scores 1, from x = -20 it is 900. With a heading,
    // a way on that lies across roughly halves the score, and a node behind scores 0.
    const Vector3 ahead(1, 0, 0);
    struct Case {
        Vector3 point;
        const Vector3* heading;
        float score;
    } cases[] = {
        {Vector3(0, 10, 0), nullptr, 1.0f},                   // at node 2's reach
        {Vector3(-20, 10, 0), nullptr, 100.0f / 900.0f},      // reach over the squared distance
        {Vector3(0, 10, 0), &ahead, 0.5001f * 1.0001f},       // heading along, way to node 3 across
        {Vector3(20, 10, 0), &ahead, 0.0f},                   // heading away
    };
    for (const Case& c : cases)
        EXPECT_NEAR(p->ScoreNode(100.0f, c.point, c.heading, -0.5f, 2, 1, nullptr, -1.0f), c.score, 1e-4f)
            << c.point.x;
}

TEST_F(EntityPaths, AFormationHoldsItsSlotsInTheLeadersFrame) {
    Load("path \"entityformation tst_vee\"\n"
         "        0xC1E3FA81 = 0\n"
         "node 0 0 0\n"
         "        0x8129238E = tst_wing\n"
         "node 10 0 0\n"
         "        0x20FD0E45 = 1\n"
         "node 10 0 -5\n");
    const EntityFormation* f = FindFormation(HashName("tst_vee"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FindPath(HashName("tst_vee")), nullptr);
    EXPECT_FALSE(f->IsLooped());
    // Without a loop, three nodes have two segments between them.
    EXPECT_EQ(f->GetSegmentCount(), 2u);
    EXPECT_EQ(f->GetLeaderIndex(), 1u);
    EXPECT_EQ(f->GetNodePosition(1), Vector3(0, 0, 0));
    // Slot 0 names tst_wing and turns other classes such as tst_bomber away; slot 2 names no class
    // and takes tst_bomber.
    EXPECT_TRUE(f->IsSlotAllowed(HashName("tst_wing"), 0));
    EXPECT_FALSE(f->IsSlotAllowed(HashName("tst_bomber"), 0));
    EXPECT_TRUE(f->IsSlotAllowed(HashName("tst_bomber"), 2));
    // Offsets are the placed position less the leader's at (10, 0, 0): the first node gives (-10,
    // 0, 0) and the third (0, 0, -5).
    EXPECT_EQ(f->GetNodePosition(0), Vector3(-10, 0, 0));
    EXPECT_EQ(f->GetNodePosition(2), Vector3(0, 0, -5));
}

// The level builder writes unturned nodes: this formation is written by hand, its leader turned 90 degrees about y.
TEST_F(EntityPaths, ALeaderTurnedNinetyDegreesTurnsTheOffsetsBack) {
    constexpr uint32_t kPath = 0x84874D36u, kCount = 0x514E905Au, kNode = 0xB1C14E0Du, kProps = 0x11DE6CDCu;
    // A quaternion holds the cosine and sine of half the angle; for 90 degrees both are the root
    // of one half. The rotation below is written with w first and y third.
    const float h = std::sqrt(0.5f);
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("path");
    w.Property(kPath, {"entityformation tst_turned"});
    w.Begin("SCOP");
    // The count has to match the number of nodes written after it.
    w.Property(kCount, {2.0f});
    w.Begin("SCOP");
    const float nodes[2][3] = {{10, 0, 0}, {10, 0, 10}};
    for (int i = 0; i < 2; ++i) {
        w.Property(kNode, {});
        w.Begin("SCOP");
        // The level stores z with the opposite sign, so it is negated here and the second node is
        // read at z = 10.
        w.Property("Position", {nodes[i][0], nodes[i][1], -nodes[i][2]});
        w.Property("Rotation", {h, 0.0f, h, 0.0f});
        if (i == 0) {
            w.Property(kProps, {});
            w.Begin("SCOP").Property(0x20FD0E45u, {1.0f}).End();
        }
        w.End();
    }
    // These four calls close the inner scope, the outer scope, the path and the root, in that
    // order.
    w.End();
    w.End();
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_TRUE(ReadMemoryLevel(bytes));
    const EntityFormation* f = FindFormation(HashName("tst_turned"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNodePosition(0), Vector3(0, 0, 0));
    const Vector3 stored = f->GetNodePosition(1);
    // The sign depends on the sense of the turn, so it is left open here; the round trip below
    // settles it.
    EXPECT_NEAR(std::fabs(stored.x), 10.0f, 1e-4f) << "the offset (0, 0, 10) in the leader's frame lies across it";
    EXPECT_NEAR(stored.z, 0.0f, 1e-4f);
    // The leader's matrix turns it back to where it was placed.
    Matrix4 m;
    const Quaternion q = f->GetNodeRotation(0);
    D3DXMatrixRotationQuaternion(&m, &q);
    Vector3 slot;
    // Stored offsets are in the leader's frame, so turning this one by the leader's own rotation
    // must give back the placed offset (0, 0, 10).
    f->GetSlotOffset(1, m, &slot);
    EXPECT_NEAR(slot.x, 0.0f, 1e-4f);
    EXPECT_NEAR(slot.z, 10.0f, 1e-4f);
}

}  // namespace
