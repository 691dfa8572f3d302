/*
 * Checks the box, quaternion and curve maths against results worked out by hand. The transform
 * cases build on one quarter turn about z, stored for row vectors, and the quaternion cases use
 * the same turn as (0, 0, sin 45, cos 45), so a mismatch in handedness or multiplication order
 * between matrices and quaternions shows up. Values that floats hold exactly are compared for
 * equality; those with square roots get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/CatmullRomSegment.h"
#include "base/CubicCurve.h"
#include "base/Geometry.h"
#include "base/Vector3Functions.h"

namespace {

constexpr float kHalfRoot2 = 0.70710678f;

// Row-vector rotation of +90 degrees about z, translated by (10, 20, 30).
Matrix4 TurnZ90(float tx = 0, float ty = 0, float tz = 0) {
    // All sixteen elements are written, so nothing depends on what the default constructor leaves.
    // A point (x, y, z) maps to (-y, x, z) plus the translation.
    Matrix4 m;
    const float rows[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {tx, ty, tz, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
    return m;
}

void ExpectQuat(const Quaternion& q, float x, float y, float z, float w, float tol = 1e-5f) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

TEST(GeometryTest, TransformAabbEnclosesTheMovedBox) {
    const Aabb box{Vector3(-1, -2, -3), Vector3(1, 2, 3)};
    Aabb out;
    TransformAabb(box, TurnZ90(10, 20, 30), &out);
    EXPECT_EQ(out.min.x, 8.0f);
    EXPECT_EQ(out.max.x, 12.0f);
    EXPECT_EQ(out.min.y, 19.0f);
    EXPECT_EQ(out.max.y, 21.0f);
    EXPECT_EQ(out.min.z, 27.0f);
    EXPECT_EQ(out.max.z, 33.0f);

    // A 45-degree turn widens an off-centre box to its rotated corners' extent.
    Matrix4 m = TurnZ90();
    // Here x' = (x - y) * 0.7071 and y' = (x + y) * 0.7071. With x and y from 0 to 2, x' spans
    // -1.414 to 1.414 and y' spans 0 to 2.828.
    m.m[0][0] = kHalfRoot2;  m.m[0][1] = kHalfRoot2;
    m.m[1][0] = -kHalfRoot2; m.m[1][1] = kHalfRoot2;
    TransformAabb(Aabb{Vector3(0, 0, 0), Vector3(2, 2, 1)}, m, &out);
    EXPECT_NEAR(out.min.x, -2 * kHalfRoot2, 1e-6f);
    EXPECT_NEAR(out.max.x, 2 * kHalfRoot2, 1e-6f);
    EXPECT_NEAR(out.min.y, 0.0f, 1e-6f);
    EXPECT_NEAR(out.max.y, 4 * kHalfRoot2, 1e-6f);
}

TEST(GeometryTest, QuaternionFromMatrixBothBranches) {
    Quaternion q;
    QuaternionFromMatrix(&q, TurnZ90(5, 5, 5));   // trace 1: the trace branch
    ExpectQuat(q, 0, 0, kHalfRoot2, kHalfRoot2);

    // Half turns (trace -1): the largest diagonal element picks the branch; the
    // answer is the half turn about that axis (either sign is the same rotation).
    const float diag[3][3] = {{1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        // The turn supplies the fourth row and column; the loop below replaces the whole 3x3 part.
        Matrix4 m = TurnZ90();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] = r == c ? diag[axis][r] : 0.0f;
        QuaternionFromMatrix(&q, m);
        const float parts[4] = {q.x, q.y, q.z, q.w};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(parts[i]), i == axis ? 1.0f : 0.0f, 1e-6f) << axis;
    }

    // Round trip through the library's rotation matrix.
    const Quaternion in(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);
    Matrix4 r;
    D3DXMatrixRotationQuaternion(&r, &in);
    QuaternionFromMatrix(&q, r);
    ExpectQuat(q, in.x, in.y, in.z, in.w);
}

TEST(GeometryTest, QuaternionMultiplyIsTheHamiltonProduct) {
    Quaternion out;
    QuaternionMultiply(&out, Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0));   // i j = k
    ExpectQuat(out, 0, 0, 1, 0, 0);
    QuaternionMultiply(&out, Quaternion(0, 1, 0, 0), Quaternion(1, 0, 0, 0));   // j i = -k
    ExpectQuat(out, 0, 0, -1, 0, 0);
    // Fixes the operand order: x = 4*5 + 1*8 + 2*7 - 3*6 = 24 and w = 32 - 38 = -6. Swapped
    // operands would give 32, 32, 56, -6.
    QuaternionMultiply(&out, Quaternion(1, 2, 3, 4), Quaternion(5, 6, 7, 8));
    ExpectQuat(out, 24, 48, 48, -6, 0);
    Quaternion a(1, 2, 3, 4);
    QuaternionMultiply(&a, a, Quaternion(0, 0, 0, 1));   // output may alias an input
    ExpectQuat(a, 1, 2, 3, 4, 0);
}

TEST(GeometryTest, SlerpTakesTheShorterArcAndRenormalises) {
    const Quaternion id(0, 0, 0, 1);
    const Quaternion turn(0, 0, kHalfRoot2, kHalfRoot2);
    Quaternion out;
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Equal inputs have an angle of 0, where the usual slerp weights would divide by sin 0.
        QuaternionSlerp(&out, turn, turn, t);
        ExpectQuat(out, turn.x, turn.y, turn.z, turn.w);
        // q and -q: linear weights, the second negated: q again.
        QuaternionSlerp(&out, turn, Quaternion(-turn.x, -turn.y, -turn.z, -turn.w), t);
        ExpectQuat(out, turn.x, turn.y, turn.z, turn.w);
    }
    // Half of the quarter turn is 45 degrees, stored as the sine and cosine of 22.5 degrees.
    QuaternionSlerp(&out, id, turn, 0.5f);   // 45 degrees about z
    ExpectQuat(out, 0, 0, 0.38268343f, 0.92387953f);
    QuaternionSlerp(&out, id, Quaternion(0, 0, -kHalfRoot2, -kHalfRoot2), 0.5f);   // same, the far sign
    ExpectQuat(out, 0, 0, 0.38268343f, 0.92387953f);
}

TEST(GeometryTest, RotateVectorNormalisesTheQuaternion) {
    Vector3 out;
    // This quaternion has length 2, so a plain q v q* without normalising would return a vector
    // four times too long.
    RotateVectorByQuaternion(Quaternion(0, 0, 2 * kHalfRoot2, 2 * kHalfRoot2), &out, Vector3(1, 0, 0));
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
}

TEST(CurveTest, CubicCurveCoefficientsAndEnds) {
    CubicCurve unit;
    unit.Set(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3(0, 0, 0), 1.0f);
    EXPECT_EQ(unit.a.x, -2.0f);
    EXPECT_EQ(unit.b.x, 3.0f);
    EXPECT_EQ(unit.c.x, 0.0f);
    EXPECT_EQ(unit.d.x, 0.0f);
    EXPECT_EQ(unit.Position(0.5f).y, 0.5f);

    // p0 1, p1 3, t0 1, t1 0 over 2 s: a -0.25, b 0.5, c 1, d 1.
    const CubicCurve curve(Vector3(1, 0, 0), Vector3(3, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 0), 2.0f);
    EXPECT_EQ(curve.a.x, -0.25f);
    EXPECT_EQ(curve.b.x, 0.5f);
    EXPECT_EQ(curve.Position(0.0f).x, 1.0f);
    EXPECT_EQ(curve.Position(2.0f).x, 3.0f);
    EXPECT_EQ(curve.Velocity(0.0f).x, 1.0f);
    EXPECT_EQ(curve.Velocity(2.0f).x, 0.0f);

    // No duration: a constant curve, never a division by zero.
    const CubicCurve still(Vector3(4, 5, 6), Vector3(9, 9, 9), Vector3(1, 1, 1), Vector3(1, 1, 1), 0.0f);
    EXPECT_EQ(still.Position(3.0f).y, 5.0f);
    EXPECT_EQ(still.Velocity(3.0f).y, 0.0f);
}

TEST(CurveTest, CatmullRomSegment) {
    CatmullRomSegment seg;
    seg.Set(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0));
    for (float t : {0.0f, 0.25f, 1.0f}) {
        EXPECT_FLOAT_EQ(seg.Position(t).x, 1.0f + t);
        EXPECT_FLOAT_EQ(seg.Velocity(t).x, 1.0f);
    }
    // The segment runs from p[1] to p[2], and the tangent at p[1] is half the step between its
    // neighbours: (1 - 0) / 2 = 0.5.
    seg.Set(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 0));
    EXPECT_EQ(seg.Position(0.5f).x, 0.5f);
    EXPECT_EQ(seg.Velocity(0.0f).x, 0.5f);
    // Push drops the oldest point and shifts the rest down. Both ends of the segment are now 1,
    // even though the curve may leave that value in between.
    seg.Push(Vector3(5, 0, 0));   // 0, 1, 1, 5
    EXPECT_EQ(seg.p[0].x, 0.0f);
    EXPECT_EQ(seg.p[3].x, 5.0f);
    EXPECT_EQ(seg.Position(0.0f).x, 1.0f);
    EXPECT_EQ(seg.Position(1.0f).x, 1.0f);
    seg.Clear();
    EXPECT_EQ(seg.Position(0.7f).x, 0.0f);
}

TEST(CurveTest, Vector3Helpers) {
    const Vector3 v(2, 4, 8);
    Vector3 w = v / 4.0f;
    EXPECT_EQ(w.x, 0.5f);
    EXPECT_EQ(w.z, 2.0f);
    w = v - w;
    EXPECT_EQ(w.y, 3.0f);
    const Matrix4 m = TurnZ90(7, 8, 9);
    EXPECT_EQ(MatrixForward(m).z, 1.0f);
    int counts[5] = {};
    // Checking the last element shows that both the count and the byte stride reach the end of the
    // array.
    ConstructArray(counts, 5, sizeof(int), [](void* p) { *static_cast<int*>(p) = 7; });
    EXPECT_EQ(counts[4], 7);
}

}  // namespace
