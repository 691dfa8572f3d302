#include <cmath>

#include <gtest/gtest.h>

#include "Source/collision/ContactPlanes.h"

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(ContactPlanes, AddStopsAtTheCapacity)
{
    ContactPlanes planes(2);
    EXPECT_TRUE(planes.Add({0, 1, 0}));
    EXPECT_TRUE(planes.Add({1, 0, 0}));
    EXPECT_FALSE(planes.Add({0, 0, 1}));
    EXPECT_EQ(planes.GetCount(), 2);
    planes.Clear();
    EXPECT_EQ(planes.GetCount(), 0);
    EXPECT_TRUE(planes.Add({0, 0, 1}));
    // Capacity is bounded by the 20 stored normals.
    ContactPlanes big(50);
    EXPECT_EQ(big.GetCapacity(), ContactPlanes::kMaxPlanes);
    for (int i = 0; i < ContactPlanes::kMaxPlanes; ++i) EXPECT_TRUE(big.Add({0, 1, 0}));
    EXPECT_FALSE(big.Add({0, 1, 0}));
    EXPECT_EQ(ContactPlanes(-3).GetCapacity(), 0);
}

TEST(ContactPlanes, VelocitySlidesAlongAPlaneAndStopsInACorner)
{
    struct Case {
        const char* what;
        Vector3 normals[2];
        int count;
        Vector3 velocity;
        Vector3 expected;
    } cases[] = {
        {"into a floor slides", {{0, 1, 0}}, 1, {3, -2, 1}, {3, 0, 1}},
        {"away from the floor unchanged", {{0, 1, 0}}, 1, {3, 2, 1}, {3, 2, 1}},
        {"along the floor unchanged", {{0, 1, 0}}, 1, {3, 0, 1}, {3, 0, 1}},
        {"into a corner stops", {{1, 0, 0}, {0, 0, 1}}, 2, {-2, 0, -5}, {0, 0, 0}},
        {"corner keeps the free part", {{1, 0, 0}, {0, 0, 1}}, 2, {-2, 4, -5}, {0, 4, 0}},
        {"away from both walls unchanged", {{1, 0, 0}, {0, 0, 1}}, 2, {2, 0, 5}, {2, 0, 5}},
    };
    for (const Case& c : cases) {
        ContactPlanes planes(10);
        for (int i = 0; i < c.count; ++i) planes.Add(c.normals[i]);
        Vector3 v = c.velocity;
        planes.ClipVelocity(v);
        ExpectNear(v, c.expected);
        SCOPED_TRACE(c.what);
    }
}

TEST(ContactPlanes, ClipVelocityIsOnePassInOrder)
{
    // Two walls meeting at an acute angle: the second clip turns the velocity
    // back into the first wall, and one pass leaves it so.
    const float s = std::sqrt(0.5f);
    ContactPlanes planes(10);
    planes.Add({1, 0, 0});
    planes.Add({-s, 0, s});
    Vector3 v(-1, 0, -1);
    planes.ClipVelocity(v);
    ExpectNear(v, {-0.5f, 0, -0.5f});
}

TEST(ContactPlanes, ClipDirection)
{
    const float s = std::sqrt(0.5f);
    ContactPlanes empty;
    float d = 1.0f;
    ExpectNear(empty.ClipDirection({0, -1, 0}, d), {0, -1, 0});
    EXPECT_EQ(d, 1.0f);

    ContactPlanes wall(10);
    wall.Add({1, 0, 0});
    // Straight into the plane: nothing left, distance kept.
    d = 2.0f;
    ExpectNear(wall.ClipDirection({-1, 0, 0}, d), {0, 0, 0});
    EXPECT_EQ(d, 2.0f);
    // 45 degrees in: the tangential part, renormalised; the distance grows by
    // 1 / 0.7071, so moving along it still separates by the original amount.
    d = 1.0f;
    const Vector3 out = wall.ClipDirection({-s, 0, s}, d);
    ExpectNear(out, {0, 0, 1});
    EXPECT_NEAR(d, 1.0f / s, 1e-4f);
    // Pointing away: unchanged.
    d = 1.0f;
    ExpectNear(wall.ClipDirection({s, s, 0}, d), {s, s, 0});
    EXPECT_EQ(d, 1.0f);
    // Above 5 units nothing is clipped, at 5 it is.
    d = 5.5f;
    ExpectNear(wall.ClipDirection({-1, 0, 0}, d), {-1, 0, 0});
    EXPECT_EQ(d, 5.5f);
    d = 5.0f;
    ExpectNear(wall.ClipDirection({-s, 0, s}, d), {0, 0, 1});
    EXPECT_NEAR(d, 5.0f / s, 1e-3f);
}

}  // namespace
