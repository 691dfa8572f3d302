// The renderer camera: projection values and setters, the point projection,
// every culling test at its boundaries, and the ground outline for level,
// downward and tilted cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/scene/RedCamera.h"
#include "base/VectorMath.h"

namespace {

constexpr float kPi = 3.14159265f;

// Camera at `position` with yaw about y, then pitch about the camera's x.
Matrix4 CameraWorld(float yaw, float pitch, const Vector3& position) {
    Matrix4 p, y;
    D3DXMatrixRotationX(&p, pitch);
    D3DXMatrixRotationY(&y, yaw);
    Matrix4 world = p * y;
    world.Row(3) = position;
    world.m[3][3] = 1.0f;
    return world;
}

RedCamera PlacedCamera(const Matrix4& world) {
    RedCamera camera;
    camera.SetMatrix(world);
    return camera;
}

TEST(RedCamera, FreshCameraAndItsProjection) {
    RedCamera camera;
    EXPECT_EQ(camera.GetNear(), 2.0f);
    EXPECT_EQ(camera.GetFar(), 600.0f);
    EXPECT_NEAR(camera.GetTanHalfX(), 0.57735f, 1e-5f);
    EXPECT_NEAR(camera.GetTanHalfY(), 0.43301f, 1e-5f);
    EXPECT_EQ(camera.GetZoom(), 1.0f);
    const Matrix4& p = camera.GetProjectionMatrix();
    EXPECT_NEAR(p.m[0][0], 1.0f / 0.57735f, 1e-4f);
    EXPECT_NEAR(p.m[1][1], 1.0f / 0.43301f, 1e-4f);
    EXPECT_FLOAT_EQ(p.m[2][2], 10000.0f / 9998.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], -20000.0f / 9998.0f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    float radius = 0;
    Vector3 centre;
    camera.GetBoundingSphere(&centre, &radius);
    EXPECT_EQ(radius, 4.0f);
    camera.SetZoom(1.5f);
    camera.GetBoundingSphere(&centre, &radius);
    EXPECT_EQ(radius, 16.0f);
}

TEST(RedCamera, ZoomNarrowsTheWindowButNotTheFieldOfView) {
    RedCamera camera;
    float n, f, w1, h1, w2, h2;
    camera.GetViewVolume(&n, &f, &w1, &h1);
    const float fov = camera.GetFieldOfView();
    EXPECT_NEAR(fov, 1.0471976f, 1e-6f);
    camera.SetZoom(2.0f);
    camera.GetViewVolume(&n, &f, &w2, &h2);
    EXPECT_FLOAT_EQ(camera.GetScaleX(), camera.GetTanHalfX() / 2.0f);
    EXPECT_FLOAT_EQ(camera.GetScaleY(), camera.GetTanHalfY() / 2.0f);
    EXPECT_FLOAT_EQ(w2, w1 / 2.0f);
    EXPECT_FLOAT_EQ(h2, h1 / 2.0f);
    EXPECT_EQ(camera.GetFieldOfView(), fov);
    // SetFrustum gives back its window at zoom 1.
    RedCamera framed;
    framed.SetFrustum(0.5f, 300.0f, 0.8f, 0.6f);
    framed.GetViewVolume(&n, &f, &w1, &h1);
    EXPECT_EQ(n, 0.5f);
    EXPECT_EQ(f, 300.0f);
    EXPECT_FLOAT_EQ(w1, 0.8f);
    EXPECT_FLOAT_EQ(h1, 0.6f);
}

TEST(RedCamera, ProjectPointGivesScreenAxesAndDepth) {
    RedCamera camera;
    Vector3 out;
    camera.ProjectPoint(&out, Vector3(0, 0, -2));
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0f, 1e-6f);
    EXPECT_NEAR(out.z, 1.0f, 1e-5f);
    camera.ProjectPoint(&out, Vector3(0, 0, -600));
    EXPECT_NEAR(out.z, -1.0f, 1e-5f);
    // The right and top edges of the window at depth 10.
    const float d = 10.0f;
    camera.ProjectPoint(&out, Vector3(d * camera.GetScaleX(), d * camera.GetScaleY(), -d));
    EXPECT_NEAR(out.x, 1.0f, 1e-5f);
    EXPECT_NEAR(out.y, -1.0f, 1e-5f);   // above the axis: y negative (downwards positive)
}

TEST(RedCamera, SpheresAtTheNearFarAndSidePlanes) {
    // Looking down -z from the origin: depth is -z.
    const RedCamera camera = PlacedCamera(Matrix4::Identity());
    const float side = 50.0f * camera.GetScaleX();   // the right plane at depth 50
    struct Case {
        Vector3 centre;
        float radius, farOverride;
        int expected;
    } cases[] = {
        {{0, 0, -2.0f}, 1.0f, -1.0f, 0},     // centre on the near plane
        {{0, 0, -0.5f}, 1.0f, -1.0f, -1},    // 1.5 nearer than the near plane
        {{0, 0, -50}, 1.0f, -1.0f, 1},
        {{0, 0, 50}, 1.0f, -1.0f, -1},       // behind
        {{0, 0, -599.5f}, 1.0f, -1.0f, 0},   // across the far plane
        {{0, 0, -602}, 1.0f, -1.0f, -1},
        {{0, 0, -50}, 1.0f, 0.0f, -1},       // far override 0: all beyond the near plane is out
        {{0, 0, -50}, 1.0f, 40.0f, -1},
        {{0, 0, -50}, 1.0f, 100.0f, 1},
        {{side, 0, -50}, 1.0f, -1.0f, 0},    // centre on the right plane
        {{side + 1.2f, 0, -50}, 1.0f, -1.0f, -1},   // beyond sec x r = 1.155
        {{side + 1.1f, 0, -50}, 1.0f, -1.0f, 0},
        {{0, -50.0f * camera.GetScaleY() - 1.2f, -50}, 1.0f, -1.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre z " << c.centre.z << " x " << c.centre.x << " far " << c.farOverride);
        EXPECT_EQ(camera.ClassifySphere(c.centre, c.radius, c.farOverride), c.expected);
    }
}

TEST(RedCamera, PointsAgainstTheFrustum) {
    const Matrix4 world = CameraWorld(0.7f, -0.3f, Vector3(5, 3, -8));
    const RedCamera camera = PlacedCamera(world);
    const Vector3& z = world.Row(2);
    const Vector3& x = world.Row(0);
    const Vector3 eye = world.Row(3);
    // Exactly on the near plane of an axis-aligned camera: inside (the comparisons are inclusive).
    const RedCamera level = PlacedCamera(CameraWorld(0, 0, Vector3(5, 3, -8)));
    const Vector3 onNear(5, 3, -10);
    EXPECT_EQ(level.ClassifyPoints(&onNear, 0), -1);
    EXPECT_EQ(level.ClassifyPoints(&onNear, 1), 1);
    EXPECT_EQ(level.IsPointInFrustum(onNear, -1.0f), 1);
    const Vector3 inside = eye - z * 30.0f + x * 5.0f;
    const Vector3 right = eye - z * 30.0f + x * 30.0f;   // beyond the right plane
    const Vector3 left = eye - z * 30.0f - x * 30.0f;
    const Vector3 behind = eye + z * 5.0f;
    EXPECT_EQ(camera.IsPointInFrustum(inside, -1.0f), 1);
    EXPECT_EQ(camera.IsPointInFrustum(inside, 20.0f), -1);
    EXPECT_EQ(camera.IsPointInFrustum(right, -1.0f), -1);
    const Vector3 straddle[] = {inside, right};
    EXPECT_EQ(camera.ClassifyPoints(straddle, 2), 0);
    // Both out, but by different planes: no plane has every point outside it.
    const Vector3 around[] = {right, left};
    EXPECT_EQ(camera.ClassifyPoints(around, 2), 0);
    // Behind the eye the side tests fail both ways, so it shares the right plane with `right`.
    const Vector3 back[] = {right, behind};
    EXPECT_EQ(camera.ClassifyPoints(back, 2), -1);
    const Vector3 beside[] = {right, right + z * 2.0f};
    EXPECT_EQ(camera.ClassifyPoints(beside, 2), -1);
    const Vector3 within[] = {inside, eye - z * 3.0f};
    EXPECT_EQ(camera.ClassifyPoints(within, 2), 1);
}

TEST(RedCamera, BoxesInViewSpace) {
    RedCamera camera;
    camera.SetMatrix(Matrix4::Identity());
    const Matrix4 axes = Matrix4::Identity();
    Matrix4 turned;
    D3DXMatrixRotationY(&turned, kPi / 4);   // a unit cube turned 45 degrees: depth radius sqrt 2
    const float side = 50.0f * camera.GetScaleX();
    struct Case {
        const Matrix4* axes;
        Vector3 centre, half;
        int expected;
    } cases[] = {
        {&axes, {0, 0, -50}, {1, 1, 1}, 1},
        {&axes, {0, 0, -2.5f}, {1, 1, 1}, 0},     // reaches the near plane
        {&axes, {0, 0, -0.5f}, {1, 1, 1}, -1},    // wholly before it
        {&turned, {0, 0, -0.7f}, {1, 1, 1}, 0},   // the turned cube still reaches it
        {&axes, {0, 0, -599.5f}, {1, 1, 1}, 0},
        {&axes, {0, 0, -602}, {1, 1, 1}, -1},
        {&axes, {side + 1.0f, 0, -50}, {1, 1, 1}, 0},   // across the right plane
        {&axes, {side + 5.0f, 0, -50}, {1, 1, 1}, -1},
        {&axes, {-side - 5.0f, 0, -50}, {1, 1, 1}, -1},
        {&axes, {0, 50.0f * camera.GetScaleY() + 5.0f, -50}, {1, 1, 1}, -1},
        {&axes, {0, -50.0f * camera.GetScaleY() - 0.5f, -50}, {1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre.x << ", " << c.centre.y << ", " << c.centre.z);
        EXPECT_EQ(camera.ClassifyBox(*c.axes, c.centre, c.half), c.expected);
    }
}

TEST(RedCamera, FrustumInFrontOfAPlane) {
    // Looking along -z from height 10, level: the frustum reaches down to 10 - far x scaleY.
    const RedCamera camera = PlacedCamera(CameraWorld(0, 0, Vector3(0, 10, 0)));
    const float lowest = 10.0f - 600.0f * camera.GetScaleY();
    const Vector3 up(0, 1, 0);
    EXPECT_EQ(camera.IsFrustumInFrontOfPlane(up, lowest - 1.0f), -1);
    EXPECT_EQ(camera.IsFrustumInFrontOfPlane(up, lowest + 1.0f), 0);
    EXPECT_EQ(camera.IsFrustumInFrontOfPlane(up, 11.0f), 0);
    const Vector3 down(0, -1, 0);   // only what lies below -20 counts as in front
    EXPECT_EQ(camera.IsFrustumInFrontOfPlane(down, 20.0f), 0);
}

// Every outline edge keeps all five frustum points on its inner side, two of them on it.
void ExpectOutlineHugsThePyramid(const RedCamera& camera, const Matrix4& world) {
    const Vector3& x = world.Row(0);
    const Vector3& z = world.Row(2);
    Vector3 y;
    D3DXVec3Cross(&y, &z, &x);
    const float f = camera.GetFar();
    const Vector3 c = world.Row(3) - z * f;
    const Vector3 dx = x * (f * camera.GetScaleX()), dy = y * (f * camera.GetScaleY());
    const Vector3 points[5] = {world.Row(3), c + dx + dy, c + dx - dy, c - dx + dy, c - dx - dy};
    for (int i = 0; i < camera.GetGroundEdgeCount(); ++i) {
        const RedCamera::GroundEdge& e = camera.GetGroundEdge(i);
        EXPECT_NEAR(e.nx * e.nx + e.nz * e.nz, 1.0f, 1e-5f);
        int on = 0;
        for (const Vector3& p : points) {
            const float v = e.nx * p.x + e.nz * p.z + e.d;
            EXPECT_LE(v, 0.01f) << "edge " << i;
            if (std::fabs(v) <= 0.01f) ++on;
        }
        EXPECT_GE(on, 2) << "edge " << i;
    }
    for (const Vector3& p : points) {
        EXPECT_LE(camera.GetBoundsMin().x, p.x);
        EXPECT_GE(camera.GetBoundsMax().y, p.y);
    }
}

TEST(RedCamera, GroundOutlineByOrientation) {
    struct Case {
        float yaw, pitch;
        int minEdges, maxEdges;
    } cases[] = {
        {0.0f, 0.0f, 3, 3},           // level: the far corners coincide in pairs
        {1.1f, 0.0f, 3, 3},
        {0.3f, -kPi / 2, 4, 4},       // straight down
        {0.3f, -0.4f, 4, 5},
        {2.0f, 0.5f, 4, 5},
        {-0.8f, -1.2f, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        const Matrix4 world = CameraWorld(c.yaw, c.pitch, Vector3(3, 20, -7));
        const RedCamera camera = PlacedCamera(world);
        EXPECT_GE(camera.GetGroundEdgeCount(), c.minEdges);
        EXPECT_LE(camera.GetGroundEdgeCount(), c.maxEdges);
        ExpectOutlineHugsThePyramid(camera, world);
    }
}

TEST(RedCamera, GroundBoxesAndCopies) {
    const Matrix4 world = CameraWorld(0.0f, -kPi / 2, Vector3(0, 100, 0));   // straight down from 100
    RedCamera camera = PlacedCamera(world);
    camera.SetNearFar(2.0f, 100.0f);   // far corners 57.7 by 43.3 from the centre
    EXPECT_EQ(camera.GetGroundEdgeCount(), 4);
    EXPECT_EQ(camera.ClassifyGroundBox(Vector3(0, -500, 0), Vector3(10, 0, 10)), 1);   // y is ignored
    EXPECT_EQ(camera.ClassifyGroundBox(Vector3(57, 0, 0), Vector3(2, 0, 2)), 0);
    EXPECT_EQ(camera.ClassifyGroundBox(Vector3(70, 0, 0), Vector3(2, 0, 2)), -1);
    EXPECT_EQ(camera.ClassifyGroundBox(Vector3(0, 0, -50), Vector3(2, 0, 2)), -1);
    RedCamera point;   // far 0: the outline shrinks to the eye, no edge, every box inside
    point.SetNearFar(2.0f, 0.0f);
    EXPECT_EQ(point.GetGroundEdgeCount(), 0);
    EXPECT_EQ(point.ClassifyGroundBox(Vector3(1e6f, 0, 1e6f), Vector3()), 1);

    const RedCamera copy(camera);
    ASSERT_EQ(copy.GetGroundEdgeCount(), camera.GetGroundEdgeCount());
    for (int i = 0; i < copy.GetGroundEdgeCount(); ++i) {
        EXPECT_EQ(copy.GetGroundEdge(i).nx, camera.GetGroundEdge(i).nx);
        EXPECT_EQ(copy.GetGroundEdge(i).d, camera.GetGroundEdge(i).d);
    }
    EXPECT_EQ(copy.GetBoundsMin(), camera.GetBoundsMin());
    EXPECT_EQ(copy.GetBoundsMax(), camera.GetBoundsMax());
    EXPECT_EQ(copy.ClassifyGroundBox(Vector3(70, 0, 0), Vector3(2, 0, 2)), -1);
    EXPECT_TRUE(copy.GetViewMatrix() == InvertRigidMatrix(world));
    EXPECT_TRUE(copy.GetViewProjectionMatrix() == camera.GetViewMatrix() * camera.GetProjectionMatrix());
}

}  // namespace

namespace {

// Everything a setter derives, equal to a fresh camera set up the same way.
void ExpectSameFrustum(const RedCamera& a, const RedCamera& b, const char* what) {
    EXPECT_TRUE(a.GetViewProjectionMatrix() == b.GetViewProjectionMatrix()) << what;
    EXPECT_TRUE(a.GetProjectionMatrix() == b.GetProjectionMatrix()) << what;
    EXPECT_TRUE(a.GetBoundsMin() == b.GetBoundsMin() && a.GetBoundsMax() == b.GetBoundsMax()) << what;
    ASSERT_EQ(a.GetGroundEdgeCount(), b.GetGroundEdgeCount()) << what;
    for (int i = 0; i < a.GetGroundEdgeCount(); ++i) {
        EXPECT_EQ(a.GetGroundEdge(i).nx, b.GetGroundEdge(i).nx) << what << " " << i;
        EXPECT_EQ(a.GetGroundEdge(i).nz, b.GetGroundEdge(i).nz) << what << " " << i;
        EXPECT_EQ(a.GetGroundEdge(i).d, b.GetGroundEdge(i).d) << what << " " << i;
    }
}

}  // namespace

// The half-angle tangent is the exact one rounded once, whether the angle
// came as a constant (the default camera's, which the compiler may fold) or
// at run time (the float tan of the C library is an ulp off at 60 degrees).
TEST(RedCamera, FieldOfViewTangentIsRoundedOnce) {
    volatile float sixty = 1.0471976f;
    for (const float fov : {static_cast<float>(sixty), 0.5f, 1.2217305f, 1.5707964f}) {
        const float exact = static_cast<float>(std::tan(static_cast<long double>(fov) / 2));
        RedCamera camera;
        camera.SetProjection(2.0f, 600.0f, fov, 0.75f);
        EXPECT_EQ(camera.GetTanHalfX(), exact) << fov;
        camera.SetFieldOfView(1.0f, 0.75f);
        camera.SetFieldOfView(fov, 0.75f);
        EXPECT_EQ(camera.GetTanHalfX(), exact) << fov;
        EXPECT_EQ(camera.GetTanHalfY(), exact * 0.75f) << fov;
    }
    EXPECT_EQ(RedCamera().GetTanHalfX(), static_cast<float>(std::tan(static_cast<long double>(1.0471976f) / 2)));
}

// A camera set again to what it holds keeps its frustum; any change of the
// matrix, near, far, field of view or zoom rebuilds it as a fresh camera would.
TEST(RedCamera, RepeatedSettersKeepAndChangesRebuildTheFrustum) {
    const Matrix4 a = CameraWorld(0.7f, -0.3f, Vector3(5, 3, -8));
    const Matrix4 b = CameraWorld(-1.2f, -0.6f, Vector3(-4, 9, 2));
    RedCamera camera;
    camera.SetMatrix(a);
    for (int frame = 0; frame < 3; ++frame) {   // what the frame's camera sync does when nothing moved
        camera.SetProjection(2.0f, 600.0f, 1.0471976f, 0.75f);
        camera.SetZoom(1.0f);
        camera.SetMatrix(a);
    }
    ExpectSameFrustum(camera, PlacedCamera(a), "still");
    camera.SetMatrix(b);
    ExpectSameFrustum(camera, PlacedCamera(b), "moved");
    camera.SetMatrix(a);
    ExpectSameFrustum(camera, PlacedCamera(a), "moved back");

    const struct {
        const char* what;
        float nearDistance, farDistance, fov, zoom;
    } changes[] = {
        {"far", 2.0f, 150.0f, 1.0471976f, 1.0f},
        {"near", 5.0f, 150.0f, 1.0471976f, 1.0f},
        {"field of view", 5.0f, 150.0f, 0.5f, 1.0f},
        {"zoom", 5.0f, 150.0f, 0.5f, 2.5f},
    };
    for (const auto& c : changes) {
        camera.SetProjection(c.nearDistance, c.farDistance, c.fov, 0.75f);
        camera.SetZoom(c.zoom);
        RedCamera fresh;
        fresh.SetProjection(c.nearDistance, c.farDistance, c.fov, 0.75f);
        fresh.SetZoom(c.zoom);
        fresh.SetMatrix(a);
        ExpectSameFrustum(camera, fresh, c.what);
    }
}
