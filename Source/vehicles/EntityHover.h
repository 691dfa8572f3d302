// EntityHover: a vehicle that hovers over ground and water. What its riders'
// views read of it is its class's motion-blur value (0: none; above 0 the
// rider's view blurs while seated).
//
//   if (v->IsKindOf(EntityHover::kTypeId) && static_cast<EntityHover*>(v)->GetClassBlur() > 0.0f) ...
//
// Main thread only.
#pragma once

#include "Source/objects/GameObject.h"

class GameObjectClass;

class EntityHover : public GameObject {
    SK_ENTITY_TYPE(EntityHover, GameObject)

    EntityHover(GameObjectClass* cls, const EntityDesc& desc);

    float GetClassBlur() const { return classBlur_; }
    // Values that are not finite or below 0 count 0.
    void SetClassBlur(float blur);

private:
    float classBlur_ = 0.0f;
};
