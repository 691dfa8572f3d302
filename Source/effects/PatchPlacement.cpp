#include "Source/effects/PatchPlacement.h"

Matrix4 UprightPlacement(const Vector3& up, float scale, const Vector3& position) {
    Matrix4 m = Matrix4::Identity();
    const Vector3 u = up * scale;
    Vector3 side = Cross(u, Vector3(0.0f, 0.0f, 1.0f));
    // An up axis along z (or a flat volume) keeps the plain x axis.
    side = Dot(side, side) > 1e-12f ? Normalized(side) : Vector3(1.0f, 0.0f, 0.0f);
    Vector3 back = Cross(side, u);
    back = Dot(back, back) > 1e-12f ? Normalized(back) : Vector3(0.0f, 0.0f, 1.0f);
    m.Row(0) = side;
    m.Row(1) = u;
    m.Row(2) = back;
    m.Row(3) = position;
    m._14 = m._24 = m._34 = 0.0f;
    m._44 = 1.0f;
    return m;
}
