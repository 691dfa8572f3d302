// Ray tests against single primitive shapes, and the small overlap
// predicates of the spatial grid.
//
// A ray is start + direction * s for s in [0, length], direction unit length.
// Each ray function returns the fraction of the length at the first hit,
// 1.0 meaning no hit, and writes the outward unit normal there when `normal`
// is not null. A start inside the shape is no hit, except for spheres, which
// answer 0. A zero, negative or NaN length or size hits nothing.
#pragma once

#include "platform/d3d9/D3DXMath.h"

float RaySphere(const Vector3& start, const Vector3& direction, float length, const Vector3& centre, float radius,
                Vector3* normal);
// Semi-axes along the matrix's right, up and forward rows.
float RayEllipsoid(const Vector3& start, const Vector3& direction, float length, const Matrix4& matrix,
                   const Vector3& semiAxes, Vector3* normal);
// Slab test in box space. localStart is relative to the box centre, localStep
// is the local direction times the length. faceCode: (axis + 1) * side, -3..3.
float RayBoxLocal(const Vector3& localStart, const Vector3& localStep, const Vector3& halfExtents, int* faceCode);
float RayBox(const Vector3& start, const Vector3& direction, float length, const Matrix4& matrix,
             const Vector3& halfExtents, Vector3* normal);
// True when the point lies inside an upright cylinder (band inclusive, disc strict).
bool PointInUprightCylinder(const Vector3& point, const Vector3& centre, float radius, float halfHeight);
// Side wall only. A start inside answers 1.0 but still writes the normal
// (0, +-1, 0) by whether the start lies above the centre.
float RayUprightCylinderSide(const Vector3& start, const Vector3& direction, float length, const Vector3& centre,
                             float radius, float halfHeight, Vector3* normal);
float RayUprightCylinder(const Vector3& start, const Vector3& direction, float length, const Vector3& centre,
                         float radius, float halfHeight, Vector3* normal);
// Cylinder along the matrix's up row.
float RayOrientedCylinder(const Vector3& start, const Vector3& direction, float length, const Matrix4& matrix,
                          float radius, float halfHeight, Vector3* normal);

// Grid predicates.
// Squared distance from the centre to the box is at most radius squared (a
// NaN centre touches nothing). Inline: every grid walk runs it per slot.
inline bool SphereTouchesBox(const Vector3& centre, const Vector3& boxMin, float radius, const Vector3& boxMax)
{
    auto axis = [](float c, float lo, float hi) {
        if (!(c >= lo)) return (lo - c) * (lo - c);
        return c > hi ? (c - hi) * (c - hi) : 0.0f;
    };
    float distSq = axis(centre.x, boxMin.x, boxMax.x);
    distSq += axis(centre.y, boxMin.y, boxMax.y);
    distSq += axis(centre.z, boxMin.z, boxMax.z);
    return distSq <= radius * radius;
}
// The segment enters (or starts inside) the sphere.
bool SegmentTouchesSphere(const Vector3& centre, const Vector3& start, float radius, const Vector3& direction,
                          float length);
// Squared centre distance strictly below (radius1 + radius2) squared.
bool SpheresOverlap(const Vector3& centre1, const Vector3& centre2, float radius1, float radius2);
