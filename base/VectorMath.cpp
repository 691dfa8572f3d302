// Matrix and vector helpers.
#include "base/VectorMath.h"

#include <cmath>

#include <bit>
#include <utility>

Matrix4* InvertRigidMatrix(Matrix4* out, const Matrix4& m) {
    // The result is built in a copy, and m is last read before out is written, so both may be the
    // same matrix.
    Matrix4 r = m;
    std::swap(r.m[0][1], r.m[1][0]);
    std::swap(r.m[0][2], r.m[2][0]);
    std::swap(r.m[1][2], r.m[2][1]);
    const Vector3 translation(m.m[3][0], m.m[3][1], m.m[3][2]);
    Vector3 t;
    // r is already transposed, so this applies the inverse rotation to the old translation. With
    // no rotation, (1, 2, 3) becomes (-1, -2, -3). Transposing inverts a pure rotation but does
    // not undo scale.
    D3DXVec3TransformNormal(&t, &translation, &r);
    r.m[3][0] = -t.x;
    r.m[3][1] = -t.y;
    r.m[3][2] = -t.z;
    r.m[3][3] = 1.0f;
    *out = r;
    return out;
}

Matrix4* InvertRigidMatrix(const Matrix4& m, Matrix4* out) { return InvertRigidMatrix(out, m); }

Matrix4 InvertRigidMatrix(const Matrix4& m) {
    Matrix4 r;
    InvertRigidMatrix(&r, m);
    return r;
}

Vector3* TransformDirection(Vector3* out, const Vector3& v, const Matrix4& m) {
    return D3DXVec3TransformNormal(out, &v, &m);
}

Matrix4* MatrixSetIdentity(Matrix4* m) { return D3DXMatrixIdentity(m); }

int CountSignificantBits(int n) {
    if (n <= 0) return 0;
    return std::bit_width(static_cast<unsigned>(n));
}

// Comparisons with NaN are false, so a NaN on either side yields b's component, here and in
// Vector3Max.
Vector3* Vector3Min(Vector3* out, const Vector3& a, const Vector3& b) {
    *out = Vector3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
    return out;
}

Vector3* Vector3Max(Vector3* out, const Vector3& a, const Vector3& b) {
    *out = Vector3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
    return out;
}

Vector3* Vector3Scale(Vector3* out, const Vector3& v, float s) { return D3DXVec3Scale(out, &v, s); }

Matrix4* MakeFrameFromForward(Matrix4* out, const Vector3& forward, const Vector3& upHint, const Vector3& position) {
    Vector3 f, r, u;
    D3DXVec3Normalize(&f, &forward);
    // upHint must not be parallel to forward: the cross product is then zero and gives no right
    // axis. u needs no normalising, as f and r are perpendicular unit vectors.
    D3DXVec3Cross(&r, &upHint, &f);
    D3DXVec3Normalize(&r, &r);
    D3DXVec3Cross(&u, &f, &r);
    *out = Matrix4(r.x, r.y, r.z, 0.0f, u.x, u.y, u.z, 0.0f, f.x, f.y, f.z, 0.0f, position.x, position.y, position.z,
                   1.0f);
    return out;
}

Matrix4 MakeFrameFromUp(const Vector3& up, const Vector3& position, const Vector3& forwardHint) {
    Vector3 u = up;
    // The negated test also replaces an up whose length is NaN, which a plain <= would let
    // through.
    if (!(D3DXVec3LengthSq(&u) > 1e-12f)) u = Vector3(0.0f, 1.0f, 0.0f);
    D3DXVec3Normalize(&u, &u);
    Vector3 right;
    const Vector3 hints[3] = {forwardHint, Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)};
    // A unit up cannot be parallel to both +z and +x, so one of the fixed hints serves when the
    // caller's fails.
    for (const Vector3& hint : hints) {
        D3DXVec3Cross(&right, &u, &hint);
        if (D3DXVec3LengthSq(&right) > 1e-8f) break;
    }
    D3DXVec3Normalize(&right, &right);
    Vector3 forward;
    D3DXVec3Cross(&forward, &right, &u);
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = right;
    m.Row(1) = u;
    m.Row(2) = forward;
    m.Row(3) = position;
    return m;
}

float WrapAngle(float a) {
    if (!std::isfinite(a)) return a;
    constexpr float kPi = 3.1415927f, kTurn = 6.2831855f;
    // Angles in range come back bit for bit. Others lose the nearest number of whole turns: 4.0
    // becomes 4.0 - 6.2831855 = -2.2831855.
    if (a >= -kPi && a <= kPi) return a;
    // Whole turns off at once (a loop would take forever for large angles), then the last rounding step.
    a = static_cast<float>(std::remainder(static_cast<double>(a), static_cast<double>(kTurn)));
    if (a > kPi) a -= kTurn;
    if (a < -kPi) a += kTurn;
    return a;
}
