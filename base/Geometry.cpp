/*
 * Computes enclosing boxes of moved boxes, and multiplies, interpolates and applies quaternions.
 * No state is kept between calls: products and vector rotation are handed to D3DX, while the box
 * and slerp arithmetic is done here.
 */
#include "base/Geometry.h"

#include <cmath>

#include "base/SinCosTable.h"

void TransformAabb(const Aabb& box, const Matrix4& matrix, Aabb* out) {
    const float inMin[3] = {box.min.x, box.min.y, box.min.z};
    const float inMax[3] = {box.max.x, box.max.y, box.max.z};
    float lo[3], hi[3];
    for (int j = 0; j < 3; ++j) {
        lo[j] = matrix.m[3][j];
        hi[j] = matrix.m[3][j];
        for (int i = 0; i < 3; ++i) {
            const float e = matrix.m[i][j];
            // The sign of e decides which input bound yields the smaller product: with e = -2 and
            // an input range of 1 to 3, lo gains -6 and hi gains -2.
            if (e >= 0.0f) {
                lo[j] += e * inMin[i];
                hi[j] += e * inMax[i];
            } else {
                lo[j] += e * inMax[i];
                hi[j] += e * inMin[i];
            }
        }
    }
    out->min = Vector3(lo[0], lo[1], lo[2]);
    out->max = Vector3(hi[0], hi[1], hi[2]);
}

void QuaternionMultiply(Quaternion* out, const Quaternion& a, const Quaternion& b) {
    D3DXQuaternionMultiply(out, &b, &a);   // b followed by a: the product a b
}

void QuaternionSlerp(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t) {
    const float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    float w0, w1;
    if (c >= 0.0f) {
        // Nearly equal inputs are blended linearly, since s would approach zero as a divisor. This
        // also keeps a c rounded slightly above 1 away from acos.
        if (1.0f - c < 0.0001f) {
            w0 = 1.0f - t;
            w1 = t;
        } else {
            const float theta = std::acos(c);
            const float s = FastSin(theta);
            w0 = FastSin((1.0f - t) * theta) / s;
            w1 = FastSin(t * theta) / s;
        }
    } else {
        if (c + 1.0f < 0.0001f) {
            w0 = 1.0f - t;
            w1 = -t;
        } else {
            const float theta = std::acos(-c);
            const float s = FastSin(theta);
            w0 = FastSin((1.0f - t) * theta) / s;
            // The negative weight blends towards -q1, the same rotation as q1 reached by the
            // shorter arc.
            w1 = -FastSin(t * theta) / s;
        }
    }
    Quaternion r;
    r.x = w0 * q0.x + w1 * q1.x;
    r.y = w0 * q0.y + w1 * q1.y;
    r.z = w0 * q0.z + w1 * q1.z;
    r.w = w0 * q0.w + w1 * q1.w;
    const float len2 = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    // A zero-length result is left alone, as it cannot be normalised.
    if (std::fabs(len2 - 1.0f) > 0.0001f && len2 > 0.0f) {
        const float inv = 1.0f / std::sqrt(len2);
        r.x *= inv;
        r.y *= inv;
        r.z *= inv;
        r.w *= inv;
    }
    *out = r;
}

void RotateVectorByQuaternion(const Quaternion& q, Vector3* out, const Vector3& v) {
    Quaternion n;
    D3DXQuaternionNormalize(&n, &q);
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &n);
    D3DXVec3TransformNormal(out, &v, &m);
}
