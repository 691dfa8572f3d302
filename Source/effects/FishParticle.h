// One ambient fish: a scene object that swims ahead of a view and turns away
// from shores and shallows, or (stunned by a blast) rises to the surface and
// drifts with the water's flow until the surface ahead ends. Its shown pose
// swings its tail about the heading; Render builds its bent mesh
// (CreatureMesh.h). Slots of FishParticleManager.
//
//   fish.Init(point, kind, FishParticle::Swim);
//   fish.Update(dt);     // every frame while active
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/effects/CreatureType.h"
#include "platform/d3d9/D3DXMath.h"

class FishParticle : public RedSceneObject {
public:
    enum FishMode : int32_t { Swim = 0, Stunned = 1 };

    FishParticle() : RedSceneObject(this) {}
    ~FishParticle() override;

    void Init(const Vector3& at, const CreatureType& kind, FishMode mode);
    void Update(float dt);
    void Deactivate();
    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return shown_; }

    bool IsActive() const { return active_; }
    bool IsRising() const { return rising_; }
    FishMode GetMode() const { return mode_; }
    const Matrix4& GetShown() const { return shown_; }
    const Matrix4& GetHeading() const { return heading_; }
    const Vector3& GetVelocity() const { return velocity_; }
    float GetTurnAngle() const { return turnAngle_; }
    const CreatureType& GetKind() const { return kind_; }
    // The tail swing: the phase that sets the shown pose.
    void SetPhase(float phase) { phase_ = phase; }

private:
    void UpdateSwim(float dt);
    void UpdateStunned(float dt);

    FishMode mode_ = Swim;
    float unseen_ = 0.0f;
    Matrix4 shown_ = Matrix4::Identity();
    Matrix4 heading_ = Matrix4::Identity();
    Vector3 velocity_;
    Vector3 spin_;
    float phase_ = 0.0f;
    float turnAngle_ = 0.0f;
    float turnTimer_ = 3.0f;
    bool active_ = false;
    bool rising_ = false;
    CreatureType kind_;
};
