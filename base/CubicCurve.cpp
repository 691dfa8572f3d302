#include "base/CubicCurve.h"

CubicCurve::CubicCurve(const Vector3& p0, const Vector3& p1, const Vector3& t0, const Vector3& t1, float duration) {
    Set(p0, p1, t0, t1, duration);
}

void CubicCurve::Set(const Vector3& p0, const Vector3& p1, const Vector3& t0, const Vector3& t1, float duration) {
    c = t0;
    d = p0;
    if (!(duration != 0.0f) || duration != duration) {
        a = Vector3(0, 0, 0);
        b = Vector3(0, 0, 0);
        c = Vector3(0, 0, 0);
        return;
    }
    const float T = duration;
    const float T2 = T * T;
    const float T3 = T2 * T;
    a.x = (2.0f * (p0.x - p1.x) + (t0.x + t1.x) * T) / T3;
    a.y = (2.0f * (p0.y - p1.y) + (t0.y + t1.y) * T) / T3;
    a.z = (2.0f * (p0.z - p1.z) + (t0.z + t1.z) * T) / T3;
    b.x = (3.0f * (p1.x - p0.x) - (2.0f * t0.x + t1.x) * T) / T2;
    b.y = (3.0f * (p1.y - p0.y) - (2.0f * t0.y + t1.y) * T) / T2;
    b.z = (3.0f * (p1.z - p0.z) - (2.0f * t0.z + t1.z) * T) / T2;
}

Vector3 CubicCurve::Position(float s) const {
    return Vector3(((a.x * s + b.x) * s + c.x) * s + d.x,
                   ((a.y * s + b.y) * s + c.y) * s + d.y,
                   ((a.z * s + b.z) * s + c.z) * s + d.z);
}

Vector3 CubicCurve::Velocity(float s) const {
    return Vector3((3.0f * a.x * s + 2.0f * b.x) * s + c.x,
                   (3.0f * a.y * s + 2.0f * b.y) * s + c.y,
                   (3.0f * a.z * s + 2.0f * b.z) * s + c.z);
}
