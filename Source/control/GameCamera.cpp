/*
 * Converts between a camera frame and a rotation with a position, and keeps the one attract-mode
 * flag that all cameras share.
 */
#include "Source/control/GameCamera.h"

#include "Source/control/CameraServices.h"

namespace {
bool s_attractMode = false;
}

void GameCamera::SetAttractMode(bool on) { s_attractMode = on; }
bool GameCamera::IsAttractMode() { return s_attractMode; }
bool IsCameraAttractMode() { return s_attractMode; }

Quaternion RotationOf(const Matrix4& m) {
    Matrix4 r = m;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    Quaternion q;
    D3DXQuaternionRotationMatrix(&q, &r);
    // Rounding in the frame's rows can leave the quaternion slightly off unit length.
    D3DXQuaternionNormalize(&q, &q);
    return q;
}

Matrix4 FrameOf(const Quaternion& rotation, const Vector3& position) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &rotation);
    m.Row(3) = position;
    m.m[3][3] = 1.0f;
    return m;
}
