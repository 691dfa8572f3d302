/*
 * Solves the cubic's coefficients once in Set, so that Position and Velocity only evaluate
 * polynomials.
 */
#include "base/CubicCurve.h"

CubicCurve::CubicCurve(const Vector3& p0, const Vector3& p1, const Vector3& t0, const Vector3& t1, float duration) {
    Set(p0, p1, t0, t1, duration);
}

void CubicCurve::Set(const Vector3& p0, const Vector3& p1, const Vector3& t0, const Vector3& t1, float duration) {
    c = t0;
    d = p0;
    if (duration == 0.0f || duration != duration) {
        // c is cleared too, or t0 would still move the curve off p0.
        a = b = c = Vector3(0, 0, 0);
        return;
    }
    const float T = duration;
    const float T2 = T * T;
    const float T3 = T2 * T;
    // Follows from Position(T) = p1 and Velocity(T) = t1.
    a = ((p0 - p1) * 2.0f + (t0 + t1) * T) / T3;
    b = ((p1 - p0) * 3.0f - (t0 * 2.0f + t1) * T) / T2;
}

Vector3 CubicCurve::Position(float s) const { return ((a * s + b) * s + c) * s + d; }

Vector3 CubicCurve::Velocity(float s) const { return (a * 3.0f * s + b * 2.0f) * s + c; }
