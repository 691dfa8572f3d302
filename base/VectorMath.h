// Matrix and vector helpers shared by the game layers, over platform/d3d9/D3DXMath.h.
//
//   Matrix4 view;
//   InvertRigidMatrix(&view, cameraWorld);             // rotation + translation only
//   Vector3 local;
//   TransformDirection(&local, worldDir, view);        // rotation only
//   int bits = CountSignificantBits(1000);             // 10
#pragma once

#include <cmath>

#include "platform/d3d9/D3DXMath.h"

// Every component finite (no infinity, no NaN).
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Inverse of a rotation-and-translation matrix: the 3x3 transposed (the fourth
// column kept as it was), the fourth row -(translation x transposed 3x3) with
// w 1. `out` may be `m`. Yields out.
Matrix4* InvertRigidMatrix(Matrix4* out, const Matrix4& m);
Matrix4* InvertRigidMatrix(const Matrix4& m, Matrix4* out);
Matrix4 InvertRigidMatrix(const Matrix4& m);

// v rotated (and scaled) by m; translation ignored. Yields out.
Vector3* TransformDirection(Vector3* out, const Vector3& v, const Matrix4& m);

Matrix4* MatrixSetIdentity(Matrix4* m);

// floor(log2 n) + 1 for n > 0, 0 for n <= 0.
int CountSignificantBits(int n);

Vector3* Vector3Min(Vector3* out, const Vector3& a, const Vector3& b);
Vector3* Vector3Max(Vector3* out, const Vector3& a, const Vector3& b);
Vector3* Vector3Scale(Vector3* out, const Vector3& v, float s);

// (A frame from rows already known: Matrix4::SetRows in platform/d3d9/D3DXMath.h.)
// A frame looking along `forward` (normalised, row 2) with right =
// normalise(up x forward) (row 0), up = forward x right (row 1) and the
// position in row 3 (w 1).
Matrix4* MakeFrameFromForward(Matrix4* out, const Vector3& forward, const Vector3& upHint, const Vector3& position);

// Frame with the normalised `up` as row 1, right = normalise(up x hint) as
// row 0, forward = right x up as row 2 and `position` as row 3 (w 1). A hint
// along `up` (or zero) cannot give a right axis: the hint's component
// across up is tried, then world +z, then world +x.
Matrix4 MakeFrameFromUp(const Vector3& up, const Vector3& position, const Vector3& forwardHint);

// An angle in radians brought into [-3.1415927, 3.1415927] by whole turns of 6.2831855 (not finite: unchanged).
float WrapAngle(float a);
