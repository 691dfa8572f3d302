// Primitives resting on the terrain: depth along the terrain normal from the
// lowest point of each kind, and a unit dropped on a hill under the manager.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionWorldHelpers.h"
#include "Source/world/EntityTerrain.h"

namespace {

using namespace collision_test;

// The terrain is loaded through free functions and outlives a test body. Unloading in TearDown
// also covers a body that a failed ASSERT leaves early, so the next test does not start on old
// ground.
class TerrainContactTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadTerrainData(); }
};

// The angle is in radians. The position row is set after the rotation, which fills the whole
// matrix.
Matrix4 Turned(float angle, const Vector3& p) {
    Matrix4 m;
    D3DXMatrixRotationZ(&m, angle);
    m.Row(3) = p;
    return m;
}

TEST_F(TerrainContactTest, SpheresAndUprightCylindersTouchWithTheirLowestPoint) {
    const float slope = 0.25f;
    ASSERT_TRUE(LoadTerrainFromHeights(64, 1.0f, [slope](float x, float) { return 2.0f + slope * x; }));
    Vector3 n, point;
    float depth = 0;
    CollisionPrimitive sphere;
    sphere.SetSphere(1.0f);
    const float ground = GetTerrainHeight(3.3f, 1.2f);
    Vector3 up;
    GetTerrainNormal(&up, 3.3f, 1.2f);
    // The centre is 0.5 above the ground and the radius is 1, so the lowest point is 0.5 below it.
    // Measured along the normal of a 0.25 slope that is 0.5 * 0.97, about 0.485.
    ASSERT_TRUE(sphere.CollideWithTerrain(At(Vector3(3.3f, ground + 0.5f, 1.2f)), n, depth, point));
    EXPECT_NEAR(depth, 0.5f * up.y, 1e-3f);
    EXPECT_NEAR(n.x, up.x, 1e-5f);
    // Contact has a lower limit as well as an upper one: a sphere sunk this far is not pushed out.
    // In the next check the lowest point is 0.1 above the ground.
    EXPECT_FALSE(sphere.CollideWithTerrain(At(Vector3(3.3f, ground - 1.5f, 1.2f)), n, depth, point));   // 2.5 > 2
    EXPECT_FALSE(sphere.CollideWithTerrain(At(Vector3(3.3f, ground + 1.1f, 1.2f)), n, depth, point));

    UnloadTerrainData();
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    CollisionPrimitive cylinder;
    cylinder.SetUprightCylinder(0.4f, 2.0f);
    // Half the height is 1, so the bottom is at 0.9 - 1 = -0.1, and the contact point is the
    // centre of the bottom cap.
    ASSERT_TRUE(cylinder.CollideWithTerrain(At(Vector3(1, 0.9f, 2)), n, depth, point));
    EXPECT_NEAR(depth, 0.1f, 1e-5f);
    EXPECT_NEAR(point.x, 1.0f, 1e-6f);
    EXPECT_NEAR(point.y, -0.1f, 1e-6f);
    EXPECT_EQ(n, Vector3(0, 1, 0));
    // No shape was set, so there is no contact even with its position on the ground.
    CollisionPrimitive none;
    EXPECT_FALSE(none.CollideWithTerrain(At(Vector3(1, 0, 2)), n, depth, point));
    UnloadTerrainData();
    EXPECT_FALSE(cylinder.CollideWithTerrain(At(Vector3(1, 0.9f, 2)), n, depth, point));   // no terrain
}

TEST_F(TerrainContactTest, TurnedBoxesAndOrientedCylindersFindTheirLowestCornerOrRim) {
    ASSERT_TRUE(LoadTerrainFromHeights(64, 1.0f, [](float x, float) { return 1.0f + 0.5f * x; }));
    Vector3 n, point;
    float depth = 0;
    // A box turned 30 degrees about z: its lowest corner is -x, -y in its own frame.
    CollisionPrimitive box;
    box.SetBox(1.0f, 0.5f, 0.75f, -1.0f);
    const Matrix4 m = Turned(0.5235988f, Vector3(2.0f, 2.2f, 0.0f));
    // With rows (0.866, 0.5) and (-0.5, 0.866) the corner is at about (1.384, 1.267). The ground
    // there is 1 + 0.5 * 1.384 = 1.692, so the corner is 0.425 deep before the normal is applied.
    const Vector3 corner = m.Row(3) - m.Row(0) * 1.0f - m.Row(1) * 0.5f;
    const float expected = GetTerrainHeight(corner.x, corner.z) - corner.y;
    ASSERT_GT(expected, 0.0f);
    ASSERT_TRUE(box.CollideWithTerrain(m, n, depth, point));
    // Only x and y are compared: the ground does not vary with z, so the corners at both z ends
    // are equally deep.
    EXPECT_NEAR(point.x, corner.x, 1e-5f);
    EXPECT_NEAR(point.y, corner.y, 1e-5f);
    Vector3 up;
    GetTerrainNormal(&up, corner.x, corner.z);
    EXPECT_NEAR(depth, expected * up.y, 1e-4f);

    // A cylinder lying along x on flat ground touches at a cap's lowest rim point.
    UnloadTerrainData();
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    CollisionPrimitive cylinder;
    cylinder.SetOrientedCylinder(0.5f, 2.0f);
    Matrix4 lying = Matrix4::Identity();
    lying.Row(0) = Vector3(0, -1, 0);
    // The second row is the cylinder's axis, here along x. With radius 0.5 and the centre at 0.4
    // the lowest rim points are at -0.1.
    lying.Row(1) = Vector3(1, 0, 0);
    lying.Row(2) = Vector3(0, 0, 1);
    lying.Row(3) = Vector3(0, 0.4f, 0);
    ASSERT_TRUE(cylinder.CollideWithTerrain(lying, n, depth, point));
    EXPECT_NEAR(depth, 0.1f, 1e-5f);
    EXPECT_NEAR(point.y, -0.1f, 1e-5f);
    // Both caps touch equally deep, so x may be 1 or -1.
    EXPECT_NEAR(std::fabs(point.x), 1.0f, 1e-5f);
    // Standing on a cap, its contact is the cap's centre.
    Matrix4 standing = At(Vector3(3, 0.95f, 1));
    ASSERT_TRUE(cylinder.CollideWithTerrain(standing, n, depth, point));
    EXPECT_NEAR(depth, 0.05f, 1e-5f);
    EXPECT_NEAR(point.x, 3.0f, 1e-5f);
    EXPECT_NEAR(point.z, 1.0f, 1e-5f);
}

class TerrainDropTest : public CollisionWorld {};

TEST_F(TerrainDropTest, AUnitDroppedOnAHillComesToRestOnIt) {
    // At the drop point x * x + z * z is 25, so the hill is about 3 * exp(-0.125) = 2.65 high
    // there.
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float x, float z) { return 3.0f * std::exp(-(x * x + z * z) / 200.0f); }));
    EntityTerrain terrain;
    auto model = SphereModel(0.5f);
    Placed unit(model.get(), Vector3(4, 12, 3), 0.5f);
    ASSERT_TRUE(unit.RegisterAsUnit());
    unit.SetPreviousPosition(unit.GetPosition());
    float last = 0;
    // The fall of roughly 8.9 units takes about 36 steps of 0.25, so the remaining frames press a
    // resting unit into the hill again and again.
    for (int frame = 0; frame < 120; ++frame) {
        unit.MoveTo(unit.GetPosition() - Vector3(0, 0.25f, 0));   // falling; the sweep starts from the last rest
        Manager().Run(0.03f);
        last = unit.GetPosition().y;
    }
    const Vector3 p = unit.GetPosition();
    const float ground = GetTerrainHeight(p.x, p.z);
    // The range lies around the radius of 0.5 and leaves room for sinking in a little and for the
    // slope.
    EXPECT_GT(p.y - ground, 0.3f);
    EXPECT_LT(p.y - ground, 0.75f);
    EXPECT_GT(unit.contacts, 0);
    unit.MoveTo(unit.GetPosition() - Vector3(0, 0.25f, 0));
    Manager().Run(0.03f);
    EXPECT_NEAR(unit.GetPosition().y, last, 0.05f);   // at rest
    unit.Unregister();
    UnloadTerrainData();
}

// A response that deletes the object ends the terrain loop without touching it again.
class SelfDeleting : public Placed {
public:
    using Placed::Placed;
    bool OnCollision(CollisionContact&, CollisionObject*, ContactPlanes*) override {
        // Counted through a pointer to the test's own variable, and before the delete, because the
        // member itself is gone afterwards.
        ++*calls;
        delete this;
        return true;
    }
    // Must be set before the first contact, since OnCollision dereferences it unchecked.
    int* calls = nullptr;
};

TEST_F(TerrainDropTest, AResponseThatDeletesTheObjectEndsTheLoop) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    auto model = std::make_unique<CollisionModel>();
    // Three spheres of radius 1 at height 0.5 all reach into the ground, so a loop that carried on
    // after the delete would find further contacts and raise the count above 1.
    for (int i = 0; i < 3; ++i) {
        CollisionPrimitive p;
        p.SetSphere(1.0f);
        model->AddBody(new CollisionBodyPrimitive(i + 1, Matrix4::Identity(), 0, p));
    }
    int calls = 0;
    // Held by a raw pointer because the object deletes itself in its response; the pointer must
    // not be used after CollideObject.
    auto* doomed = new SelfDeleting(model.get(), Vector3(0, 0.5f, 0), 1.0f);
    doomed->calls = &calls;
    ASSERT_TRUE(doomed->RegisterAsUnit());
    EXPECT_TRUE(terrain.CollideObject(doomed, nullptr));
    EXPECT_EQ(calls, 1);
    UnloadTerrainData();
}

}  // namespace
