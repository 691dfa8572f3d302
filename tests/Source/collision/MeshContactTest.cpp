// Primitives against collision meshes: the gathered candidates resolved
// nearest first (sphere, box, lying cylinder), the sides and polygons that
// never touch, and the mesh body's contact loop through the object-pair test.
#include <gtest/gtest.h>

#include <cmath>

#include "MeshTestHelpers.h"
#include "support/CollisionTestWorld.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionStateLocal.h"
#include "Source/collision/MeshContact.h"
#include "Source/collision/PolygonList.h"

namespace {

using collision_test::At;
using collision_test::Placed;
using mesh_test::Load;
using mesh_test::Mesh;
using mesh_test::MeshObject;

// Gathering leaves its candidates in lists reached through global accessors and resolving reads
// them from there, so the mesh table and the mesh-test state are cleared both before and after a
// test. Otherwise a polygon left by one test could be counted by the next.
class MeshContact : public ::testing::Test {
protected:
    void SetUp() override {
        ClearCollisionMeshTable();
        ResetMeshTest();
        GetCollisionState().responseApplied = false;
        GetCollisionState().testedIsSolid = true;
    }
    void TearDown() override {
        ResetMeshTest();
        ClearCollisionMeshTable();
    }

    // Gathers for a primitive placed by `m` on an object around it.
    bool Gather(const CollisionPrimitive& p, const Matrix4& m, const CollisionMesh& mesh,
                const Matrix4& meshMatrix = Matrix4::Identity()) {
        // The mover's box is a cube reaching the primitive's bound on each side of the matrix
        // position; the turn in `m` does not change it. With a bound of 1 at height 0.6 it spans
        // -0.4 to 1.6 in y, which takes in a floor at 0.
        mover_ = std::make_unique<Placed>(nullptr, m.Row(3), p.GetBound());
        const Vector3 r(p.GetBound(), p.GetBound(), p.GetBound());
        mover_->SetWorldBox(m.Row(3) - r, m.Row(3) + r);
        // Dropped here as well as in SetUp because a test may gather several times, and a response
        // to an earlier contact must not carry over.
        GetCollisionState().responseApplied = false;
        return p.GatherMeshPolygons(m, mesh, meshMatrix, mover_.get(), nullptr);
    }

    // Owns the mover of the latest gather: the next gather destroys it, and the last one lives
    // until after TearDown has cleared the mesh state.
    std::unique_ptr<Placed> mover_;
};

CollisionPrimitive Sphere(float r) {
    CollisionPrimitive p;
    p.SetSphere(r);
    return p;
}

// The centre is 0.6 above the floor and the radius is 1, so the distance is 0.6 and the depth 1 -
// 0.6 = 0.4. Resolving takes the polygon out of the candidates, which is why the second call finds
// nothing.
TEST_F(MeshContact, ASphereOnAFloorMeetsItOnceStraightUp) {
    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* floor = Load(m);
    const CollisionPrimitive ball = Sphere(1.0f);
    ASSERT_TRUE(Gather(ball, At(Vector3(1, 0.6f, 1)), *floor));
    ASSERT_EQ(GetMeshCandidatePolygons().GetPolygonCount(), 1);
    Vector3 n;
    float depth = 0, distance = 0;
    ASSERT_TRUE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(depth, 0.4f, 1e-6f);
    EXPECT_NEAR(distance, 0.6f, 1e-6f);
    EXPECT_NEAR(GetCollisionContact().point.y, 0.0f, 1e-6f);
    EXPECT_EQ(GetMeshCandidatePolygons().GetPolygonCount(), 0);
    EXPECT_EQ(GetMeshKeptPolygons().GetPolygonCount(), 1);   // a solid object keeps it for the next pass
    EXPECT_FALSE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
}

// With row vectors, local up (0, 1, 0) becomes row 1 of the matrix, (1, 0, 0). The ball at x =
// 10.3 is then 0.3 in front of the wall, and 0.5 - 0.3 gives the depth 0.2.
TEST_F(MeshContact, TheMeshMatrixPlacesTheFloorAndTurnsTheNormal) {
    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* floor = Load(m);
    Matrix4 wall = Matrix4::Identity();   // the floor turned to face +x, at x = 10
    wall.m[0][0] = 0, wall.m[0][1] = -1, wall.m[1][0] = 1, wall.m[1][1] = 0;
    wall.Row(3) = Vector3(10, 0, 0);
    const CollisionPrimitive ball = Sphere(0.5f);
    ASSERT_TRUE(Gather(ball, At(Vector3(10.3f, 1, 0)), *floor, wall));
    Vector3 n;
    float depth = 0, distance = 0;
    ASSERT_TRUE(ball.ResolveMeshContact(wall, n, depth, distance));
    EXPECT_NEAR(n.x, 1.0f, 1e-5f);
    EXPECT_NEAR(depth, 0.2f, 1e-5f);
}

TEST_F(MeshContact, FromBehindOrCentredOnThePolygonNothingTouchesAndThePolygonStays) {
    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* floor = Load(m);
    const CollisionPrimitive ball = Sphere(1.0f);
    // At -0.6 the centre is behind the one-sided floor, at 0 it lies in its plane; both are within
    // the radius, so distance alone would not rule them out. The count of 1 in the second round
    // also shows that a gather replaces the candidates instead of adding to them.
    for (float y : {-0.6f, 0.0f}) {
        SCOPED_TRACE(y);
        ASSERT_TRUE(Gather(ball, At(Vector3(1, y, 1)), *floor));
        Vector3 n;
        float depth = 0, distance = 0;
        EXPECT_FALSE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
        EXPECT_EQ(GetMeshCandidatePolygons().GetPolygonCount(), 1);
    }
    // Out of reach along the floor's edge: no contact either.
    ASSERT_TRUE(Gather(ball, At(Vector3(5.8f, 0.8f, 0)), *floor));
    Vector3 n;
    float depth = 0, distance = 0;
    // The plane is only 0.8 below, but the nearest point of the square is its edge at (5, 0, 0),
    // and sqrt(0.64 + 0.64) = 1.13 is more than the radius 1.
    EXPECT_FALSE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    // Beside the edge within reach: the edge point pushes out sideways and up.
    ASSERT_TRUE(Gather(ball, At(Vector3(5.6f, 0.6f, 0)), *floor));
    // From the edge the offset is (0.6, 0.6, 0), of length sqrt(0.72) = 0.85. The normal is that
    // offset normalised, not the floor's own, and the depth is 1 - 0.85 = 0.15.
    ASSERT_TRUE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(n.x, 0.6f / std::sqrt(0.72f), 1e-4f);
    EXPECT_NEAR(depth, 1.0f - std::sqrt(0.72f), 1e-4f);
}

TEST_F(MeshContact, ABoxAgainstAWallTakesTheAxisFacingIt) {
    Mesh m("wall");
    m.Quad({1, -2, -2}, {1, -2, 2}, {1, 2, 2}, {1, 2, -2});   // x = 1, facing -x
    const CollisionMesh* wall = Load(m);
    CollisionPrimitive box;
    box.SetBox(0.3f, 1.0f, 0.5f, -1.0f);
    Matrix4 turned = Matrix4::Identity();   // yaw 90: the box's forward axis is +x
    turned.m[0][0] = 0, turned.m[0][2] = -1, turned.m[2][0] = 1, turned.m[2][2] = 0;
    turned.Row(3) = Vector3(0.6f, 0, 0);
    ASSERT_TRUE(Gather(box, turned, *wall));
    Vector3 n;
    float depth = 0, distance = 0;
    ASSERT_TRUE(box.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(n.x, -1.0f, 1e-5f);
    EXPECT_NEAR(depth, 0.1f, 1e-5f);   // the forward half extent 0.5 less the 0.4 to the wall
    EXPECT_NEAR(distance, 0.4f, 1e-5f);

    // Turned back, the 0.3 half extent faces the wall: 0.4 away, no contact.
    ASSERT_TRUE(Gather(box, At(Vector3(0.6f, 0, 0)), *wall));
    // The gather still offers the wall, so being a candidate does not yet mean touching; the
    // resolve decides by the extent that faces the polygon.
    EXPECT_FALSE(box.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
}

// The axis lies 0.4 above the floor, so the depth 0.1 comes from the radius 0.5 and not from the
// length.
TEST_F(MeshContact, ALyingCylinderRestsOnItsSide) {
    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* floor = Load(m);
    CollisionPrimitive log;
    log.SetOrientedCylinder(0.5f, 3.0f);
    Matrix4 lying = Matrix4::Identity();   // its axis (up row) along x
    lying.m[0][0] = 0, lying.m[0][1] = -1, lying.m[1][0] = 1, lying.m[1][1] = 0;
    lying.Row(3) = Vector3(0, 0.4f, 0);
    ASSERT_TRUE(Gather(log, lying, *floor));
    Vector3 n;
    float depth = 0, distance = 0;
    ASSERT_TRUE(log.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    EXPECT_NEAR(depth, 0.1f, 1e-5f);
}

// The three cases drop out at different stages: the ellipsoid is refused by the gather, while the
// flat box and the collinear polygon are gathered and then give no contact when resolved.
TEST_F(MeshContact, EllipsoidsFlatBoxesAndDegeneratePolygonsNeverTouch) {
    Mesh m("floor");
    m.Floor(5, 0);
    m.Polygon({{0, 0.2f, 0}, {1, 0.2f, 0}, {2, 0.2f, 0}});   // a line, no face
    const CollisionMesh* floor = Load(m);
    CollisionPrimitive egg;
    egg.SetEllipsoid(Vector3(1, 1, 1));
    EXPECT_FALSE(Gather(egg, At(Vector3(0, 0.5f, 0)), *floor));

    CollisionPrimitive flat;
    flat.SetBox(1.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(Gather(flat, At(Vector3(0, 0.05f, 0)), *floor));
    Vector3 n;
    float depth = 0, distance = 0;
    EXPECT_FALSE(flat.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));

    const CollisionPrimitive ball = Sphere(0.5f);
    ASSERT_TRUE(Gather(ball, At(Vector3(1, 0.45f, 0)), *floor));
    ASSERT_EQ(GetMeshCandidatePolygons().GetPolygonCount(), 2);
    ASSERT_TRUE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(depth, 0.05f, 1e-5f);   // the floor, not the line 0.25 away
    // The line is still within the radius, so this call shows that it is passed over even when no
    // other candidate is left.
    EXPECT_FALSE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
}

// A sphere unit dropped into a mesh floor through the object-pair test.
class Faller : public Placed {
public:
    using Placed::Placed;
    // Counts before a possible deletion, while the object still exists. After `delete this` no
    // member may be touched, so a constant is returned at once.
    bool OnCollision(CollisionContact& c, CollisionObject* other, ContactPlanes* planes) override {
        ++calls;
        if (deleteSelf) {
            delete this;
            return true;
        }
        return Placed::OnCollision(c, other, planes);
    }
    int calls = 0;
    bool deleteSelf = false;
};

TEST_F(MeshContact, TheContactLoopTellsTheMoverOfEachPolygonAndTheMeshOnce) {
    Mesh m("floors");
    m.Floor(5, 0);
    m.Floor(5, 0.1f);
    const CollisionMesh* floors = Load(m);
    ASSERT_TRUE(CreateCollisionManager(Vector3(-64, 0, -64), Vector3(64, 0, 64)));
    auto ball = collision_test::SphereModel(0.5f);
    MeshObject building(floors, Matrix4::Identity());
    ASSERT_TRUE(building.RegisterAsStatic());
    Faller faller(ball.get(), Vector3(1, 0.45f, 1), 0.5f);
    ASSERT_TRUE(faller.RegisterAsUnit());
    faller.SetWorldBox(Vector3(0.5f, -0.05f, 0.5f), Vector3(1.5f, 0.95f, 1.5f));
    EXPECT_TRUE(faller.CollideWith(&building, nullptr, nullptr));
    // Pushed out of the upper floor first (0.15 up), then clear of the lower one.
    EXPECT_EQ(faller.calls, 1);
    EXPECT_NEAR(faller.GetPosition().y, 0.6f, 1e-5f);
    // The mesh hears of the contact with the normal reversed: the mover is pushed up, so the
    // building is told -y.
    EXPECT_EQ(building.contacts, 1);
    EXPECT_NEAR(building.lastNormal.y, -1.0f, 1e-5f);

    // A response that deletes its object ends the loop.
    auto* doomed = new Faller(ball.get(), Vector3(1, 0.45f, 1), 0.5f);
    ASSERT_TRUE(doomed->RegisterAsUnit());
    doomed->SetWorldBox(Vector3(0.5f, -0.05f, 0.5f), Vector3(1.5f, 0.95f, 1.5f));
    doomed->deleteSelf = true;
    building.contacts = 0;
    // The response frees the object, hence the plain `new` above, and `doomed` must not be used
    // after this call. The pair still reports a collision, but the building is not told of it.
    EXPECT_TRUE(doomed->CollideWith(&building, nullptr, nullptr));
    EXPECT_EQ(building.contacts, 0);
    // Both objects are locals that outlive the manager, so they leave it before it is destroyed.
    building.Unregister();
    faller.Unregister();
    DestroyCollisionManager();
}

// Two contexts are interleaved to show that neither disturbs the other: the first ball stays at
// height 0.6 with depth 0.4, while the client's is gathered at 0.9 and ends with depth 0.3.
TEST_F(MeshContact, TheClientViewHasItsOwnListsAndContext) {
    Mesh m("floor");
    m.Floor(5, 0);
    const CollisionMesh* floor = Load(m);
    const CollisionPrimitive ball = Sphere(1.0f);
    ASSERT_TRUE(Gather(ball, At(Vector3(1, 0.6f, 1)), *floor));
    BeginClientMeshContext();
    EXPECT_EQ(GetMeshCandidatePolygons().GetPolygonCount(), 0);
    ASSERT_TRUE(Gather(ball, At(Vector3(2, 0.9f, 2)), *floor));
    // Moves the stored centre only, not the mover: 0.9 - 0.2 = 0.7. The client's depth of 1 - 0.7
    // = 0.3 below shows that resolving works from this centre.
    MoveLocalCentre(Vector3(0, -0.2f, 0));
    EXPECT_NEAR(GetMeshTestCentre().y, 0.7f, 1e-6f);
    EndClientMeshContext();
    EXPECT_NEAR(GetMeshTestCentre().y, 0.6f, 1e-6f);
    Vector3 n;
    float depth = 0, distance = 0;
    ASSERT_TRUE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(depth, 0.4f, 1e-6f);
    BeginClientMeshContext();
    // Entering the client context again does not clear it; the polygon gathered on the first visit
    // is still waiting.
    ASSERT_EQ(GetMeshCandidatePolygons().GetPolygonCount(), 1);
    ASSERT_TRUE(ball.ResolveMeshContact(Matrix4::Identity(), n, depth, distance));
    EXPECT_NEAR(depth, 0.3f, 1e-6f);
    EndClientMeshContext();
}

}  // namespace
