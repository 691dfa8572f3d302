// EntityWater: the water surface as a collision object (class 0x100 at the
// origin, bound radius 10000) and the task that ticks the water waves
// (priority 10000, group 1). It registers itself as the current collision
// manager's water.
//
//   auto* water = new EntityWater;        // mission start; the thread runs
//   float f = water->RayCast(origin, dir, 50.0f, &normal, nullptr);   // 2.0: no hit
//   delete water;                         // stops the thread, unregisters
#pragma once

#include <cstdint>

#include "Source/collision/CollisionTerrain.h"
#include "base/Thread.h"

class EntityWater : public CollisionSurface, public Thread {
public:
    EntityWater();
    ~EntityWater() override;

    const Vector3& GetPosition() const override;
    const Matrix4& GetMatrix() const override;
    bool IsHitByRay(const Vector3& origin, const Vector3& direction, float length) override;
    // Fraction of the length to the surface; 2.0 (any value >= 1) for none.
    // The body index, when asked and hit, is -1.
    float RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                  int32_t* outBody) override;
    // Advances the animation time and the waves; always true.
    bool Run(float timeStep) override;
    float GetTime() const { return time_; }

private:
    float time_ = 0.0f;
};
