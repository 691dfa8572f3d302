// The default game camera: follows its view's target (a Trackable) with a
// blend of 0.5 s after a target change (a jump when the new place is 30 or
// more away; never with a zoom other than 1 or in first person), pulls in to
// what lies between the target's eye and the camera, and shakes (at most 4
// shakes decaying linearly). As a spectator (or in the attract mode) it
// picks a random unit every few seconds; spectator keys step through the
// members of teams 1 and 2. Main thread only.
#pragma once

#include "Source/control/GameCamera.h"

#include <cstdint>

class CollisionObject;
class GameObject;
class Trackable;

class ChaseCamera : public GameCamera {
public:
    static constexpr int kMaxShakes = 4;
    static constexpr float kJumpDistance = 30.0f;

    // The ray test of the pull-in (CollisionRayCast's shape); tests script walls.
    using RayCast = float (*)(const Vector3& origin, const Vector3& direction, float length, CollisionObject** hit,
                              Vector3* normal, GameObject* const* ignore, int ignoreCount, uint32_t mask,
                              bool shotBodiesOnly);
    static void SetRayCast(RayCast cast);

    ChaseCamera(CameraManager* manager, int view);

    // A new target restarts the blend and clears the shakes.
    void SetTarget(Trackable* target);
    Trackable* GetTarget() const { return target_; }
    // The blend toward the target starts again (the target's motion changed).
    void RestartBlend() { blendTimer_ = 0.0f; }
    // The flag each step with time sets (its target's zoom change clears it).
    bool WasUpdated() const { return updated_ != 0; }
    void ClearUpdated() { updated_ = 0; }
    // False when four shakes are active (the new one is dropped).
    bool AddShake(float strength, float duration);
    void ClearShakes() { shakeCount_ = 0; }
    int GetShakeCount() const { return shakeCount_; }
    float GetShakeStrength(int n) const { return n >= 0 && n < shakeCount_ ? strengths_[n] : 0.0f; }
    float GetShakeSum() const { return shakeSum_; }
    const Matrix4& GetMatrix() const { return matrix_; }

    void Update(float dt) override;
    void ApplyToRenderCamera(ViewCamera& camera, float dt) override;
    void SetTargetMatrix(const Matrix4& m) override;
    void SetMatrix(const Matrix4& m) override { matrix_ = unshaken_ = m; }
    void GetVelocity(Vector3* out) const override;
    // The view shows the target's weapon view.
    void BindView(int view) override;

    // Spectating: random units every kSpectatorPeriod seconds.
    static constexpr float kSpectatorPeriod = 10.0f;
    void SetSpectator(bool on) { spectator_ = on ? 1 : 0; }
    bool IsSpectator() const { return spectator_ != 0; }
    // Spectator keys: +1 the next member of teams 1 and 2, -1 the previous;
    // the first request starts at the local player's place.
    void RequestSpectatorStep(int direction);

private:
    // The unit a spectator draw or step lands on, null when none.
    Trackable* DrawRandomUnit();
    Trackable* StepMembers(int direction);

    Trackable* target_ = nullptr;
    Matrix4 matrix_ = Matrix4::Identity();
    Matrix4 unshaken_ = Matrix4::Identity();
    float blendTimer_ = 0.0f;
    float shakeSum_ = 0.0f;
    float time_ = 0.0f;
    int32_t shakeCount_ = 0;
    float strengths_[kMaxShakes] = {};
    float decays_[kMaxShakes] = {};
    float spectatorCountdown_ = 0.0f;
    uint8_t spectator_ = 0;
    float halfTime_ = 0.0f;
    uint8_t updated_ = 0;
    int spectatorRequest_ = 0;
    bool spectatorStarted_ = false;
    int spectatorPlace_ = 0;   // index into team 1's then team 2's members
};
