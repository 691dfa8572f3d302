// Box and quaternion functions on the platform maths types.
//
//   Aabb world; TransformAabb(local, objectMatrix, &world);   // enclosing box of the moved box
//   Quaternion q; QuaternionFromMatrix(&q, m);                  // rotation of a row-vector matrix
//   QuaternionSlerp(&q, q0, q1, t);                             // shorter arc, renormalised
//   RotateVectorByQuaternion(q, &out, v);                       // v turned as a direction
#pragma once

#include <cmath>

#include "platform/d3d9/D3DXMath.h"

struct Aabb {
    Vector3 min;
    Vector3 max;
};

// The box {min, max} moved by the matrix (rotation rows 0..2, translation row 3),
// enclosed in a new axis-aligned box.
void TransformAabb(const Aabb& box, const Matrix4& matrix, Aabb* out);
// The rotation of the matrix's upper 3 x 3 (row vectors); inline, as every object entry on the wire takes one.
inline void QuaternionFromMatrix(Quaternion* out, const Matrix4& matrix) {
    const float (&m)[4][4] = matrix.m;
    float q[4];   // x, y, z, w
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        q[3] = 0.5f * s;
        const float r = 0.5f / s;
        q[0] = (m[2][1] - m[1][2]) * r;
        q[1] = (m[0][2] - m[2][0]) * r;
        q[2] = (m[1][0] - m[0][1]) * r;
    } else {
        int i = 0;
        if (m[1][1] > m[0][0]) i = 1;
        if (m[2][2] > m[i][i]) i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        q[i] = 0.5f * s;
        const float r = 0.5f / s;
        q[3] = (m[k][j] - m[j][k]) * r;
        q[j] = (m[i][j] + m[j][i]) * r;
        q[k] = (m[i][k] + m[k][i]) * r;
    }
    out->x = -q[0];
    out->y = -q[1];
    out->z = -q[2];
    out->w = q[3];
}
// Hamilton product a b (a on the left).
void QuaternionMultiply(Quaternion* out, const Quaternion& a, const Quaternion& b);
void QuaternionSlerp(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t);
void RotateVectorByQuaternion(const Quaternion& q, Vector3* out, const Vector3& v);
