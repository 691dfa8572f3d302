// Box and quaternion functions on the platform maths types.
//
//   Aabb world; TransformAabb(local, objectMatrix, &world);   // enclosing box of the moved box
//   Quaternion q; QuaternionFromMatrix(&q, m);                  // rotation of a row-vector matrix
//   QuaternionSlerp(&q, q0, q1, t);                             // shorter arc, renormalised
//   RotateVectorByQuaternion(q, &out, v);                       // v turned as a direction
#pragma once

#include "platform/d3d9/D3DXMath.h"

struct Aabb {
    Vector3 min;
    Vector3 max;
};

// The box {min, max} moved by the matrix (rotation rows 0..2, translation row 3),
// enclosed in a new axis-aligned box.
void TransformAabb(const Aabb& box, const Matrix4& matrix, Aabb* out);
void QuaternionFromMatrix(Quaternion* out, const Matrix4& matrix);
// Hamilton product a b (a on the left).
void QuaternionMultiply(Quaternion* out, const Quaternion& a, const Quaternion& b);
void QuaternionSlerp(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t);
void RotateVectorByQuaternion(const Quaternion& q, Vector3* out, const Vector3& v);
