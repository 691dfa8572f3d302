// Vector, matrix and quaternion maths (extension-library conventions).
#include "platform/d3d9/D3DXMath.h"

#include <cmath>

Matrix4 Matrix4::Identity() {
    Matrix4 r;
    D3DXMatrixIdentity(&r);
    return r;
}

// Each vector becomes one row. Vectors are multiplied from the left in this code, so row i is the
// image of axis i.
Matrix4 Matrix4::FromRows(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3) {
    return Matrix4(r0.x, r0.y, r0.z, r0.w, r1.x, r1.y, r1.z, r1.w, r2.x, r2.y, r2.z, r2.w, r3.x, r3.y, r3.z, r3.w);
}

// Builds an object-to-world matrix: the axes fill the first three rows and the position the last.
// The axes are used as given, so any scale or skew in them ends up in the matrix.
Matrix4* Matrix4::SetRows(Matrix4* out, const Vector3& right, const Vector3& up, const Vector3& forward,
                          const Vector3& position) {
    *out = Matrix4(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y, forward.z, 0.0f,
                   position.x, position.y, position.z, 1.0f);
    return out;
}

// With row vectors the left matrix acts first: v * (a * b) applies a, then b.
Matrix4 Matrix4::operator*(const Matrix4& b) const {
    Matrix4 r;
    D3DXMatrixMultiply(&r, this, &b);
    return r;
}

// Compares exactly, with no tolerance. A matrix holding a NaN is not even equal to itself.
bool Matrix4::operator==(const Matrix4& b) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != b.m[i][j]) return false;
    return true;
}

// Vector3

float D3DXVec3Length(const Vector3* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

// Here and in the functions below the result is computed in full before it is stored, so out may
// be the same object as an input.
Vector3* D3DXVec3Add(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

Vector3* D3DXVec3Subtract(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

Vector3* D3DXVec3Scale(Vector3* out, const Vector3* v, float s) {
    *out = Vector3(v->x * s, v->y * s, v->z * s);
    return out;
}

// t is not clamped: between 2 and 4, t = 0.5 gives 3 and t = 1.5 gives 5.
Vector3* D3DXVec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t) {
    *out = Vector3(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z));
    return out;
}

// Works per component, so the result can be a corner that neither input holds, as when growing a
// bounding box. fmin and fmax return the other operand when one is NaN.
Vector3* D3DXVec3Minimize(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z));
    return out;
}

Vector3* D3DXVec3Maximize(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z));
    return out;
}

Vector3* D3DXVec3Normalize(Vector3* out, const Vector3* v) {
    const float length = D3DXVec3Length(v);
    // A vector of length zero has no direction; this branch avoids the division by zero and
    // returns a default-constructed vector instead.
    if (length == 0.0f) {
        *out = Vector3();
    } else {
        *out = Vector3(v->x / length, v->y / length, v->z / length);
    }
    return out;
}

// Transforms a point, with an implied w of 1, and divides by the resulting w, so a projection
// matrix gives final projected coordinates. The caller must keep w away from zero, which a
// perspective matrix produces for points in the eye's plane.
Vector3* D3DXVec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m) {
    const float x = v->x, y = v->y, z = v->z;
    // For matrices whose last column is 0, 0, 0, 1 this is exactly 1 and the division changes
    // nothing.
    const float w = x * m->m[0][3] + y * m->m[1][3] + z * m->m[2][3] + m->m[3][3];
    *out = Vector3((x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0] + m->m[3][0]) / w,
                   (x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1] + m->m[3][1]) / w,
                   (x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2] + m->m[3][2]) / w);
    return out;
}

// Transforms a direction: row 3 is left out, so translation has no effect. The length is not
// restored, and under uneven scaling a surface normal needs the inverse transpose of the matrix
// instead.
Vector3* D3DXVec3TransformNormal(Vector3* out, const Vector3* v, const Matrix4* m) {
    const float x = v->x, y = v->y, z = v->z;
    *out = Vector3(x * m->m[0][0] + y * m->m[1][0] + z * m->m[2][0],
                   x * m->m[0][1] + y * m->m[1][1] + z * m->m[2][1],
                   x * m->m[0][2] + y * m->m[1][2] + z * m->m[2][2]);
    return out;
}

// Unlike D3DXVec3TransformCoord this keeps w and does not divide, which is what clip-space work
// needs.
Vector4* D3DXVec3Transform(Vector4* out, const Vector3* v, const Matrix4* m) {
    const Vector4 v4(*v, 1.0f);
    return D3DXVec4Transform(out, &v4, m);
}

// Vector4

float D3DXVec4Length(const Vector4* v) { return std::sqrt(D3DXVec4Dot(v, v)); }

Vector4* D3DXVec4Transform(Vector4* out, const Vector4* v, const Matrix4* m) {
    // The components are copied first and the result collected in r, so v and out may be the same
    // vector.
    const float x = v->x, y = v->y, z = v->z, w = v->w;
    float r[4];
    for (int c = 0; c < 4; ++c) r[c] = x * m->m[0][c] + y * m->m[1][c] + z * m->m[2][c] + w * m->m[3][c];
    *out = Vector4(r[0], r[1], r[2], r[3]);
    return out;
}

// Matrix4

Matrix4* D3DXMatrixIdentity(Matrix4* out) {
    *out = Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Exact as well: a matrix multiplied by its computed inverse may miss the identity by rounding and
// fail this test.
bool D3DXMatrixIsIdentity(const Matrix4* m) { return *m == Matrix4::Identity(); }

Matrix4* D3DXMatrixMultiply(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    // The product is built in a local because each element needs a whole row and column of the
    // inputs. Callers such as D3DXMatrixRotationYawPitchRoll pass the same matrix as input and
    // output.
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

Matrix4* D3DXMatrixTranspose(Matrix4* out, const Matrix4* m) {
    // The local matters here too: transposing directly in place would read elements that were
    // already overwritten.
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

namespace {

// Cofactor expansion over 2x2 minors of the upper and lower row pairs.
struct Minors {
    // The entries 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, in both arrays.
    float s[6];   // rows 0-1
    float c[6];   // rows 2-3
    explicit Minors(const Matrix4& a) {
        const float(*m)[4] = a.m;
        s[0] = m[0][0] * m[1][1] - m[1][0] * m[0][1];
        s[1] = m[0][0] * m[1][2] - m[1][0] * m[0][2];
        s[2] = m[0][0] * m[1][3] - m[1][0] * m[0][3];
        s[3] = m[0][1] * m[1][2] - m[1][1] * m[0][2];
        s[4] = m[0][1] * m[1][3] - m[1][1] * m[0][3];
        s[5] = m[0][2] * m[1][3] - m[1][2] * m[0][3];
        c[5] = m[2][2] * m[3][3] - m[3][2] * m[2][3];
        c[4] = m[2][1] * m[3][3] - m[3][1] * m[2][3];
        c[3] = m[2][1] * m[3][2] - m[3][1] * m[2][2];
        c[2] = m[2][0] * m[3][3] - m[3][0] * m[2][3];
        c[1] = m[2][0] * m[3][2] - m[3][0] * m[2][2];
        c[0] = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    }
    float Determinant() const {
        // Each upper minor is multiplied by the lower minor of the two remaining columns, which is
        // why the indices add up to 5. For a diagonal of 2, 3, 4, 1 only s[0] * c[5] = 6 * 4 = 24
        // is left.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

float D3DXMatrixDeterminant(const Matrix4* m) { return Minors(*m).Determinant(); }

// Returns null and leaves out untouched when there is no inverse, so the result must be checked
// before out is used. The determinant is written in either case if the caller asked for it.
Matrix4* D3DXMatrixInverse(Matrix4* out, float* determinant, const Matrix4* a) {
    const Minors mi(*a);
    const float det = mi.Determinant();
    if (determinant != nullptr) *determinant = det;
    // The finite test also stops matrices with NaN or with entries so large that the determinant
    // overflowed. Only an exact zero counts as singular, so a nearly singular matrix still gets an
    // inverse with very large entries.
    if (det == 0.0f || !std::isfinite(det)) return nullptr;
    const float(*m)[4] = a->m;
    const float* s = mi.s;
    const float* c = mi.c;
    const float inv = 1.0f / det;
    Matrix4 r;
    // The inverse is the transposed cofactor matrix divided by the determinant. Columns 0 and 1 of
    // the result use the lower minors c, columns 2 and 3 the upper minors s. The local r is needed
    // because m still points into a, which may be out.
    r.m[0][0] = (m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3]) * inv;
    r.m[0][1] = (-m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3]) * inv;
    r.m[0][2] = (m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3]) * inv;
    r.m[0][3] = (-m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3]) * inv;
    r.m[1][0] = (-m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1]) * inv;
    r.m[1][1] = (m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1]) * inv;
    r.m[1][2] = (-m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1]) * inv;
    r.m[1][3] = (m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1]) * inv;
    r.m[2][0] = (m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0]) * inv;
    r.m[2][1] = (-m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0]) * inv;
    r.m[2][2] = (m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0]) * inv;
    r.m[2][3] = (-m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0]) * inv;
    r.m[3][0] = (-m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0]) * inv;
    r.m[3][1] = (m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0]) * inv;
    r.m[3][2] = (-m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0]) * inv;
    r.m[3][3] = (m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0]) * inv;
    *out = r;
    return out;
}

Matrix4* D3DXMatrixTranslation(Matrix4* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    // Translation sits in the last row, where the row-vector product adds it to the transformed
    // point.
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

Matrix4* D3DXMatrixScaling(Matrix4* out, float sx, float sy, float sz) {
    *out = Matrix4(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// Angles are in radians. At a quarter turn this takes +y to +z, the Y version takes +z to +x and
// the Z version takes +x to +y.
Matrix4* D3DXMatrixRotationX(Matrix4* out, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    *out = Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

Matrix4* D3DXMatrixRotationY(Matrix4* out, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    *out = Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

Matrix4* D3DXMatrixRotationZ(Matrix4* out, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    *out = Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Rotation about any axis through the origin; the axis need not have unit length. For the axis (0,
// 0, 1) the terms reduce to the matrix of D3DXMatrixRotationZ.
Matrix4* D3DXMatrixRotationAxis(Matrix4* out, const Vector3* axis, float angle) {
    Vector3 n;
    D3DXVec3Normalize(&n, axis);
    const float s = std::sin(angle), c = std::cos(angle), d = 1.0f - c;
    *out = Matrix4(d * n.x * n.x + c, d * n.x * n.y + s * n.z, d * n.x * n.z - s * n.y, 0,
                   d * n.y * n.x - s * n.z, d * n.y * n.y + c, d * n.y * n.z + s * n.x, 0,
                   d * n.z * n.x + s * n.y, d * n.z * n.y - s * n.x, d * n.z * n.z + c, 0,
                   0, 0, 0, 1);
    return out;
}

// Expects a unit quaternion, since nothing is normalised here; other lengths distort the matrix.
// For z = w = 0.7071 the first row becomes 0, 1, 0, the quarter turn that takes +x to +y.
Matrix4* D3DXMatrixRotationQuaternion(Matrix4* out, const Quaternion* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = Matrix4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0,
                   2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0,
                   2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0,
                   0, 0, 0, 1);
    return out;
}

Matrix4* D3DXMatrixRotationYawPitchRoll(Matrix4* out, float yaw, float pitch, float roll) {
    // Roll about z, then pitch about x, then yaw about y.
    Matrix4 r, p, y;
    D3DXMatrixRotationZ(&r, roll);
    D3DXMatrixRotationX(&p, pitch);
    D3DXMatrixRotationY(&y, yaw);
    // Writing into r while reading it works because D3DXMatrixMultiply finishes its local result
    // first. Swapping the factors would change the order of the turns.
    D3DXMatrixMultiply(&r, &r, &p);
    return D3DXMatrixMultiply(out, &r, &y);
}

// Builds the inverse of the camera's placement: the axes go into columns, which undoes the
// rotation, and the last row moves the eye to the origin. eye and at must differ and up must not
// be parallel to the view direction, or a cross product vanishes and no usable axes remain.
Matrix4* D3DXMatrixLookAtLH(Matrix4* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
    Vector3 zAxis, xAxis, yAxis;
    D3DXVec3Subtract(&zAxis, at, eye);
    D3DXVec3Normalize(&zAxis, &zAxis);
    D3DXVec3Cross(&xAxis, up, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    // Needs no normalising: the cross product of two perpendicular unit vectors already has length
    // 1.
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
    *out = Matrix4(xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y, yAxis.y, zAxis.y, 0, xAxis.z, yAxis.z, zAxis.z, 0,
                   -D3DXVec3Dot(&xAxis, eye), -D3DXVec3Dot(&yAxis, eye), -D3DXVec3Dot(&zAxis, eye), 1);
    return out;
}

// The 1 in the third row copies view depth into w, so the later division shrinks distant points.
// Depth maps to 0 at zNear and 1 at zFar: with 1 and 101, q is 1.01, and z = 101 gives (102.01 -
// 1.01) / 101 = 1. The field of view is vertical and in radians, and the two planes must differ.
Matrix4* D3DXMatrixPerspectiveFovLH(Matrix4* out, float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    const float q = zFar / (zFar - zNear);
    *out = Matrix4(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0);
    return out;
}

// w stays 1, so size does not depend on distance and depth is linear: with planes at 1 and 101, z
// = 51 gives 0.51 - 0.01 = 0.5. x from -width / 2 to width / 2 maps to -1 to 1.
Matrix4* D3DXMatrixOrthoLH(Matrix4* out, float width, float height, float zNear, float zFar) {
    const float q = 1.0f / (zFar - zNear);
    *out = Matrix4(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, q, 0, 0, 0, -zNear * q, 1);
    return out;
}

// Quaternion

Quaternion* D3DXQuaternionIdentity(Quaternion* out) {
    *out = Quaternion(0, 0, 0, 1);
    return out;
}

// For unit quaternions this is the cosine of half the angle between the two rotations; a negative
// value means they lie on opposite sides of the sphere.
float D3DXQuaternionDot(const Quaternion* a, const Quaternion* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXQuaternionLength(const Quaternion* q) { return std::sqrt(D3DXQuaternionDot(q, q)); }

// For a unit quaternion this is the inverse rotation; other lengths would also need a division by
// the squared length.
Quaternion* D3DXQuaternionConjugate(Quaternion* out, const Quaternion* q) {
    *out = Quaternion(-q->x, -q->y, -q->z, q->w);
    return out;
}

Quaternion* D3DXQuaternionNormalize(Quaternion* out, const Quaternion* q) {
    const float length = D3DXQuaternionLength(q);
    // A zero quaternion stays all zeros rather than becoming the identity.
    // D3DXMatrixRotationQuaternion still turns it into the identity matrix.
    if (length == 0.0f) {
        *out = Quaternion(0, 0, 0, 0);
    } else {
        *out = Quaternion(q->x / length, q->y / length, q->z / length, q->w / length);
    }
    return out;
}

// The result rotates by q1 first and then by q2, the same order as a matrix product, although the
// quaternion product itself is written q2 q1.
Quaternion* D3DXQuaternionMultiply(Quaternion* out, const Quaternion* q1, const Quaternion* q2) {
    // Copies, so out may be either input.
    const Quaternion a = *q2, b = *q1;   // out = q2 q1
    *out = Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    return out;
}

// Half the angle is used because a quaternion acts twice when it rotates a vector. Half a turn
// about z gives (0, 0, 1, 0), with w = cos(90 degrees) = 0 apart from rounding.
Quaternion* D3DXQuaternionRotationAxis(Quaternion* out, const Vector3* axis, float angle) {
    Vector3 n;
    D3DXVec3Normalize(&n, axis);
    const float s = std::sin(angle / 2.0f);
    *out = Quaternion(n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f));
    return out;
}

// Reads only the upper 3 x 3 part, which must be a pure rotation; scale has to be taken out
// beforehand, and translation is ignored.
Quaternion* D3DXQuaternionRotationMatrix(Quaternion* out, const Matrix4* a) {
    const float(*m)[4] = a->m;
    const float trace = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    Quaternion q;
    // For a rotation the sum equals 4w², so above 1 the value of w is large enough to divide by.
    // The identity gives 4, s = 4 and w = 1.
    if (trace > 1.0f) {
        const float s = 2.0f * std::sqrt(trace);
        q = Quaternion((m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s);
    } else {
        // With a small w the largest diagonal entry picks the largest of x, y and z, which keeps
        // the divisor s well away from zero. For half a turn about z the diagonal is -1, -1, 1: i
        // becomes 2, s is 4 and the result is (0, 0, 1, 0).
        int i = 0;
        if (m[1][1] > m[i][i]) i = 1;
        if (m[2][2] > m[i][i]) i = 2;
        if (i == 0) {
            const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
            q = Quaternion(0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] - m[2][1]) / s);
        } else if (i == 1) {
            const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
            q = Quaternion((m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s);
        } else {
            const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
            q = Quaternion((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s);
        }
    }
    *out = q;
    return out;
}

// Blends two unit quaternions at constant angular speed, from q1 at t = 0 to the rotation of q2 at
// t = 1.
Quaternion* D3DXQuaternionSlerp(Quaternion* out, const Quaternion* q1, const Quaternion* q2, float t) {
    float dot = D3DXQuaternionDot(q1, q2);
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot is turned around to take the shorter of
    // the two arcs.
    if (dot < 0.0f) {
        sign = -1.0f;
        dot = -dot;
    }
    float k1 = 1.0f - t, k2 = t;
    // Close to a dot of 1 the sine goes to zero and the division would break down, so the linear
    // weights are kept; over such a small angle they hardly differ. The test also keeps acos from
    // seeing a value rounded above 1.
    if (1.0f - dot > 0.001f) {
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        k1 = std::sin(theta * k1) / sinTheta;
        k2 = std::sin(theta * k2) / sinTheta;
    }
    // Only the second weight carries the sign, so after a flip t = 1 returns the negated q2: the
    // same rotation with other numbers.
    k2 *= sign;
    *out = Quaternion(k1 * q1->x + k2 * q2->x, k1 * q1->y + k2 * q2->y, k1 * q1->z + k2 * q2->z,
                      k1 * q1->w + k2 * q2->w);
    return out;
}
