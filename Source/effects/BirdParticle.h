// One ambient bird: a scene object that flies (a launch from foliage or a
// flock crossing a view), walks a small circle on open ground or runs from a
// soldier before it takes off. Its wing-joint matrices flap with its phase;
// Render builds its mesh (CreatureMesh.h). Slots of BirdParticleManager.
//
//   bird.InitFlyBy(start, velocity, kind);
//   bird.Update(dt);     // every frame while active
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/effects/CreatureType.h"
#include "Source/gamesound/SoundInstance.h"
#include "platform/d3d9/D3DXMath.h"

class BirdParticle : public RedSceneObject {
public:
    enum BirdState : int32_t { TakeOff = 0, FlyBy = 1, Walk = 3, Flee = 4 };
    static constexpr float kWalkReach = 20.0f;
    static constexpr float kFleeTime = 1.5f;

    BirdParticle() : RedSceneObject(this) {}
    ~BirdParticle() override;

    void InitWalk(const Vector3& at, const CreatureType& kind);
    void InitFlyBy(const Vector3& at, const Vector3& velocity, const CreatureType& kind);
    // `surface` is the normal of what it starts from ((0, -1, 0): none).
    void InitTakeOff(const Vector3& at, const CreatureType& kind, const Vector3& surface);
    void Update(float dt);
    void Deactivate();
    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return current_; }

    bool IsActive() const { return active_; }
    BirdState GetState() const { return state_; }
    const Matrix4& GetMatrix() const { return current_; }
    const Matrix4& GetInnerWing() const { return innerWing_; }
    const Matrix4& GetOuterWing() const { return outerWing_; }
    const Vector3& GetVelocity() const { return velocity_; }
    float GetPhase() const { return phase_; }
    float GetSpeedFactor() const { return speedFactor_; }
    float GetUnseenTime() const { return unseen_; }
    const CreatureType& GetKind() const { return kind_; }

private:
    void Activate(const CreatureType& kind);
    void UpdateFlight(float dt);
    void UpdateGround(float dt);
    void UpdateWalk(float dt);
    void WalkPosition();

    BirdState state_ = TakeOff;
    float speedFactor_ = 0.0f;
    float flightTime_ = 0.0f;
    float phase_ = 0.0f;
    float unseen_ = 0.0f;
    float walkRadius_ = 0.0f, walkTime_ = 0.0f, walkPeriod_ = 7.0f;
    Vector3 walkCentre_;
    Matrix4 launch_ = Matrix4::Identity();
    Matrix4 current_ = Matrix4::Identity();
    Vector3 velocity_;
    Matrix4 innerWing_ = Matrix4::Identity();
    Matrix4 outerWing_ = Matrix4::Identity();
    bool active_ = false;
    SoundInstance sound_;
    CreatureType kind_;
};
