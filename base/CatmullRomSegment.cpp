/*
 * Evaluates a cubic through p1 and p2 one axis at a time. The coefficients are worked out from the
 * four points on every call, so p may be changed directly between calls.
 */
#include "base/CatmullRomSegment.h"

namespace {

// Per axis: A t^3 + B t^2 + C t + p1.
struct Coefficients {
    float A, B, C, D;
};

// Points 0, 1, 2, 3 give A = 0, B = 0, C = 1, D = 1, so t = 0.5 yields 1.5.
Coefficients Axis(float p0, float p1, float p2, float p3) {
    return {-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3,
            p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3,
            -0.5f * p0 + 0.5f * p2,
            p1};
}

float At(const Coefficients& k, float t) { return ((k.A * t + k.B) * t + k.C) * t + k.D; }
// The derivative by t, so a velocity is per unit of t, not per second.
float Slope(const Coefficients& k, float t) { return (3.0f * k.A * t + 2.0f * k.B) * t + k.C; }

}  // namespace

void CatmullRomSegment::Set(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    p[0] = p0;
    p[1] = p1;
    p[2] = p2;
    p[3] = p3;
}

// The new segment starts where the old one ended, with the same slope.
void CatmullRomSegment::Push(const Vector3& point) {
    p[0] = p[1];
    p[1] = p[2];
    p[2] = p[3];
    p[3] = point;
}

void CatmullRomSegment::Clear() {
    for (Vector3& v : p) v = Vector3(0, 0, 0);
}

Vector3 CatmullRomSegment::Position(float t) const {
    return Vector3(At(Axis(p[0].x, p[1].x, p[2].x, p[3].x), t),
                   At(Axis(p[0].y, p[1].y, p[2].y, p[3].y), t),
                   At(Axis(p[0].z, p[1].z, p[2].z, p[3].z), t));
}

Vector3 CatmullRomSegment::Velocity(float t) const {
    return Vector3(Slope(Axis(p[0].x, p[1].x, p[2].x, p[3].x), t),
                   Slope(Axis(p[0].y, p[1].y, p[2].y, p[3].y), t),
                   Slope(Axis(p[0].z, p[1].z, p[2].z, p[3].z), t));
}
