// The free-flying camera: turns with the mouse and moves with the control
// record's axes (interface controls 18/19 up and down); interface controls
// 22/24 step the move speed by 1.25/0.8, 23/25 the turn speed. No collision.
#pragma once

#include "Source/control/GameCamera.h"

#include <cstdint>

class FreeCamera : public GameCamera {
public:
    using GameCamera::GameCamera;

    // Takes the matrix; yaw and pitch from its forward row.
    void SetMatrix(const Matrix4& m) override;
    void Update(float dt) override;
    void ApplyToRenderCamera(ViewCamera& camera, float dt) override;
    // The view shows no weapon.
    void BindView(int view) override;
    void GetVelocity(Vector3* out) const override { *out = velocity_; }
    float GetMoveSpeed() const { return moveSpeed_; }
    float GetTurnSpeed() const { return turnSpeed_; }
    const Matrix4& GetMatrix() const { return matrix_; }

private:
    Matrix4 matrix_ = Matrix4::Identity();
    float yaw_ = 0.0f, pitch_ = 0.0f;
    float moveSpeed_ = 1.0f, turnSpeed_ = 1.0f;
    uint8_t latches_[4] = {};
    Vector3 velocity_{0, 0, 0};
};
