// PropObjectMesh: a generated prop of a PropModelMesh definition, taken from
// a fixed pool of 2000 slots. It settles on the ground at its first draw
// (matrix, ground-light tint), draws its model with distance fades and plays
// the definition's ambient sound over and over.
//
//   PropObjectMesh* p = PropObjectMesh::Allocate(definition, x, zNeg, yaw);   // null: pool empty (flush asked)
//   p->Render(camera, clusterDepthMinusRadius, flags);
//   p->Free();                                                                 // back into the pool
//   PropObjectMesh::InitPool();                                                // level unload: all slots free
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/PropObject.h"

class PropModelMesh;

class PropObjectMesh : public PropObject {
public:
    static constexpr int kPoolSize = 2000;

    static void InitPool();
    static PropObjectMesh* Allocate(PropModelMesh* definition, float x, float zNeg, float yaw);
    // Free slots (-1 before the pool is first set up).
    static int GetFreeCount();

    void Init(PropModelMesh* definition, float yaw, float x, float zNeg);
    void Place();
    void Render(const RedCamera& camera, float depth, uint32_t flags) override;
    // The near scene's far clip distance.
    float GetDrawDistance() const override;
    void Free() override;
    Vector3 GetPosition() const override { return matrix_.Row(3); }
    Matrix4 GetMatrix() const override { return matrix_; }
    float PickSoundPeriod() const;
    // Alpha of a model at ground distance hd: fading out between distance d and d x g, in below the near fade m
    // (d or m 0: no such fade); -1 past d x g, where it is not drawn.
    static int FadeAlpha(float hd, float d, float g, float m);

    PropModelMesh* GetDefinition() const { return definition_; }
    bool IsPlaced() const { return placed_; }
    // B, G, R, A (A the fade) as ARGB.
    uint32_t GetColour() const { return colour_; }
    float GetSoundTimer() const { return timer_; }

    // The time step the sound timers advance by each draw (the generator's last pass).
    static void SetFrameTimeStep(float dt);

private:
    PropModelMesh* definition_ = nullptr;
    float yaw_ = 0.0f;
    bool placed_ = false;
    uint16_t poolIndex_ = 0;
    Matrix4 matrix_ = Matrix4::Identity();
    uint32_t colour_ = 0xFFFFFFFFu;
    float timer_ = 0.0f;
    float period_ = 0.0f;

};
