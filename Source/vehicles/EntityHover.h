// EntityHover: a vehicle that hovers over ground and water. What its riders'
// views read of it is its class's motion-blur value (0: none; above 0 the
// rider's view blurs while seated); the AI reads its class's footprint (the
// collision box's width along x and depth along z, -1 while unknown) and the
// planning layer of its path requests.
//
//   if (v->IsKindOf(EntityHover::kTypeId) && static_cast<EntityHover*>(v)->GetClassBlur() > 0.0f) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"

class GameObjectClass;
class Obstacle;

class EntityHover : public GameObject {
    SK_ENTITY_TYPE(EntityHover, GameObject)

    EntityHover(GameObjectClass* cls, const EntityDesc& desc);

    float GetClassBlur() const { return classBlur_; }
    // Values that are not finite or below 0 count 0.
    void SetClassBlur(float blur);
    float GetClassFootprintWidth() const { return footprintWidth_; }
    float GetClassFootprintDepth() const { return footprintDepth_; }
    // The slot of its planner obstacle (made and released by whoever gives it one; empty until then).
    Obstacle** GetObstacleSlot() { return &obstacle_; }
    const Obstacle* GetObstacle() const { return obstacle_; }
    // The layer its path requests plan in (0 unless set).
    int32_t GetPlanningLayer() const { return planningLayer_; }
    void SetPlanningLayer(int32_t layer) { planningLayer_ = layer; }
    // Sizes that are not finite or not above 0 count -1 (unknown).
    void SetClassFootprint(float width, float depth);

private:
    Obstacle* obstacle_ = nullptr;
    int32_t planningLayer_ = 0;
    float classBlur_ = 0.0f;
    float footprintWidth_ = -1.0f;
    float footprintDepth_ = -1.0f;
};
