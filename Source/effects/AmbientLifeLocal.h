// What the ambient birds, fish and leaves share: quaternion turns about an
// object's own axes, the kind drawn by one random, and a random view of the
// cameras with its horizontal side and look directions.
//
//   Quaternion q; QuaternionFromMatrix(&q, m);
//   ambient_detail::Turn(&q, Vector3(0, 1, 0), angle);   // about the own y axis
//   ambient_detail::SetRotationRows(&m, q);              // position kept
//   ambient_detail::ViewAxes view;
//   if (ambient_detail::TakeRandomView(&view)) ...        // false without views
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/CreatureType.h"
#include "platform/d3d9/D3DXMath.h"

namespace ambient_detail {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// q followed by a turn of `angle` about the unit `axis` of q's own frame;
// angles of magnitude 0.0001 or less are skipped.
void Turn(Quaternion* q, const Vector3& axis, float angle);
// Rows 0..2 of m from the normalised q; row 3 kept.
void SetRotationRows(Matrix4* m, const Quaternion& q);
// The identity turned about the own y axis by `yaw`.
Quaternion Heading(float yaw);
// The first kind i of `count` whose running sum of 1 / count reaches r; -1 for no kinds.
int PickKind(float r, int count);
// The phase advanced by dt, less 2 pi once past 2 pi.
float WrapPhase(float phase);
// v / |v|, or v itself when it has no length.
Vector3 SafeNormalized(const Vector3& v);

struct ViewAxes {
    Matrix4 camera;
    Vector3 position, side, forward;
};
// The axes of view `view`'s render camera: side = normalize(up x third row), forward = normalize(up x side).
bool GetViewAxes(int view, ViewAxes* out);
// A 32-bit random modulo the view count; false (nothing drawn) without views.
bool TakeRandomView(ViewAxes* out);

}  // namespace ambient_detail
