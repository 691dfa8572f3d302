// EntityFlyer: a vehicle that flies. What riders and boarding soldiers read of
// it is its flight state: 2 while it flies (no one boards then).
//
//   if (v->IsKindOf(EntityFlyer::kTypeId) && static_cast<EntityFlyer*>(v)->IsFlying()) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"

class GameObjectClass;

class EntityFlyer : public GameObject {
    SK_ENTITY_TYPE(EntityFlyer, GameObject)

    static constexpr int32_t kFlightLanded = 0;
    static constexpr int32_t kFlightFlying = 2;

    EntityFlyer(GameObjectClass* cls, const EntityDesc& desc);

    int32_t GetFlightState() const { return flightState_; }
    void SetFlightState(int32_t state);
    bool IsFlying() const { return flightState_ == kFlightFlying; }

private:
    int32_t flightState_ = kFlightLanded;
};
