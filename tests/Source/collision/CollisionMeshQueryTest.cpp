// Queries of a collision mesh: rays through the tree (the same answers as
// every polygon tested), the sides a ray hits, the segment against the
// bounds, world bounds, and the polygon gathering with its cache slots.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MeshTestHelpers.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/MeshGatherCache.h"
#include "Source/collision/PolygonList.h"

namespace {

using mesh_test::Load;
using mesh_test::Mesh;

// Loads small meshes built in memory and checks the answers of CollisionMesh queries against
// values worked by hand, or against a slower path that skips the tree or the cache. Loaded meshes
// sit in one global table, which the fixture empties before and after a test: names such as
// "floor" and "grid" are used again, and a second mesh under a name still in the table would be
// discarded. Gathered polygons arrive in a PolygonList, and a MeshGatherCache carries state from
// one gathering to the next.
class CollisionMeshQuery : public ::testing::Test {
protected:
    void SetUp() override { ClearCollisionMeshTable(); }
    void TearDown() override { ClearCollisionMeshTable(); }
};

// A grid of n x n unit floor quads at y 0, corners from (0, 0) to (n, n).
Mesh FloorGrid(const char* name, int n) {
    Mesh m(name);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = static_cast<float>(i), z = static_cast<float>(j);
            // In this order the first two edges are (0, 0, 1) and (1, 0, 0), whose cross product
            // is (0, 1, 0): the quads face up.
            m.Quad({x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, {x + 1, 0, z});
        }
    return m;
}

TEST_F(CollisionMeshQuery, RaysHitTheFrontSideOnlyAndNeverAlongThePlane) {
    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* mesh = Load(m);
    ASSERT_NE(mesh, nullptr);
    Vector3 n;
    // The answer is a fraction of the reach, not a distance: the floor is 1 below the start and
    // the reach is 4, so 1 / 4 = 0.25. A miss answers 1.
    EXPECT_NEAR(mesh->RayTest(4.0f, Vector3(1, 1, 1), Vector3(0, -1, 0), &n), 0.25f, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    const float s = std::sqrt(0.5f);
    // Dropping 1 at 45 degrees takes a path of about 1.414, so the fraction is 1.414 / 4 = 0.354.
    EXPECT_NEAR(mesh->RayTest(4.0f, Vector3(0, 1, 0), Vector3(s, -s, 0), nullptr), std::sqrt(2.0f) / 4.0f, 1e-5f);
    EXPECT_EQ(mesh->RayTest(4.0f, Vector3(1, -1, 1), Vector3(0, 1, 0), nullptr), 1.0f);    // from behind
    EXPECT_EQ(mesh->RayTest(4.0f, Vector3(-6, 0, 0), Vector3(1, 0, 0), nullptr), 1.0f);    // along the plane
    EXPECT_EQ(mesh->RayTest(4.0f, Vector3(-6, 0.5f, 0), Vector3(1, 0, 0), nullptr), 1.0f); // parallel above
    EXPECT_EQ(mesh->RayTest(0.5f, Vector3(1, 1, 1), Vector3(0, -1, 0), nullptr), 1.0f);    // too short
    // A NaN start must come out as a plain miss; a NaN answer would fail here, since NaN equals
    // nothing.
    EXPECT_EQ(mesh->RayTest(4.0f, Vector3(NAN, 1, 1), Vector3(0, -1, 0), nullptr), 1.0f);
}

TEST_F(CollisionMeshQuery, ASegmentStartingInsideTheBoxEntersAtOnce) {
    Vector3 entry;
    const Vector3 lo(0, 0, 0), hi(2, 2, 2);
    EXPECT_TRUE(CollisionMesh::SegmentBoxEntry(0.001f, Vector3(1, 1, 1), Vector3(1, 0, 0), lo, hi, &entry));
    EXPECT_EQ(entry, Vector3(1, 1, 1));
    // The start is 1 short of the face at x 0, so a reach of 3 enters there, while the reach of
    // 0.5 below stops at x -0.5.
    EXPECT_TRUE(CollisionMesh::SegmentBoxEntry(3.0f, Vector3(-1, 1, 1), Vector3(1, 0, 0), lo, hi, &entry));
    EXPECT_EQ(entry, Vector3(0, 1, 1));
    EXPECT_FALSE(CollisionMesh::SegmentBoxEntry(0.5f, Vector3(-1, 1, 1), Vector3(1, 0, 0), lo, hi, nullptr));
    EXPECT_FALSE(CollisionMesh::SegmentBoxEntry(3.0f, Vector3(-1, 1, 1), Vector3(-1, 0, 0), lo, hi, nullptr));
    EXPECT_FALSE(CollisionMesh::SegmentBoxEntry(3.0f, Vector3(-1, 3, 1), Vector3(1, 0, 0), lo, hi, nullptr));

    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* mesh = Load(m);
    // The floor's bounds have no height, and touching them counts: from y 3 a reach of 3 just
    // arrives, and 2.5 ends at y 0.5.
    EXPECT_TRUE(mesh->IsSegmentInBounds(Vector3(1, 0, 1), Vector3(0, 1, 0), 0.01f));
    EXPECT_TRUE(mesh->IsSegmentInBounds(Vector3(1, 3, 1), Vector3(0, -1, 0), 3.0f));
    EXPECT_FALSE(mesh->IsSegmentInBounds(Vector3(1, 3, 1), Vector3(0, -1, 0), 2.5f));
}

TEST_F(CollisionMeshQuery, TheTreeAnswersAsEveryPolygonTestedDoes) {
    // The seed repeats the soup from run to run, but the distributions and the order of calls
    // inside an argument list vary between toolchains. The checks therefore compare two answers
    // with each other and no stored numbers.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f), size(-2.0f, 2.0f);
    Mesh m("soup");
    for (int i = 0; i < 400; ++i) {
        const Vector3 c(place(random), place(random) * 0.5f, place(random));
        m.Polygon({c, c + Vector3(size(random), size(random), size(random)), c + Vector3(size(random), size(random), size(random))});
    }
    const CollisionMesh* mesh = Load(m);
    ASSERT_NE(mesh, nullptr);
    int hits = 0;
    for (int r = 0; r < 3000; ++r) {
        const Vector3 o(place(random) * 1.5f, place(random), place(random) * 1.5f);
        Vector3 d(size(random), size(random), size(random));
        const float l = D3DXVec3Length(&d);
        if (l < 1e-3f) continue;
        d /= l;
        Vector3 n1, n2;
        const float a = mesh->RayTest(50.0f, o, d, &n1);
        const float b = mesh->RayTestAllPolygons(50.0f, o, d, &n2);
        ASSERT_FLOAT_EQ(a, b) << r;
        if (a < 1.0f) {
            ++hits;
            EXPECT_NEAR(D3DXVec3Dot(&n1, &n2), 1.0f, 1e-4f) << r;
            EXPECT_LT(D3DXVec3Dot(&n1, &d), 0.0f);   // hit from the front
        }
    }
    // Without this, a soup that no ray met would pass, as two misses agree.
    EXPECT_GT(hits, 50);
}

TEST_F(CollisionMeshQuery, EveryLeafBoxHoldsItsPolygonAfterQuantising) {
    std::mt19937 random(11);
    // The places span 600 units, so one step of a box byte at the root is about 600 / 255 = 2.35,
    // over 200 times these offsets. A box rounded inward by part of a step could lose its polygon.
    std::uniform_real_distribution<float> place(-300.0f, 300.0f), size(-0.01f, 0.01f);
    Mesh m("specks");
    for (int i = 0; i < 300; ++i) {
        const Vector3 c(place(random), place(random), place(random));
        m.Polygon({c, c + Vector3(size(random), 0.002f, size(random)), c + Vector3(0.003f, size(random), size(random))});
    }
    const CollisionMesh* mesh = Load(m);
    ASSERT_NE(mesh, nullptr);
    // A query box exactly round one tiny polygon, far down a deep tree, still finds it.
    for (size_t p = 0; p < m.polygons.size(); ++p) {
        Vector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
        for (uint32_t v : m.polygons[p]) {
            const Vector3 c(m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]);
            lo = Vector3(std::fmin(lo.x, c.x), std::fmin(lo.y, c.y), std::fmin(lo.z, c.z));
            hi = Vector3(std::fmax(hi.x, c.x), std::fmax(hi.y, c.y), std::fmax(hi.z, c.z));
        }
        PolygonList list;
        // The query box is the triangle's exact extent with no margin, so a leaf box that falls
        // short of it can miss. Neighbours may be gathered too, hence the search through the list.
        mesh->GatherPolygons(lo, 0.01f, lo, hi, list, nullptr);
        bool found = false;
        for (int i = 0; i < list.GetPolygonCount(); ++i) {
            int n = 0;
            const Vector3* corners = list.GetPolygon(i, &n);
            // Corner 0 identifies the polygon, since the reader reverses the other corners but
            // leaves the first in place.
            found = found || corners[0] == Vector3(m.positions[3 * m.polygons[p][0]], m.positions[3 * m.polygons[p][0] + 1],
                                                   m.positions[3 * m.polygons[p][0] + 2]);
        }
        ASSERT_TRUE(found) << p;
    }
}

TEST_F(CollisionMeshQuery, WorldBoundsEncloseTheTurnedBox) {
    Mesh m("slab");
    m.Quad({0, 0, 0}, {0, 0, 2}, {4, 1, 2}, {4, 1, 0});
    const CollisionMesh* mesh = Load(m);
    Matrix4 turn = Matrix4::Identity();   // yaw 90: x becomes -z
    turn.m[0][0] = 0, turn.m[0][2] = -1, turn.m[2][0] = 1, turn.m[2][2] = 0;
    turn.Row(3) = Vector3(10, 0, 0);
    Vector3 lo, hi;
    // Points are row vectors: x maps to -z and z to x, then 10 is added to x. The box (0, 0, 0) to
    // (4, 1, 2) becomes x 10 to 12 and z -4 to 0, so the new minimum z comes from the old maximum
    // x.
    mesh->GetWorldBounds(&lo, &hi, turn);
    EXPECT_NEAR(lo.x, 10, 1e-5f);
    EXPECT_NEAR(hi.x, 12, 1e-5f);
    EXPECT_NEAR(lo.z, -4, 1e-5f);
    EXPECT_NEAR(hi.z, 0, 1e-5f);
    EXPECT_NEAR(hi.y, 1, 1e-5f);
}

TEST_F(CollisionMeshQuery, GatheringWithoutACacheTakesTheLeavesMeetingTheBox) {
    const CollisionMesh* mesh = Load(FloorGrid("grid", 10));
    PolygonList list;
    // The box meets cells 2 and 3 on both x and z and stays 0.2 clear of the next ones, more than
    // a root byte step of 10 / 255 = 0.04. With no cache there is no slot to return.
    EXPECT_EQ(mesh->GatherPolygons(Vector3(5, 0, 5), 1, Vector3(2.2f, -1, 2.2f), Vector3(3.8f, 1, 3.8f), list, nullptr),
              nullptr);
    EXPECT_EQ(list.GetPolygonCount(), 4);   // quads 2-3 by 2-3
    // Corners are listed per polygon: the 9 distinct points of the four quads count as 4 x 4 = 16.
    EXPECT_EQ(list.GetVertexCount(), 16);
}

TEST_F(CollisionMeshQuery, ACachedSlotReplaysWithinPointSixFiveOfTheRadiusAndRefillsBeyond) {
    const CollisionMesh* mesh = Load(FloorGrid("grid", 10));
    const CollisionMesh* other = Load(FloorGrid("other", 3));
    MeshGatherCache cache;
    PolygonList list;
    const float r = 1.0f;
    const Vector3 c0(5, 0.5f, 5), box(0.4f, 1, 0.4f);
    // Another mesh's slot with few leaves is not taken while an emptier one exists.
    MeshGatherSlot* first = other->GatherPolygons(Vector3(1, 0, 1), 0.2f, Vector3(0, 0, 0), Vector3(2, 1, 2), list, &cache);
    ASSERT_EQ(first, &cache.slots[0]);
    // The polygons a walk without a cache lists for a box: what the contact
    // step is given, with or without the cache.
    auto walked = [&](const Vector3& c) {
        PolygonList plain;
        mesh->GatherPolygons(c, r, c - box, c + box, plain, nullptr);
        return plain.GetPolygonCount();
    };
    MeshGatherSlot* slot = mesh->GatherPolygons(c0, r, c0 - box, c0 + box, list, &cache);
    ASSERT_EQ(slot, &cache.slots[1]);
    EXPECT_EQ(slot->centre, c0);
    const int recorded = slot->leafCount;
    EXPECT_GT(recorded, walked(c0));   // every leaf within 1.65 m, more than the box holds
    EXPECT_EQ(list.GetPolygonCount(), walked(c0));

    // A record reaches 1.65 r from its centre, so a sphere of radius r moved by up to 0.65 r is
    // still inside it: 0.6 + 1 = 1.6 replays, 0.7 + 1 = 1.7 below does not.
    const Vector3 near = c0 + Vector3(0.6f * r, 0, 0);
    EXPECT_EQ(mesh->GatherPolygons(near, r, near - box, near + box, list, &cache), slot);
    EXPECT_EQ(slot->centre, c0);   // replayed: the slot stays
    EXPECT_EQ(slot->leafCount, recorded);
    // A replay still tests the recorded leaves against the new box, so the list matches a fresh
    // walk and not the longer record.
    EXPECT_EQ(list.GetPolygonCount(), walked(near));

    const Vector3 far = c0 + Vector3(0.7f * r, 0, 0);
    EXPECT_EQ(mesh->GatherPolygons(far, r, far - box, far + box, list, &cache), slot);
    EXPECT_EQ(slot->centre, far);   // refilled in the same slot (it was this mesh's)
    EXPECT_EQ(cache.slots[0].mesh, other);

    // A slot that recorded 70 leaves is never replayed.
    MeshGatherCache fresh;
    const Vector3 big(5, 0.5f, 5);
    // Radius 5 reaches 5 x 1.65 = 8.25, past the grid's corners at about 7.1, so its 100 quads
    // overflow the record. A full record may lack leaves, so a replay could miss polygons.
    MeshGatherSlot* full = mesh->GatherPolygons(big, 5.0f, big - box, big + box, list, &fresh);
    EXPECT_EQ(full->leafCount, MeshGatherSlot::kMaxLeaves);
    EXPECT_EQ(list.GetPolygonCount(), walked(big));
    const uint32_t second = full->leaves[1];
    for (uint32_t& leaf : full->leaves) leaf = full->leaves[0];   // a replay would keep these
    EXPECT_EQ(mesh->GatherPolygons(big, 5.0f, big - box, big + box, list, &fresh), full);
    EXPECT_EQ(full->leaves[1], second);   // walked again
    EXPECT_EQ(list.GetPolygonCount(), walked(big));
}

TEST_F(CollisionMeshQuery, AFullPolygonListKeepsTheFirstPolygonsThatFit) {
    PolygonList list;
    const Vector3 tri[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // 99 x 3 = 297 corners. Another triangle would make 300, which is refused, while two corners
    // make 299 and fit.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(list.AddPolygon(3, tri)) << i;
    EXPECT_FALSE(list.AddPolygon(3, tri));   // 300 corners
    EXPECT_TRUE(list.AddPolygon(2, tri));    // 299 corners, 100 polygons
    EXPECT_FALSE(list.AddPolygon(0, tri));
    EXPECT_EQ(list.GetPolygonCount(), 100);
    EXPECT_EQ(list.GetVertexCount(), 299);
    const Vector3 one[1] = {{5, 5, 5}};
    EXPECT_FALSE(list.AddPolygon(1, one));   // 100 polygons
    // Removing closes the gap: the two-cornered polygon moves from index 99 to 98, and the corners
    // fall from 299 to 296.
    list.RemovePolygon(0);
    int n = 0;
    EXPECT_EQ(list.GetPolygon(98, &n)[0], tri[0]);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list.GetVertexCount(), 296);

    // A gathering of 150 triangles keeps the first 99 the walk finds.
    Mesh m("many");
    for (int i = 0; i < 150; ++i) {
        const float x = static_cast<float>(i) * 0.01f;
        m.Polygon({{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}});
    }
    const CollisionMesh* mesh = Load(m);
    PolygonList gathered;
    // The box holds the 150 triangles whole, so the list's room alone sets the count: a hundredth
    // triangle would need 300 corners.
    mesh->GatherPolygons(Vector3(1, 0, 0), 1, Vector3(-5, -5, -5), Vector3(5, 5, 5), gathered, nullptr);
    EXPECT_EQ(gathered.GetPolygonCount(), 99);
    EXPECT_EQ(gathered.GetVertexCount(), 297);
}

}  // namespace
