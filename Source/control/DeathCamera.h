// The camera of a dead player: it rises behind the body, and 1.5 s later
// turns to the killer's vehicle or unit. A zero look direction keeps the last
// orientation. Main thread only.
#pragma once

#include "Source/control/GameCamera.h"

class Character;
class Trackable;

class DeathCamera : public GameCamera {
public:
    using GameCamera::GameCamera;

    // Starts from `matrix` watching the target; a killer other than the target's own character is kept.
    void Blend(Trackable* target, Character* killer, const Matrix4& matrix);
    Trackable* GetTarget() const { return target_; }
    void ClearTarget() { target_ = nullptr; }
    const Matrix4& GetMatrix() const { return matrix_; }
    float GetTimer() const { return timer_; }

    void Update(float dt) override;
    void ApplyToRenderCamera(ViewCamera& camera, float dt) override;
    // The view shows no weapon.
    void BindView(int view) override;

private:
    Trackable* target_ = nullptr;
    Matrix4 matrix_ = Matrix4::Identity();
    Vector3 start_{0, 0, 0};
    Vector3 look_{0, 0, 0};
    float timer_ = 0.0f;
    Character* killer_ = nullptr;
};
