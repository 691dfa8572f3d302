/*
 * Checks how a chase camera is configured from property strings and how it then moves: snapping or
 * following, being pulled in by walls, and swaying. The fixture gives the tests a collision world
 * and settings whose resting place, with the object at the origin, is (0, 2, -4). The chase
 * updates write the camera matrix in place, and the unblended one also keeps its probe index and
 * fractions in the target, so successive calls build on each other.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "ObjectTestFixture.h"
#include "TestControllable.h"
#include "Source/collision/CollisionWorldHelpers.h"
#include "Source/objects/CameraSettings.h"

namespace {

class CameraSettingsTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, 0, -256), Vector3(256, 0, 256)));
        settings.SetProperty(CameraSettings::kPropEyeOffset, "0 2 0");
        settings.SetProperty(CameraSettings::kPropTrackOffset, "0 0 -4");
    }
    void TearDown() override {
        // The wall is registered with the collision world, so it has to go before the manager
        // does.
        wall_.reset();
        DestroyCollisionManager();
        ObjectTest::TearDown();
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        const Vector3 d = a - b;
        return D3DXVec3Length(&d);
    }
    // A thin static wall across the probes, half way between the track centre and the near point.
    void BuildWall(const Vector3& centre, const Vector3& inner) {
        wallModel_ = collision_test::BoxModel(Vector3(20, 20, 0.0005f));
        // The wall is almost without thickness, so a probe meets it at very nearly half its
        // length.
        wall_ = std::make_unique<collision_test::Placed>(wallModel_.get(), Vector3(0, 0, (centre.z + inner.z) * 0.5f), 30.0f);
        ASSERT_TRUE(wall_->RegisterAsStatic());
    }
    std::unique_ptr<CollisionModel> wallModel_;
    std::unique_ptr<collision_test::Placed> wall_;
    CameraSettings settings;
    Matrix4 object = Matrix4::Identity();
    Vector3 forward{0, 0, -1};   // the camera looks along +z
};

TEST_F(CameraSettingsTest, PropertiesAndTheSplitScreenTilt) {
    CameraSettings s;
    EXPECT_TRUE(s.SetProperty(CameraSettings::kPropStiffnessX, "12"));
    // A single number fills both values of an axis pair, whereas "5 6" below sets the two
    // separately.
    EXPECT_FLOAT_EQ(s.stiffness[0], 12.0f);
    EXPECT_FLOAT_EQ(s.stiffness[1], 12.0f);
    EXPECT_TRUE(s.SetProperty(CameraSettings::kPropStiffnessZ, "5 6"));
    EXPECT_FLOAT_EQ(s.stiffness[5], 6.0f);
    // The return value tells whether the property is known, not whether its text could be read:
    // nonsense still gives true, an unknown id gives false.
    EXPECT_TRUE(s.SetProperty(CameraSettings::kPropStiffness, "nonsense"));
    EXPECT_FLOAT_EQ(s.stiffness[2], 30.0f);
    EXPECT_TRUE(s.SetProperty(CameraSettings::kPropOffsets, "1 2 3"));
    EXPECT_EQ(s.baseOffset, Vector3(1, 2, 3));
    EXPECT_EQ(s.eyeOffset, Vector3(1, 2, 3));
    EXPECT_FALSE(s.SetProperty(0x12345678u, "1"));
    EXPECT_EQ(s.trackCentre, Vector3(0, 1.5f, 0));
    EXPECT_TRUE(s.SetProperty(CameraSettings::kPropTilt, "10"));
    EXPECT_FLOAT_EQ(s.GetTilt(), 10.0f * 0.017453292f);
    GetCameraManager()->SetViewCount(2);
    // The property is in degrees and GetTilt returns radians. With two views only 0.4 of the tilt
    // is used, so 10 degrees act as 4.
    EXPECT_FLOAT_EQ(s.GetTilt(), 0.4f * 10.0f * 0.017453292f);
}

TEST_F(CameraSettingsTest, FarCamerasSnapNearOnesFollow) {
    Vector3 desired;
    settings.GetEyePoint(&desired, object);
    TestControllable target;
    // The blended camera snaps from a shorter distance than the plain one: at 200 it jumps while
    // the plain one still follows.
    struct Case {
        float distance;
        bool blended;
        bool snaps;
    } cases[] = {{300, false, true}, {200, false, false}, {200, true, true}, {140, true, false}};
    for (const Case& k : cases) {
        Matrix4 camera = Matrix4::Identity();
        camera.Row(3) = desired + Vector3(k.distance, 0, 0);
        if (k.blended) {
            // The same settings are passed twice, so the blend itself changes nothing and only the
            // snap distance differs.
            UpdateBlendedChaseCamera(settings, 1.0f, settings, &camera, object, forward, 0.01f, 1, 1, nullptr);
        } else {
            UpdateChaseCamera(settings, &target, &camera, object, forward, 0.01f, 1, 1, nullptr);
        }
        const float left = Distance(camera.Row(3), desired + Vector3(0, 0, -4));
        if (k.snaps) {
            EXPECT_LT(left, 0.01f) << k.distance;
        } else {
            EXPECT_GT(left, k.distance * 0.5f) << k.distance;   // only a part of the way
        }
    }
}

TEST_F(CameraSettingsTest, ProbesCycleAndAWallPullsTheCameraIn) {
    TestControllable target;
    Matrix4 camera = Matrix4::Identity();
    camera.Row(3) = Vector3(0, 2, -4);
    // Each update casts one of five probes and moves to the next. Six updates show the index
    // wrapping to 0 and leave it at 1.
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_EQ(target.GetProbeIndex(), frame % 5);
        UpdateChaseCamera(settings, &target, &camera, object, forward, 1.0f, 1, 1, nullptr);
    }
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(target.GetProbeFractions()[i], 1.0f);
    // Settled: 4 behind the eye point.
    EXPECT_NEAR(camera.m[3][2], -4.0f, 1e-3f);

    // A wall halfway along the probe: the camera comes in to half the distance (plus the near distance).
    Vector3 centre;
    settings.GetTrackCentre(&centre, object);
    const Vector3 desired(0, 2, -4);
    Vector3 dir = desired - centre;
    const float full = D3DXVec3Length(&dir);
    // The wall goes half way between the track centre and a point 0.7 short of the wanted
    // position, 0.7 being the near distance.
    BuildWall(centre, desired - dir * (0.7f / full));
    UpdateChaseCamera(settings, &target, &camera, object, forward, 1.0f, 1, 1, nullptr);
    // Only the stretch beyond the near distance is halved. For a full length of 4 that would be
    // 3.3 * 0.5 + 0.7 = 2.35.
    const float expected = (full - 0.7f) * 0.5f + 0.7f;
    EXPECT_NEAR(Distance(camera.Row(3), centre), expected, 0.01f);
    // Probe 1 was the next in turn after six updates, so it is the one that found the wall.
    EXPECT_NEAR(target.GetProbeFractions()[1], 0.5f, 1e-3f);
}

TEST_F(CameraSettingsTest, SwayFollowsItsTarget) {
    Matrix4 m = Matrix4::Identity();
    Vector3 value(0, 0, 0), targets(1, 0, -1), speeds(0, 0, 0);
    ApplyCameraSway(&m, &value, &targets, &speeds, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(speeds.x, 0.4f);
    // The speed is updated first and the new speed moves the value: 0.4 * 0.1 = 0.04. The value
    // then lands in the matrix's translation row.
    EXPECT_FLOAT_EQ(value.x, 0.04f);
    EXPECT_FLOAT_EQ(value.y, 0.0f);   // a zero target keeps it at 0
    EXPECT_FLOAT_EQ(value.z, -0.04f);
    EXPECT_FLOAT_EQ(m.m[3][0], 0.04f);
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
}

}  // namespace
