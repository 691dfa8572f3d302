/*
 * Flies a camera from the inputs of controller 0. Yaw and pitch are the lasting orientation, and
 * Update rebuilds the matrix from them, so a matrix set from outside has to come through SetMatrix
 * or its direction is lost.
 */
#include "Source/control/FreeCamera.h"

#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kLevel = 0.125f;
constexpr float kStrafeSpeed = 15.0f;
constexpr float kRiseSpeed = 3.0f;
}  // namespace

void FreeCamera::SetMatrix(const Matrix4& m) {
    matrix_ = m;
    const Vector3 f = m.Row(2);
    // Row 2 of a pitch-then-yaw rotation has y = -sin(pitch), hence the sign. The clamp keeps
    // rounding from pushing asin out of its domain. Any roll is dropped at the next Update.
    pitch_ = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    yaw_ = std::atan2(f.x, f.z);
}

void FreeCamera::Update(float dt) {
    const InterfaceControlRecord* ui = OvInputManager::GetControllerAnalog(0);
    const ControlRecord* record = OvInputManager::GetControlRecord(0);
    const RawControllerInputs* raw = OvInputManager::GetControllerState(0);
    if (ui == nullptr || record == nullptr || raw == nullptr) return;
    static const float kSteps[4] = {1.25f, 1.25f, 0.8f, 0.8f};   // controls 22, 23, 24, 25
    for (int i = 0; i < 4; ++i) {
        const float v = ui->output[22 + i];
        if (v >= kLevel) {
            latches_[i] = 1;
        } else if (latches_[i]) {
            // The speed changes on release, once per press. Even entries scale movement, odd ones
            // turning; 1.25 and 0.8 cancel out.
            latches_[i] = 0;
            (i % 2 == 0 ? moveSpeed_ : turnSpeed_) *= kSteps[i];
        }
    }
    const float s = turnSpeed_ * dt * 1.5f;
    yaw_ -= raw->Current(0, 64) * s;
    pitch_ -= raw->Current(0, 65) * s;
    Matrix4 rx, ry, rotation;
    D3DXMatrixRotationX(&rx, pitch_);
    D3DXMatrixRotationY(&ry, yaw_);
    D3DXMatrixMultiply(&rotation, &rx, &ry);
    const Vector3 previous = matrix_.Row(3);
    const float rise = (ui->output[18] >= kLevel ? 1.0f : 0.0f) - (ui->output[19] >= kLevel ? 1.0f : 0.0f);
    const Vector3 local(record->axes[0] * kStrafeSpeed, rise * kRiseSpeed, record->axes[1] * -kStrafeSpeed);
    Vector3 v;
    D3DXVec3TransformNormal(&v, &local, &rotation);
    Vector3 position = previous + v * (moveSpeed_ * dt);
    // Keeps one bad input value from spoiling the position for good.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) position = previous;
    matrix_ = rotation;
    matrix_.Row(3) = position;
    matrix_.m[3][3] = 1.0f;
    // A zero step keeps the last velocity and avoids dividing by zero.
    if (dt > 0.0f) velocity_ = (position - previous) / dt;
}

void FreeCamera::ApplyToRenderCamera(ViewCamera& camera, float) {
    camera.matrix = matrix_;
    camera.zoom = 1.0f;
}

void FreeCamera::BindView(int view) {
    if (manager_ != nullptr) manager_->SetWeaponView(view, 0);
}
