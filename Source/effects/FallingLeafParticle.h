// One falling leaf: a scene object drawn as one textured quad that flutters
// or tumbles down from foliage, or (wind-blown) slides along the ground;
// shots push it and the fog's drift carries it. It ends 3 s after it was last
// drawn or once it sinks half a unit below the ground, and tells its owner.
// Slots of LeafParticleManager.
//
//   leaf.Spawn(point, owner, FallingLeafParticle::kRandomFall);
//   leaf.Update(dt);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "platform/d3d9/D3DXMath.h"

class LeafSpawner;
class pcRedShader;

class FallingLeafParticle : public RedSceneObject {
public:
    enum LeafMode : int32_t { Flutter = 0, Tumble = 1, Ground = 3 };
    // The spawn mode that picks Flutter or Tumble.
    static constexpr int32_t kRandomFall = 4;
    static constexpr uint32_t kTexture = 0x2648CD55u;
    static constexpr float kHalfSize = 0.17f;

    FallingLeafParticle();
    ~FallingLeafParticle() override;

    // (Re)starts the leaf; an owner of a leaf still alive is told it ended.
    void Spawn(const Vector3& at, LeafSpawner* owner, int32_t mode);
    void Disturb(const Vector3& push);
    void SetDrift(const Vector3& drift) { drift_ = drift; }
    void Update(float dt);
    void Render(int level, float alpha, uint32_t passFlags) override;
    const Matrix4& GetTransform() const override { return current_; }

    bool IsActive() const { return active_; }
    LeafMode GetMode() const { return mode_; }
    const Matrix4& GetMatrix() const { return current_; }
    const Vector3& GetImpulse() const { return impulse_; }
    float GetGroundHeight() const { return ground_; }
    float GetVariant() const { return variant_; }
    void SetVariant(float v) { variant_ = v; }
    LeafSpawner* GetOwner() const { return owner_; }
    pcRedShader* GetShader() const { return shader_; }

private:
    void Expire();
    void UpdateFlutter(float dt);
    void UpdateTumble(float dt);

    LeafMode mode_ = Flutter;
    Matrix4 current_ = Matrix4::Identity();
    Matrix4 base_ = Matrix4::Identity();
    Vector3 velocity_, impulse_, drift_;
    float phase_ = 0.0f;
    bool active_ = false;
    float ground_ = 0.0f;
    float variant_ = 0.0f;
    LeafSpawner* owner_ = nullptr;
    float unseen_ = 0.0f;
    pcRedShader* shader_ = nullptr;
};
