// Contact tests between pairs of placed primitive shapes, and the closest
// point functions on segments they (and the mesh tests) share.
//
// Every pair test returns true on overlap and writes a unit world normal that
// points from the second shape (B) towards the first (A), and the depth A must
// move along it. Touching (zero gap) is not a contact except for box pairs,
// where zero overlap counts. On false the outputs may have been written.
// Matrices are rigid and row-major (rows right, up, forward, position);
// cylinders span minus to plus halfHeight along their up row.
#pragma once

#include "platform/d3d9/D3DXMath.h"

inline constexpr float kPrimitiveEpsilon = 1e-4f;

// Closest points of segment p0-p1 and segment q0-q1.
void ClosestPointsOfSegments(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1,
                             Vector3& pointOnP, Vector3& pointOnQ);
// Closest point of segment a-b to `point`.
void ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& point, Vector3& closest);

// Concentric spheres give normal (0, 0, 1) and depth radiusA + radiusB.
bool SphereSphereContact(const Vector3& centreB, const Vector3& centreA, float radiusB, float radiusA,
                         Vector3& normal, float& depth);

// Sphere A against box B (normal from the box towards the sphere). A sphere
// centre inside the box gives no contact.
bool BoxSphereContact(const Matrix4& boxMatrix, const Vector3& sphereCentre, float halfX, float halfY, float halfZ,
                      float sphereRadius, Vector3& normal, float& depth);
// Box A against sphere B: the same test, normal negated.
bool SphereBoxContact(const Matrix4& boxMatrix, const Vector3& sphereCentre, float halfX, float halfY, float halfZ,
                      float sphereRadius, Vector3& normal, float& depth);

// Sphere A against cylinder B (normal from the cylinder towards the sphere).
bool CylinderSphereContact(const Matrix4& cylinderMatrix, const Vector3& sphereCentre, float cylinderRadius,
                           float halfHeight, float sphereRadius, Vector3& normal, float& depth);
// Cylinder A against sphere B: the same test, normal negated.
bool SphereCylinderContact(const Matrix4& cylinderMatrix, const Vector3& sphereCentre, float cylinderRadius,
                           float halfHeight, float sphereRadius, Vector3& normal, float& depth);

// Separating-axis test of box A against box B. The normal is the face axis of
// least overlap (B x, y, z, then A x, y, z; first one wins on ties).
bool BoxBoxContact(const Matrix4& matrixA, const Vector3& halfA, const Matrix4& matrixB, const Vector3& halfB,
                   Vector3& normal, float& depth);
// Box A against cylinder B, the cylinder taken as a box (radius, halfHeight, radius).
bool BoxCylinderContact(const Matrix4& boxMatrix, const Vector3& halfExtents, const Matrix4& cylinderMatrix,
                        float cylinderRadius, float halfHeight, Vector3& normal, float& depth);
// Cylinder A (as a box) against box B.
bool CylinderBoxContact(const Matrix4& cylinderMatrix, float cylinderRadius, float halfHeight,
                        const Matrix4& boxMatrix, const Vector3& halfExtents, Vector3& normal, float& depth);

// Cylinders as segments along their up rows, B's segment first.
bool SegmentCylindersContact(const Vector3& b0, const Vector3& b1, const Vector3& upB, float radiusB,
                             const Vector3& a0, const Vector3& a1, float radiusA, Vector3& normal, float& depth);
// Cylinder A against cylinder B (any pair but two upright ones).
bool CylinderCylinderContact(const Matrix4& matrixA, float radiusA, float halfHeightA, const Matrix4& matrixB,
                             float radiusB, float halfHeightB, Vector3& normal, float& depth);
// Two upright (world y axis) cylinders with their full heights.
bool UprightCylindersContact(const Vector3& centreA, float radiusA, float heightA, const Vector3& centreB,
                             float radiusB, float heightB, Vector3& normal, float& depth);
