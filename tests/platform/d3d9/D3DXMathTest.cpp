/*
 * Checks the math layer against D3DX's conventions with small inputs whose results can be worked
 * out by hand. Points are row vectors, m is indexed by row and then column, translation sits in
 * row 3, and a product applies its left factor first. The quaternion tests are tied to the same
 * order by comparing them with the matrix functions. Many checks nest calls or dereference a
 * result directly, which works because those functions return their output pointer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d9/D3DXMath.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// An absolute tolerance for single-precision results of moderate size. The inverse test passes a
// wider 1e-4, since its rounding errors add up over many products.
constexpr float kTol = 1e-5f;

void ExpectVec(const Vector3& v, float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float tol = kTol) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "element " << i << "," << j;
}

TEST(D3DXMathTest, RowVectorConventions) {
    Matrix4 t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    EXPECT_EQ(t.m[3][0], 1.0f);
    // The underscore names count from one, so _42 is m[3][1], the y translation.
    EXPECT_EQ(t._42, 2.0f);
    Vector3 p(10, 20, 30), q;
    ExpectVec(*D3DXVec3TransformCoord(&q, &p, &t), 11, 22, 33);
    ExpectVec(*D3DXVec3TransformNormal(&q, &p, &t), 10, 20, 30);   // directions ignore translation

    const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    Matrix4 r;
    ExpectVec(*D3DXVec3TransformNormal(&q, &x, D3DXMatrixRotationZ(&r, kPi / 2)), 0, 1, 0);
    ExpectVec(*D3DXVec3TransformNormal(&q, &y, D3DXMatrixRotationX(&r, kPi / 2)), 0, 0, 1);
    ExpectVec(*D3DXVec3TransformNormal(&q, &z, D3DXMatrixRotationY(&r, kPi / 2)), 1, 0, 0);
    ExpectVec(*D3DXVec3TransformNormal(&q, &x, D3DXMatrixRotationAxis(&r, &z, kPi / 2)), 0, 1, 0);
    // The axis is not of unit length, so the function has to normalise it. A third of a turn about
    // it moves x to y, y to z and z to x.
    const Vector3 axis(1, 1, 1);
    ExpectVec(*D3DXVec3TransformNormal(&q, &x, D3DXMatrixRotationAxis(&r, &axis, 2 * kPi / 3)), 0, 1, 0);

    // A * B applies A first: rotate about z, then translate.
    Matrix4 m;
    D3DXMatrixMultiply(&m, D3DXMatrixRotationZ(&r, kPi / 2), &t);
    // The x axis turns into (0, 1, 0) and then moves by (1, 2, 3) to (1, 3, 3). In the other order
    // the result would be (-2, 2, 3).
    ExpectVec(*D3DXVec3TransformCoord(&q, &x, &m), 1, 3, 3);
    ExpectMatrixNear(r * t, m);

    // A frame from its rows: it carries points like the rotation and translation it names.
    Matrix4 frame;
    frame.m[0][3] = 7.0f;   // overwritten
    // The first three rows are where the x, y and z axes end up: a quarter turn about z sends x to
    // y and y to -x.
    EXPECT_EQ(Matrix4::SetRows(&frame, y, -x, z, Vector3(1, 2, 3)), &frame);
    EXPECT_EQ(frame.m[0][3], 0.0f);
    EXPECT_EQ(frame.m[3][3], 1.0f);
    Matrix4 turned;
    D3DXMatrixMultiply(&turned, D3DXMatrixRotationZ(&r, kPi / 2), &t);
    ExpectMatrixNear(frame, turned);

    // Projective divide by w.
    Matrix4 s;
    D3DXMatrixScaling(&s, 2, 2, 2);
    s.m[3][3] = 2;
    // Scaling gives (20, 40, 60) with w = 2, and the divide brings back (10, 20, 30).
    ExpectVec(*D3DXVec3TransformCoord(&q, &p, &s), 10, 20, 30);
    Vector4 v4(1, 2, 3, 1), o4;
    // The four-component transform does not divide; it returns w as computed.
    D3DXVec4Transform(&o4, &v4, &t);
    EXPECT_FLOAT_EQ(o4.x, 2);
    EXPECT_FLOAT_EQ(o4.z, 6);
    EXPECT_FLOAT_EQ(o4.w, 1);
}

TEST(D3DXMathTest, InverseOfGeneralMatrix) {
    const Matrix4 m(2, 0.5f, -1, 0.25f, 0.3f, 3, 0.7f, -0.4f, -1, 0.2f, 1.5f, 0.1f, 4, -2, 7, 1.2f);
    Matrix4 inv, product;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    EXPECT_NEAR(det, D3DXMatrixDeterminant(&m), 1e-4f);
    EXPECT_NE(det, 0.0f);
    // Both orders are checked, so a one-sided or transposed result cannot pass.
    ExpectMatrixNear(*D3DXMatrixMultiply(&product, &inv, &m), Matrix4::Identity(), 1e-4f);
    ExpectMatrixNear(*D3DXMatrixMultiply(&product, &m, &inv), Matrix4::Identity(), 1e-4f);

    Matrix4 diag;
    D3DXMatrixScaling(&diag, 2, 4, 8);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&diag), 64);

    const Matrix4 singular(1, 2, 3, 4, 5, 6, 7, 8, 2, 4, 6, 8, 1, 0, 0, 1);   // row 2 = 2 x row 0
    Matrix4 untouched = Matrix4::Identity();
    // A singular matrix is reported by a null return, and the output keeps what it held.
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&untouched));

    Matrix4 alias = m;   // output may be the input
    // The determinant pointer may be null. Working in place needs the input read in full before
    // the first element is written.
    D3DXMatrixInverse(&alias, nullptr, &alias);
    ExpectMatrixNear(alias, inv);
}

TEST(D3DXMathTest, QuaternionsMatchMatrices) {
    const Vector3 axis(0.3f, -0.5f, 0.8f);
    // An angle of 3.0 leaves w = cos(1.5), about 0.07, where recovering the quaternion by dividing
    // by w would lose precision.
    for (float angle : {0.4f, 1.9f, 3.0f, -2.5f}) {
        Quaternion q, back;
        Matrix4 fromQ, fromAxis;
        D3DXQuaternionRotationAxis(&q, &axis, angle);
        D3DXMatrixRotationQuaternion(&fromQ, &q);
        D3DXMatrixRotationAxis(&fromAxis, &axis, angle);
        ExpectMatrixNear(fromQ, fromAxis);
        D3DXQuaternionRotationMatrix(&back, &fromQ);
        const float sign = back.w * q.w < 0 ? -1.0f : 1.0f;   // q and -q are one rotation
        EXPECT_NEAR(back.x * sign, q.x, 1e-5f) << angle;
        EXPECT_NEAR(back.y * sign, q.y, 1e-5f) << angle;
        EXPECT_NEAR(back.z * sign, q.z, 1e-5f) << angle;
        EXPECT_NEAR(back.w * sign, q.w, 1e-5f) << angle;
    }

    // Multiply(q1, q2) is q1 followed by q2, like the matrix product.
    const Vector3 x(1, 0, 0), z(0, 0, 1);
    Quaternion qz, qx, both;
    D3DXQuaternionRotationAxis(&qz, &z, kPi / 2);
    D3DXQuaternionRotationAxis(&qx, &x, kPi / 2);
    D3DXQuaternionMultiply(&both, &qz, &qx);
    Matrix4 mz, mx, mBoth, mq;
    D3DXMatrixMultiply(&mBoth, D3DXMatrixRotationZ(&mz, kPi / 2), D3DXMatrixRotationX(&mx, kPi / 2));
    ExpectMatrixNear(*D3DXMatrixRotationQuaternion(&mq, &both), mBoth);

    Quaternion n(0, 0, 3, 4);
    D3DXQuaternionNormalize(&n, &n);
    EXPECT_FLOAT_EQ(n.z, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
    const Quaternion zero(0, 0, 0, 0);
    // A zero quaternion has no direction; it stays zero instead of dividing by its length.
    D3DXQuaternionNormalize(&n, &zero);
    EXPECT_EQ(n, zero);
}

TEST(D3DXMathTest, SlerpTakesTheShortArc) {
    const Vector3 z(0, 0, 1);
    Quaternion a, b, mid, expected;
    D3DXQuaternionIdentity(&a);
    D3DXQuaternionRotationAxis(&b, &z, kPi / 2);
    D3DXQuaternionSlerp(&mid, &a, &b, 0.5f);
    D3DXQuaternionRotationAxis(&expected, &z, kPi / 4);
    EXPECT_NEAR(mid.z, expected.z, 1e-6f);
    EXPECT_NEAR(mid.w, expected.w, 1e-6f);
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);   // same rotation, other hemisphere
    // The dot product of the inputs is negative here, so the interpolation has to flip one of them
    // to reach the same midpoint.
    D3DXQuaternionSlerp(&mid, &a, &negB, 0.5f);
    EXPECT_NEAR(mid.z, expected.z, 1e-6f);
    EXPECT_NEAR(mid.w, expected.w, 1e-6f);
    D3DXQuaternionSlerp(&mid, &a, &b, 1.0f);
    EXPECT_NEAR(mid.z, b.z, 1e-6f);
}

TEST(D3DXMathTest, VectorsAndCameraMatrices) {
    const Vector3 x(1, 0, 0), y(0, 1, 0);
    Vector3 v;
    ExpectVec(*D3DXVec3Cross(&v, &x, &y), 0, 0, 1);
    const Vector3 a(3, 0, 4);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 5);
    ExpectVec(*D3DXVec3Normalize(&v, &a), 0.6f, 0, 0.8f);
    const Vector3 zero;
    ExpectVec(*D3DXVec3Normalize(&v, &zero), 0, 0, 0);
    ExpectVec(*D3DXVec3Lerp(&v, &x, &a, 0.5f), 2, 0, 2);

    // Left-handed view: the eye looks down +z in view space.
    const Vector3 eye(0, 0, -10), at(0, 0, 0);
    Matrix4 view, proj;
    D3DXMatrixLookAtLH(&view, &eye, &at, &y);
    // The target lies 10 units ahead of the eye, hence z = 10 in view space.
    ExpectVec(*D3DXVec3TransformCoord(&v, &at, &view), 0, 0, 10);
    D3DXMatrixPerspectiveFovLH(&proj, kPi / 2, 1.0f, 1.0f, 100.0f);
    const Vector3 nearPoint(0, 0, 1), farPoint(1, 1, 100);
    ExpectVec(*D3DXVec3TransformCoord(&v, &nearPoint, &proj), 0, 0, 0);
    // With a 90 degree field of view x and y are only divided by the depth: 1 / 100 = 0.01. The
    // near plane maps to 0 and the far plane to 1.
    ExpectVec(*D3DXVec3TransformCoord(&v, &farPoint, &proj), 0.01f, 0.01f, 1);

    Matrix4 t(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // In place, an element must be saved before its mirror image overwrites it.
    D3DXMatrixTranspose(&t, &t);
    EXPECT_EQ(t.m[0][1], 5);
    EXPECT_EQ(t.m[3][0], 4);
}

}  // namespace
