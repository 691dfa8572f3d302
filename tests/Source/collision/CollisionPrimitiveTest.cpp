#include "Source/collision/CollisionPrimitive.h"

#include <cmath>

#include <gtest/gtest.h>

#include "PrimitiveTestHelpers.h"

using namespace primtest;

TEST(CollisionPrimitive, StartsZeroedWithoutShape)
{
    CollisionPrimitive p;
    EXPECT_EQ(p.GetKind(), COLLISION_PRIMITIVE_NONE);
    EXPECT_EQ(p.GetReserved(), 0);
    EXPECT_EQ(p.GetRadius(), 0.0f);
    EXPECT_EQ(p.GetHeight(), 0.0f);
    EXPECT_EQ(p.GetExtentX(), 0.0f);
    EXPECT_EQ(p.GetExtentZ(), 0.0f);
    EXPECT_EQ(p.GetBound(), 0.0f);
    // No shape: no ray hit, no contact.
    EXPECT_FALSE(p.TestSegment(At(0, 0, 0), Vector3(-5, 0, 0), Vector3(1, 0, 0), 10));
    EXPECT_EQ(p.SweepSegment(At(0, 0, 0), Vector3(-5, 0, 0), Vector3(1, 0, 0), 10, nullptr, 1.0f), 1.0f);
}

TEST(CollisionPrimitive, SetUpValues)
{
    struct Case {
        const char* name;
        CollisionPrimitive p;
        int kind;
        float radius, height, extentX, extentZ, bound;
    };
    CollisionPrimitive boxGivenRadius;
    boxGivenRadius.SetBox(1, 2, 2, 0.5f);
    CollisionPrimitive boxZeroRadius;
    boxZeroRadius.SetBox(1, 2, 2, 0.0f);
    const Case cases[] = {
        {"sphere", Sphere(1.5f), COLLISION_PRIMITIVE_SPHERE, 1.5f, 3.0f, 0, 0, 1.5f},
        {"box, half diagonal", Box(1, 2, 2), COLLISION_PRIMITIVE_BOX, 3.0f, 2.0f, 1.0f, 2.0f, 3.0f},
        {"box, given radius", boxGivenRadius, COLLISION_PRIMITIVE_BOX, 0.5f, 2.0f, 1.0f, 2.0f, 3.0f},
        {"box, zero radius kept", boxZeroRadius, COLLISION_PRIMITIVE_BOX, 0.0f, 2.0f, 1.0f, 2.0f, 3.0f},
        {"ellipsoid, y largest", Ellipsoid(1, 3, 2), COLLISION_PRIMITIVE_ELLIPSOID, 3.0f, 3.0f, 1.0f, 2.0f, 3.0f},
        {"ellipsoid, z largest", Ellipsoid(1, 2, 4), COLLISION_PRIMITIVE_ELLIPSOID, 4.0f, 2.0f, 1.0f, 4.0f, 4.0f},
        {"ellipsoid, equal", Ellipsoid(2, 2, 2), COLLISION_PRIMITIVE_ELLIPSOID, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f},
        {"upright cylinder", Upright(0.5f, 1.8f), COLLISION_PRIMITIVE_UPRIGHT_CYLINDER, 0.5f, 1.8f, 0, 0, 0.9f},
        {"oriented cylinder", Oriented(1.0f, 2.0f), COLLISION_PRIMITIVE_ORIENTED_CYLINDER, 1.0f, 2.0f, 0, 0,
         std::sqrt(3.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.p.GetKind(), c.kind);
        EXPECT_FLOAT_EQ(c.p.GetRadius(), c.radius);
        EXPECT_FLOAT_EQ(c.p.GetHeight(), c.height);
        EXPECT_FLOAT_EQ(c.p.GetExtentX(), c.extentX);
        EXPECT_FLOAT_EQ(c.p.GetExtentZ(), c.extentZ);
        EXPECT_FLOAT_EQ(c.p.GetBound(), c.bound);
    }
}

TEST(CollisionPrimitive, ShapeCodesOfLevelRecords)
{
    CollisionPrimitive p;
    for (uint32_t code : {0u, 1u, 3u}) {
        ASSERT_TRUE(p.SetFromShapeCode(code, 2, 5, 7));
        EXPECT_EQ(p.GetKind(), COLLISION_PRIMITIVE_SPHERE);
        EXPECT_EQ(p.GetRadius(), 2.0f);
    }
    ASSERT_TRUE(p.SetFromShapeCode(2, 0.5f, 3, 7));
    EXPECT_EQ(p.GetKind(), COLLISION_PRIMITIVE_ORIENTED_CYLINDER);
    EXPECT_EQ(p.GetHeight(), 3.0f);
    ASSERT_TRUE(p.SetFromShapeCode(4, 1, 2, 2));
    EXPECT_EQ(p.GetKind(), COLLISION_PRIMITIVE_BOX);
    EXPECT_FLOAT_EQ(p.GetRadius(), 3.0f);

    // A code outside 0..4 leaves no stale shape behind.
    for (uint32_t code : {5u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(p.SetFromShapeCode(code, 1, 1, 1));
        EXPECT_EQ(p.GetKind(), COLLISION_PRIMITIVE_NONE);
        EXPECT_EQ(p.GetBound(), 0.0f);
        Vector3 normal;
        float depth = 0;
        EXPECT_FALSE(p.Collide(At(0, 0, 0), Sphere(1), At(0, 0, 0), normal, depth));
        EXPECT_FALSE(Sphere(1).Collide(At(0, 0, 0), p, At(0, 0, 0), normal, depth));
        EXPECT_FALSE(p.TestSegment(At(0, 0, 0), Vector3(-5, 0, 0), Vector3(1, 0, 0), 10));
    }
}

TEST(CollisionPrimitive, CopyFromCopiesEveryWord)
{
    CollisionPrimitive source = Box(1, 2, 3);
    source.SetReserved(77);
    CollisionPrimitive copy = Sphere(9);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetReserved(), 77);
    EXPECT_EQ(copy.GetKind(), COLLISION_PRIMITIVE_BOX);
    EXPECT_EQ(copy.GetRadius(), source.GetRadius());
    EXPECT_EQ(copy.GetHeight(), 2.0f);
    EXPECT_EQ(copy.GetExtentX(), 1.0f);
    EXPECT_EQ(copy.GetExtentZ(), 3.0f);
    EXPECT_EQ(copy.GetBound(), source.GetBound());
}

TEST(CollisionPrimitive, WorldBounds)
{
    struct Case {
        const char* name;
        CollisionPrimitive p;
        Matrix4 matrix;
        float bounds[6];
    };
    const Case cases[] = {
        {"sphere", Sphere(2), At(0, 0, 0), {-2, -2, -2, 2, 2, 2}},
        {"ellipsoid by its largest semi-axis", Ellipsoid(1, 3, 2), At(1, 0, 0), {-2, -3, -3, 4, 3, 3}},
        {"box turned about y", Box(1, 2, 3), Turned('y', 90), {-3, -2, -1, 3, 2, 1}},
        {"box moved", Box(1, 2, 3), At(10, 20, 30), {9, 18, 27, 11, 22, 33}},
        {"oriented cylinder lying on x", Oriented(0.5f, 4), Turned('z', 90, 1, 1, 1),
         {-1, 0.5f, 0.5f, 3, 1.5f, 1.5f}},
        // The upright cylinder spans its radius and half height about its centre,
        // whatever the matrix rotation.
        {"upright cylinder", Upright(0.5f, 1.8f), At(5, 1, 2), {4.5f, 0.1f, 1.5f, 5.5f, 1.9f, 2.5f}},
        {"upright cylinder, turned matrix", Upright(0.5f, 1.8f), Turned('x', 90, 5, 1, 2),
         {4.5f, 0.1f, 1.5f, 5.5f, 1.9f, 2.5f}},
        {"unset shape is its centre", CollisionPrimitive(), At(1, 2, 3), {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float bounds[6];
        c.p.ComputeWorldBounds(bounds, c.matrix);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(bounds[i], c.bounds[i], 1e-5f) << "index " << i;
    }
}
