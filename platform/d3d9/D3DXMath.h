// Vector, matrix and quaternion maths with the Direct3D 9 extension library's
// layouts and conventions, under that library's function names.
//
//   Matrix4 world, rot;
//   D3DXMatrixRotationZ(&rot, angle);             // row vectors: p' = p * M
//   D3DXMatrixTranslation(&world, 1, 2, 3);       // translation in m[3][0..2]
//   D3DXMatrixMultiply(&world, &rot, &world);     // rotate, then translate
//   Vector3 p(1, 0, 0), q;
//   D3DXVec3TransformCoord(&q, &p, &world);
//   Vector3 n = Normalized(Cross(a, b));          // value-returning forms: Dot, Cross,
//   Vector3 r = Transform(p, world);              // Normalized, Transform, At
//
// Matrix4 is row-major 4x4 used with row vectors, so A * B applies A first.
// Quaternion is (x, y, z, w), identity (0, 0, 0, 1); D3DXQuaternionMultiply(q1, q2)
// yields the rotation q1 followed by q2. Every function yields its output
// pointer and accepts an output that is also an input. Default-constructed
// vectors and matrices are all zero, quaternions the identity.
#pragma once

#include <cstdint>

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3 operator-(const Vector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vector4 operator+(const Vector4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr Vector4 operator-(const Vector4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vector4&) const = default;
};

struct Matrix4 {
    union {
        float m[4][4];
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
    };

    constexpr Matrix4() : m{} {}
    constexpr Matrix4(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
                      float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44)
        : m{{a11, a12, a13, a14}, {a21, a22, a23, a24}, {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}

    static Matrix4 Identity();
    static Matrix4 FromRows(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3);
    // out = rows right, up, forward (fourth components 0) and position (w 1); yields out.
    static Matrix4* SetRows(Matrix4* out, const Vector3& right, const Vector3& up, const Vector3& forward,
                            const Vector3& position);

    float& operator()(int row, int column) { return m[row][column]; }
    float operator()(int row, int column) const { return m[row][column]; }
    Matrix4 operator*(const Matrix4& b) const;   // this first, then b
    bool operator==(const Matrix4& b) const;

    // Rows as vectors: 0 right, 1 up, 2 forward, 3 translation.
    Vector3& Row(int row) { return *reinterpret_cast<Vector3*>(m[row]); }
    const Vector3& Row(int row) const { return *reinterpret_cast<const Vector3*>(m[row]); }
};

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;
};

static_assert(sizeof(Vector3) == 12);
static_assert(sizeof(Vector4) == 16);
static_assert(sizeof(Matrix4) == 64);
static_assert(sizeof(Quaternion) == 16);

using D3DXVECTOR3 = Vector3;
using D3DXVECTOR4 = Vector4;
using D3DXMATRIX = Matrix4;
using D3DXMATRIXA16 = Matrix4;
using D3DXQUATERNION = Quaternion;

// Vector3
float D3DXVec3Length(const Vector3* v);
// The small products are inline: hot loops (regions, lights, collision) call them per object.
inline float D3DXVec3LengthSq(const Vector3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
inline float D3DXVec3Dot(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }
inline Vector3* D3DXVec3Cross(Vector3* out, const Vector3* a, const Vector3* b) {
    const Vector3 r(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    *out = r;
    return out;
}
Vector3* D3DXVec3Add(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* D3DXVec3Subtract(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* D3DXVec3Scale(Vector3* out, const Vector3* v, float s);
Vector3* D3DXVec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t);
Vector3* D3DXVec3Minimize(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* D3DXVec3Maximize(Vector3* out, const Vector3* a, const Vector3* b);
// A zero vector normalises to zero.
Vector3* D3DXVec3Normalize(Vector3* out, const Vector3* v);
// (x, y, z, 1) * M, divided by the resulting w.
Vector3* D3DXVec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m);
// (x, y, z, 0) * M: rotation and scale only.
Vector3* D3DXVec3TransformNormal(Vector3* out, const Vector3* v, const Matrix4* m);
// (x, y, z, 1) * M, all four components.
Vector4* D3DXVec3Transform(Vector4* out, const Vector3* v, const Matrix4* m);

// Value-returning forms beside the operators.
inline float Dot(const Vector3& a, const Vector3& b) { return D3DXVec3Dot(&a, &b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 r;
    D3DXVec3Cross(&r, &a, &b);
    return r;
}
// A zero vector stays zero.
inline Vector3 Normalized(const Vector3& v) {
    Vector3 r;
    D3DXVec3Normalize(&r, &v);
    return r;
}
// The point p through m (with the translation).
inline Vector3 Transform(const Vector3& p, const Matrix4& m) {
    Vector3 r;
    D3DXVec3TransformCoord(&r, &p, &m);
    return r;
}

// Vector4
inline float D3DXVec4Dot(const Vector4* a, const Vector4* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}
float D3DXVec4Length(const Vector4* v);
Vector4* D3DXVec4Transform(Vector4* out, const Vector4* v, const Matrix4* m);

// Matrix4
Matrix4* D3DXMatrixIdentity(Matrix4* out);
bool D3DXMatrixIsIdentity(const Matrix4* m);
Matrix4* D3DXMatrixMultiply(Matrix4* out, const Matrix4* a, const Matrix4* b);   // a * b
Matrix4* D3DXMatrixTranspose(Matrix4* out, const Matrix4* m);
float D3DXMatrixDeterminant(const Matrix4* m);
// Yields null (and leaves out unchanged) when m is singular; the determinant
// is stored in *determinant when given.
Matrix4* D3DXMatrixInverse(Matrix4* out, float* determinant, const Matrix4* m);
Matrix4* D3DXMatrixTranslation(Matrix4* out, float x, float y, float z);
// No turn, at p (the value-returning form of D3DXMatrixTranslation).
inline Matrix4 At(const Vector3& p) {
    Matrix4 m;
    D3DXMatrixTranslation(&m, p.x, p.y, p.z);
    return m;
}
Matrix4* D3DXMatrixScaling(Matrix4* out, float sx, float sy, float sz);
Matrix4* D3DXMatrixRotationX(Matrix4* out, float angle);
Matrix4* D3DXMatrixRotationY(Matrix4* out, float angle);
Matrix4* D3DXMatrixRotationZ(Matrix4* out, float angle);
// Rotation about the axis (normalised here), right-handed in row-vector form
// like the three above: about z, x turns towards y.
Matrix4* D3DXMatrixRotationAxis(Matrix4* out, const Vector3* axis, float angle);
Matrix4* D3DXMatrixRotationQuaternion(Matrix4* out, const Quaternion* q);
Matrix4* D3DXMatrixRotationYawPitchRoll(Matrix4* out, float yaw, float pitch, float roll);
Matrix4* D3DXMatrixLookAtLH(Matrix4* out, const Vector3* eye, const Vector3* at, const Vector3* up);
Matrix4* D3DXMatrixPerspectiveFovLH(Matrix4* out, float fovY, float aspect, float zNear, float zFar);
Matrix4* D3DXMatrixOrthoLH(Matrix4* out, float width, float height, float zNear, float zFar);

// Textures (platform/d3d9/D3D9.h). Adjusts the asked size (null or 0: 256), level
// count (null or 0: the full chain) and format (null: kept; unknown: A8R8G8B8)
// to what the device can create for the usage and pool: sizes clamped to the
// caps and rounded up to powers of two (and to whole blocks for DXT) where the
// caps require it; an unsupported format becomes the closest supported one.
// D3DERR_NOTAVAILABLE when no format of the family is supported.
struct IDirect3DDevice9;
enum D3DFORMAT : uint32_t;
enum D3DPOOL : uint32_t;
typedef int32_t HRESULT;
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, unsigned* width, unsigned* height, unsigned* levels,
                                     uint32_t usage, D3DFORMAT* format, D3DPOOL pool);

// Quaternion
Quaternion* D3DXQuaternionIdentity(Quaternion* out);
float D3DXQuaternionDot(const Quaternion* a, const Quaternion* b);
float D3DXQuaternionLength(const Quaternion* q);
Quaternion* D3DXQuaternionConjugate(Quaternion* out, const Quaternion* q);
// A zero quaternion normalises to zero.
Quaternion* D3DXQuaternionNormalize(Quaternion* out, const Quaternion* q);
// q1 followed by q2 (the product q2 q1).
Quaternion* D3DXQuaternionMultiply(Quaternion* out, const Quaternion* q1, const Quaternion* q2);
Quaternion* D3DXQuaternionRotationAxis(Quaternion* out, const Vector3* axis, float angle);
// From the rotation part of m (trace method).
Quaternion* D3DXQuaternionRotationMatrix(Quaternion* out, const Matrix4* m);
// Along the shorter arc; linear when the two are within about 2.6 degrees.
Quaternion* D3DXQuaternionSlerp(Quaternion* out, const Quaternion* q1, const Quaternion* q2, float t);
