/*
 * Decides whether the way ahead of a flyer is closed and, if not, turns the same class distance
 * into a point to its left.
 */
#include "Source/ai/FlyerSidestep.h"

#include <cmath>

#include "Source/ai/AIUtil.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/world/FlyRegionManager.h"

namespace {

constexpr float kMinRadius = 15.0f;
constexpr float kMinSidestep = 30.0f;

}  // namespace

float GetFlyerSidestepDistance(const GameObject* flyer) {
    if (flyer != nullptr && flyer->IsKindOf(EntityFlyer::kTypeId)) {
        const float length = static_cast<const EntityFlyer*>(flyer)->GetClassFootprintLength();
        if (length > 0.0f) return length;
    }
    // Null, other kinds of object and a flyer whose length is zero or less end up here.
    return 2.0f * GetPlanningRadius(flyer);
}

bool FindFlyerSidestepPoint(GameObject* flyer, Vector3* point) {
    if (flyer == nullptr || point == nullptr) return false;
    const Vector3 p = flyer->GetMatrix().Row(3);
    const Vector3 f = FlatNormalize(flyer->GetMatrix().Row(2));
    const float a = GetFlyerSidestepDistance(flyer);
    const float radius = std::fmax(kMinRadius, GetPlanningRadius(flyer));
    const Vector3 probe = p + f * a;
    // Leaves out the flyer's own obstacle, since the point test is made at its own position.
    const ObstacleExclusion excluded(GetUnitVehicleObstacle(flyer));
    // A single clear test is enough to go on. A length of 20 probes 20 m ahead and steps 40 m
    // aside; a length of 12 steps 30 m, as 24 is below the minimum.
    if (!IsPointFree(p, GetPlanningSizeBit(flyer), radius, nullptr, excluded) &&
        IsUnitSegmentBlocked(p, probe, flyer) && FlyRegionManager::IsSegmentInDanger(p, probe, radius))
        return false;
    *point = p + Vector3(-f.z, 0.0f, f.x) * std::fmax(kMinSidestep, 2.0f * a);
    return true;
}
