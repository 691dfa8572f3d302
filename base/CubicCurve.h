// Cubic Hermite segment: from p0 with tangent t0 to p1 with tangent t1 over a
// duration T; per axis a s^3 + b s^2 + c s + d at the elapsed time s.
//
//   CubicCurve curve(p0, p1, t0, t1, 2.0f);
//   Vector3 at = curve.Position(0.5f), dir = curve.Velocity(0.5f);
#pragma once

#include "platform/d3d9/D3DXMath.h"

class CubicCurve {
public:
    CubicCurve() = default;
    CubicCurve(const Vector3& p0, const Vector3& p1, const Vector3& t0, const Vector3& t1, float duration);
    // A duration of 0 (or not a number) leaves a constant curve at p0.
    void Set(const Vector3& p0, const Vector3& p1, const Vector3& t0, const Vector3& t1, float duration);
    Vector3 Position(float s) const;
    Vector3 Velocity(float s) const;

    Vector3 a{0, 0, 0};
    Vector3 b{0, 0, 0};
    Vector3 c{0, 0, 0};
    Vector3 d{0, 0, 0};
};
