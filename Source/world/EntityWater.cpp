/*
 * Joins the water's collision surface with the task that moves its waves. Construction registers
 * the surface and then starts the task; destruction undoes this, stopping the task first.
 */
#include "Source/world/EntityWater.h"

#include "Graphics/scene/WaterData.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"

namespace {
const Vector3 kOrigin;
const Matrix4 kIdentity = Matrix4::Identity();
}  // namespace

EntityWater::EntityWater() : CollisionSurface(COLLISION_CLASS_WATER, nullptr, nullptr, nullptr) {
    SetCenter(kOrigin);
    SetBoundRadius(10000.0f);
    SetGridRadius(10000.0f);
    SetCollisionWater(this);
    Start(10000, 1);
}

EntityWater::~EntityWater() {
    // Stop while time_ and the Run override still exist, as the task uses both.
    Stop();
    if (CollisionManager* m = GetCollisionManager(); m != nullptr && m->GetWater() == this) SetCollisionWater(nullptr);
}

const Vector3& EntityWater::GetPosition() const { return kOrigin; }
const Matrix4& EntityWater::GetMatrix() const { return kIdentity; }

bool EntityWater::IsHitByRay(const Vector3& origin, const Vector3& direction, float length) {
    return RayCast(origin, direction, length, nullptr, nullptr) < 1.0f;
}

float EntityWater::RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                           int32_t* outBody) {
    const float f = WaterRayFraction(origin, direction, length, outNormal);
    if (f < 1.0f && outBody != nullptr) *outBody = -1;
    return f;
}

bool EntityWater::Run(float timeStep) {
    time_ += timeStep;
    // The waves get the summed time, not the step: steps of 0.5 and 0.25 pass 0.5, then 0.75.
    UpdateWaterWaves(time_);
    return true;
}
