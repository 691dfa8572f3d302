// Soldiers against collision meshes through whole frames (movement, the
// collision pass, the post-collision step), with a terrain below and
// without one: a mesh floor to land on, a 20 degree ramp to walk up, a wall
// that stops a run, a ceiling too low to stand up under.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Source/collision/MeshTestHelpers.h"
#include "SoldierFrameWorld.h"
#include "Source/collision/CollisionLevelServices.h"

namespace {

using mesh_test::Mesh;
using mesh_test::MeshObject;
using soldier_frame::SoldierFrameWorld;

constexpr float kFloor = 5.0f;

class SoldierMesh : public SoldierFrameWorld, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        ClearCollisionMeshTable();
        if (GetParam()) FlatGround();   // terrain at 0, under the meshes
    }
    void TearDown() override {
        buildings_.clear();
        ClearCollisionMeshTable();
        SoldierFrameWorld::TearDown();
    }
    // A static object carrying the mesh, in the collision manager's grid.
    void Place(const Mesh& m) {
        const CollisionMesh* mesh = mesh_test::Load(m);
        ASSERT_NE(mesh, nullptr);
        buildings_.push_back(std::make_unique<MeshObject>(mesh, Matrix4::Identity()));
        ASSERT_TRUE(buildings_.back()->RegisterAsStatic());
    }
    void Frames(EntitySoldier* s, int n, float forward = 0.0f) {
        for (int i = 0; i < n; ++i) Frame(s, forward);
    }

    std::vector<std::unique_ptr<MeshObject>> buildings_;
};

TEST_P(SoldierMesh, ADroppedSoldierStandsOnAMeshFloor) {
    Mesh m("floor");
    m.Floor(20, kFloor);
    Place(m);
    EntitySoldier* s = Spawn(Vector3(1, kFloor + 3.0f, 1));
    Frames(s, 90);
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    EXPECT_TRUE(s->IsOnGround());
    EXPECT_NEAR(s->GetPosition().y, kFloor, 0.05f);
    EXPECT_FLOAT_EQ(s->GetHealth(), 300.0f);
    EXPECT_NEAR(s->GetVelocity().y, 0.0f, 0.5f);
}

TEST_P(SoldierMesh, ASoldierWalksUpATwentyDegreeRamp) {
    const float rise = std::tan(20.0f * 3.14159265f / 180.0f);
    Mesh m("ramp");
    m.Quad({-5, kFloor, -6}, {-5, kFloor, 0}, {5, kFloor, 0}, {5, kFloor, -6});   // the foot
    m.Quad({-5, kFloor, 0}, {-5, kFloor + 30 * rise, 30}, {5, kFloor + 30 * rise, 30}, {5, kFloor, 0});
    Place(m);
    EntitySoldier* s = Spawn(Vector3(0, kFloor + 0.1f, -3));
    Frames(s, 20);
    ASSERT_NEAR(s->GetPosition().y, kFloor, 0.05f);
    Frames(s, 75, 1.0f);
    const Vector3 p = s->GetPosition();
    EXPECT_GT(p.z, 4.0f);
    EXPECT_NEAR(p.y, kFloor + p.z * rise, 0.15f) << p.z;
    EXPECT_NE(s->GetState(), SoldierState::Fall);
}

TEST_P(SoldierMesh, AWallStopsARun) {
    Mesh m("walls");
    m.Floor(20, kFloor);
    m.Quad({-10, kFloor, 4}, {-10, kFloor + 4, 4}, {10, kFloor + 4, 4}, {10, kFloor, 4});   // facing -z
    Place(m);
    EntitySoldier* s = Spawn(Vector3(0, kFloor + 0.1f, 0));
    Frames(s, 20);
    Frames(s, 90, 1.0f);
    const Vector3 p = s->GetPosition();
    EXPECT_LT(p.z, 4.0f);
    EXPECT_GT(p.z, 3.0f);   // it ran up to the wall
    EXPECT_NEAR(p.y, kFloor, 0.05f);
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
}

TEST_P(SoldierMesh, ACrouchedSoldierCannotStandUpUnderALowMeshCeiling) {
    Mesh m("room");
    m.Floor(20, kFloor);
    // A ceiling 0.25 m over the crouched head (1.6 m), facing down, over x < 5.
    const float y = kFloor + 1.6f + 0.25f;
    m.Quad({-5, y, -5}, {5, y, -5}, {5, y, 5}, {-5, y, 5});
    Place(m);
    EntitySoldier* under = Spawn(Vector3(0, kFloor + 0.1f, 0));
    EntitySoldier* clear = Spawn(Vector3(10, kFloor + 0.1f, 0));
    Frames(nullptr, 20);
    for (EntitySoldier* s : {under, clear}) {
        ASSERT_TRUE(s->TryCrouch());
        Frames(nullptr, 10);
        ASSERT_EQ(s->GetState(), SoldierState::Crouch);
    }
    EXPECT_FALSE(under->TryStand());
    EXPECT_EQ(under->GetState(), SoldierState::Crouch);
    EXPECT_TRUE(clear->TryStand());
    Frames(nullptr, 10);
    EXPECT_NEAR(under->GetPosition().y, kFloor, 0.05f);   // the crouched body fits beneath
}

INSTANTIATE_TEST_SUITE_P(TerrainBelow, SoldierMesh, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithTerrain" : "WithoutTerrain"; });

}  // namespace
