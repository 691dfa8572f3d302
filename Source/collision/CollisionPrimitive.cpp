/*
 * Answers bounds, contact and ray queries for one analytic shape by switching on kind_. The
 * setters store sizes in shared fields whose meaning depends on the kind: height_ is a full height
 * for cylinders, but a half extent for boxes and a semi-axis for ellipsoids. Collide switches on
 * A's kind and hands A's sizes to a CollideWith method of B, which switches again and picks the
 * pair routine. TestSegment goes through SweepSegment, which passes the ray to one routine per
 * kind.
 */
#include "Source/collision/CollisionPrimitive.h"

#include <cfloat>
#include <cmath>

#include "Source/collision/PrimitiveContactLocal.h"
#include "Source/collision/PrimitiveGeometryLocal.h"
#include "Source/collision/PrimitiveRayTests.h"

CollisionPrimitive::CollisionPrimitive()
    : reserved_(0), radius_(0.0f), height_(0.0f), extentX_(0.0f), extentZ_(0.0f), kind_(COLLISION_PRIMITIVE_NONE),
      bound_(0.0f)
{
}

// Clears the shape but leaves reserved_ as it stands; the constructor zeroes that too.
void CollisionPrimitive::SetNone()
{
    radius_ = 0.0f;
    height_ = 0.0f;
    extentX_ = 0.0f;
    extentZ_ = 0.0f;
    kind_ = COLLISION_PRIMITIVE_NONE;
    bound_ = 0.0f;
}

// The extents keep whatever an earlier setter stored. That is harmless only while the sphere
// branches read nothing but radius_.
void CollisionPrimitive::SetSphere(float radius)
{
    kind_ = COLLISION_PRIMITIVE_SPHERE;
    radius_ = radius;
    height_ = radius * 2.0f;
    bound_ = radius;
}

void CollisionPrimitive::SetEllipsoid(const Vector3& semiAxes)
{
    kind_ = COLLISION_PRIMITIVE_ELLIPSOID;
    extentX_ = semiAxes.x;
    height_ = semiAxes.y;
    extentZ_ = semiAxes.z;
    // The largest semi-axis becomes the radius, so (1, 3, 2) gives 3. ComputeWorldBounds builds
    // its cube from that radius, which encloses the ellipsoid at any rotation.
    float largest = semiAxes.x;
    if (semiAxes.y > largest) largest = semiAxes.y;
    if (semiAxes.z > largest) largest = semiAxes.z;
    radius_ = largest;
    bound_ = largest;
}

void CollisionPrimitive::SetBox(float x, float y, float z, float radius)
{
    kind_ = COLLISION_PRIMITIVE_BOX;
    extentX_ = x;
    height_ = y;
    extentZ_ = z;
    // Half extents 1, 2, 2 give sqrt(1 + 4 + 4) = 3. With radius -1 both radius_ and bound_ become
    // 3; with radius 0.5 only radius_ changes and bound_ stays 3. A radius of zero counts as
    // given.
    const float halfDiagonal = std::sqrt(x * x + y * y + z * z);
    radius_ = radius >= 0.0f ? radius : halfDiagonal;
    bound_ = halfDiagonal;
}

void CollisionPrimitive::SetUprightCylinder(float radius, float height)
{
    kind_ = COLLISION_PRIMITIVE_UPRIGHT_CYLINDER;
    radius_ = radius;
    height_ = height;
    bound_ = height * 0.5f;
}

void CollisionPrimitive::SetOrientedCylinder(float radius, float height)
{
    kind_ = COLLISION_PRIMITIVE_ORIENTED_CYLINDER;
    radius_ = radius;
    height_ = height;
    const float half = height * 0.5f;
    // Reaches the corner of the square prism around the cylinder, the same prism
    // ComputeWorldBounds uses. Radius 2 and height 2 give sqrt(1 + 4 + 4) = 3, while the rim
    // itself lies at sqrt(5), about 2.24.
    bound_ = std::sqrt(half * half + radius * radius + radius * radius);
}

bool CollisionPrimitive::SetFromShapeCode(uint32_t code, float a, float b, float c)
{
    switch (code) {
    case 0:
    case 1:
    case 3:
        SetSphere(a);
        return true;
    case 2:
        SetOrientedCylinder(a, b);
        return true;
    case 4:
        SetBox(a, b, c, -1.0f);
        return true;
    default:
        SetNone();
        return false;
    }
}

// Copies every field, reserved_ included, so a new field must be added here as well.
void CollisionPrimitive::CopyFrom(const CollisionPrimitive& other)
{
    reserved_ = other.reserved_;
    radius_ = other.radius_;
    height_ = other.height_;
    extentX_ = other.extentX_;
    extentZ_ = other.extentZ_;
    kind_ = other.kind_;
    bound_ = other.bound_;
}

void CollisionPrimitive::ComputeWorldBounds(float bounds[6], const Matrix4& matrix) const
{
    const Vector3 position = Position(matrix);
    Vector3 corners[8];
    // The min/max pass below reads all eight corners, but the default case sets only two; the rest
    // must already hold a point inside the bounds.
    for (Vector3& corner : corners) corner = position;

    // Half extents along three axes, all sign combinations.
    auto boxCorners = [&](const Vector3& axisX, const Vector3& axisY, const Vector3& axisZ) {
        // The low three bits of i pick the signs: i = 5 (binary 101) takes +X, -Y, +Z.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner = position;
            corner = (corner + axisX * ((i & 1) ? 1.0f : -1.0f));
            corner = (corner + axisY * ((i & 2) ? 1.0f : -1.0f));
            corner = (corner + axisZ * ((i & 4) ? 1.0f : -1.0f));
            corners[i] = corner;
        }
    };

    switch (kind_) {
    case COLLISION_PRIMITIVE_BOX:
        boxCorners((Row(matrix, 0) * extentX_), (Row(matrix, 1) * height_), (Row(matrix, 2) * extentZ_));
        break;
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        // Bounds the square prism around the cylinder, so the result encloses the cylinder but can
        // be larger than its tightest box.
        boxCorners((Row(matrix, 0) * radius_), (Row(matrix, 1) * (height_ * 0.5f)), (Row(matrix, 2) * radius_));
        break;
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        // The axis is world y whatever the matrix rotation.
        boxCorners(Vector3(radius_, 0.0f, 0.0f), Vector3(0.0f, height_ * 0.5f, 0.0f), Vector3(0.0f, 0.0f, radius_));
        break;
    default:
        // Two opposite corners are enough for a cube. Kind None has radius 0 after SetNone or
        // construction, so its bounds shrink to the position.
        corners[1] = (position + Vector3(radius_, radius_, radius_));
        corners[2] = (position - Vector3(radius_, radius_, radius_));
        break;
    }

    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const Vector3& corner : corners) {
        for (int k = 0; k < 3; ++k) {
            const float v = Component(corner, k);
            if (v < lo[k]) lo[k] = v;
            if (v > hi[k]) hi[k] = v;
        }
    }
    for (int k = 0; k < 3; ++k) {
        bounds[k] = lo[k];
        bounds[k + 3] = hi[k];
    }
}

// First step of the double dispatch. A's sizes travel as arguments because the called method runs
// on B and reads B's own fields; the A and B roles must survive the hop, or the normal would point
// the wrong way.
bool CollisionPrimitive::Collide(const Matrix4& matrixA, const CollisionPrimitive& other, const Matrix4& matrixB,
                                 Vector3& normal, float& depth) const
{
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        return other.CollideWithSphere(Position(matrixA), radius_, matrixB, normal, depth);
    case COLLISION_PRIMITIVE_BOX:
        return other.CollideWithBox(matrixA, Vector3(extentX_, height_, extentZ_), matrixB, normal, depth);
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        // Only the position is passed, which drops A's rotation and keeps the cylinder's axis on
        // world y.
        return other.CollideWithUprightCylinder(Position(matrixA), radius_, height_, matrixB, normal, depth);
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        return other.CollideWithOrientedCylinder(matrixA, radius_, height_, matrixB, normal, depth);
    default:
        return false;  // ellipsoid, none
    }
}

bool CollisionPrimitive::CollideWithSphere(const Vector3& centreA, float radiusA, const Matrix4& matrixB,
                                           Vector3& normal, float& depth) const
{
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        return SphereSphereContact(Position(matrixB), centreA, radius_, radiusA, normal, depth);
    case COLLISION_PRIMITIVE_BOX:
        // The box is B here, while CollideWithBox uses SphereBoxContact, where the box is A. The
        // two are not interchangeable, since the normal has to run from B towards A in both. The
        // cylinder and box routines come in the same two forms.
        return BoxSphereContact(matrixB, centreA, extentX_, height_, extentZ_, radiusA, normal, depth);
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        // The placement is rebuilt from the position alone, so a rotated matrix cannot tilt an
        // upright cylinder. The oriented case below passes the full matrix to the same routine.
        // Both hand over half the stored height.
        return CylinderSphereContact(At(Position(matrixB)), centreA, radius_, height_ * 0.5f, radiusA,
                                     normal, depth);
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        return CylinderSphereContact(matrixB, centreA, radius_, height_ * 0.5f, radiusA, normal, depth);
    default:
        return false;
    }
}

bool CollisionPrimitive::CollideWithBox(const Matrix4& matrixA, const Vector3& halfExtentsA, const Matrix4& matrixB,
                                        Vector3& normal, float& depth) const
{
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        return SphereBoxContact(matrixA, Position(matrixB), halfExtentsA.x, halfExtentsA.y, halfExtentsA.z, radius_,
                                normal, depth);
    case COLLISION_PRIMITIVE_BOX:
        // Box sizes are always passed in the order extentX_, height_, extentZ_, matching local x,
        // y and z; height_ is already a half extent and is not halved.
        return BoxBoxContact(matrixA, halfExtentsA, matrixB, Vector3(extentX_, height_, extentZ_), normal, depth);
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        return BoxCylinderContact(matrixA, halfExtentsA, At(Position(matrixB)), radius_, height_ * 0.5f,
                                  normal, depth);
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        return BoxCylinderContact(matrixA, halfExtentsA, matrixB, radius_, height_ * 0.5f, normal, depth);
    default:
        return false;
    }
}

bool CollisionPrimitive::CollideWithUprightCylinder(const Vector3& centreA, float radiusA, float heightA,
                                                    const Matrix4& matrixB, Vector3& normal, float& depth) const
{
    // An unrotated placement lets the general cylinder routines serve an upright A.
    const Matrix4 uprightA = At(centreA);
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        return SphereCylinderContact(uprightA, Position(matrixB), radiusA, heightA * 0.5f, radius_, normal, depth);
    case COLLISION_PRIMITIVE_BOX:
        return CylinderBoxContact(uprightA, radiusA, heightA * 0.5f, matrixB, Vector3(extentX_, height_, extentZ_),
                                  normal, depth);
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        // Unlike the other cylinder routines called here, this one receives full heights and bare
        // positions; halving the heights to match its neighbours would shrink both cylinders.
        return UprightCylindersContact(centreA, radiusA, heightA, Position(matrixB), radius_, height_, normal, depth);
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        return CylinderCylinderContact(uprightA, radiusA, heightA * 0.5f, matrixB, radius_, height_ * 0.5f, normal,
                                       depth);
    default:
        return false;
    }
}

bool CollisionPrimitive::CollideWithOrientedCylinder(const Matrix4& matrixA, float radiusA, float heightA,
                                                     const Matrix4& matrixB, Vector3& normal, float& depth) const
{
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        return SphereCylinderContact(matrixA, Position(matrixB), radiusA, heightA * 0.5f, radius_, normal, depth);
    case COLLISION_PRIMITIVE_BOX:
        return CylinderBoxContact(matrixA, radiusA, heightA * 0.5f, matrixB, Vector3(extentX_, height_, extentZ_),
                                  normal, depth);
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        return CylinderCylinderContact(matrixA, radiusA, heightA * 0.5f, At(Position(matrixB)), radius_,
                                       height_ * 0.5f, normal, depth);
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        return CylinderCylinderContact(matrixA, radiusA, heightA * 0.5f, matrixB, radius_, height_ * 0.5f, normal,
                                       depth);
    default:
        return false;
    }
}

bool CollisionPrimitive::TestSegment(const Matrix4& matrix, const Vector3& start, const Vector3& direction,
                                     float length) const
{
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
    case COLLISION_PRIMITIVE_ELLIPSOID:
    case COLLISION_PRIMITIVE_BOX:
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        // Since 1.0 means no hit, a touch reported at exactly the full length counts as a miss.
        // The kinds are listed so that None answers false without a sweep.
        return SweepSegment(matrix, start, direction, length, nullptr, 0.0f) < 1.0f;
    default:
        return false;
    }
}

float CollisionPrimitive::SweepSegment(const Matrix4& matrix, const Vector3& start, const Vector3& direction,
                                       float length, Vector3* normal, float radius) const
{
    // A negative radius is treated as zero, which makes the sweep a plain ray.
    const float grow = radius > 0.0f ? radius : 0.0f;
    // The start moves back but length stays the same, so the end moves back too. With length 10
    // and radius 0.5 the ray covers -0.5 to 9.5 along the direction; a fraction of 0.25 is 2.5
    // from the moved start, or 2.0 from the original one.
    const Vector3 from = grow > 0.0f ? (start + direction * (-grow)) : start;
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        return RaySphere(from, direction, length, Position(matrix), radius_ + grow, normal);
    case COLLISION_PRIMITIVE_ELLIPSOID:
        return RayEllipsoid(from, direction, length, matrix, Vector3(extentX_ + grow, height_ + grow, extentZ_ + grow),
                            normal);
    case COLLISION_PRIMITIVE_BOX:
        // Growing the half extents keeps the corners sharp, where a true sphere sweep would round
        // them. A box of half extent 1 with radius 0.5 gets an edge at (1.5, 1.5), about 0.71 from
        // the real edge, so a hit near edges can come early. The cylinder rims behave alike.
        return RayBox(from, direction, length, matrix, Vector3(extentX_ + grow, height_ + grow, extentZ_ + grow), normal);
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER:
        return RayUprightCylinder(from, direction, length, Position(matrix), radius_ + grow, height_ * 0.5f + grow,
                                  normal);
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        return RayOrientedCylinder(from, direction, length, matrix, radius_ + grow, height_ * 0.5f + grow, normal);
    default:
        return 1.0f;
    }
}
