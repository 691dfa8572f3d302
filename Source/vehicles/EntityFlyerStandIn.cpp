// Stand-in for the flyer until vehicles are built: a plain game object that keeps the flight state, flags and class
// footprint it is given (it never takes off by itself; the script's take-off and landing switch the state at once).
#include "Source/vehicles/EntityFlyer.h"

#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/vehicles/VehicleLevelServices.h"

EntityFlyer::EntityFlyer(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr) {}

void EntityFlyer::SetFlightState(int32_t state) { flightState_ = state; }
void EntityFlyer::TakeOff() { flightState_ = kFlightFlying; }
void EntityFlyer::Land() { flightState_ = kFlightLanded; }
void EntityFlyer::InitAsFlying() { flightState_ = kFlightFlying; }
void EntityFlyer::InitAsLanded() { flightState_ = kFlightLanded; }

void EntityFlyer::SetClassFootprint(float width, float length) {
    auto size = [](float v) { return std::isfinite(v) && v > 0.0f ? v : -1.0f; };
    footprintWidth_ = size(width);
    footprintLength_ = size(length);
}

bool IsFlyerFlaggedOutOfBounds(const GameObject* object) {
    return object != nullptr && object->IsKindOf(EntityFlyer::kTypeId) &&
           (static_cast<const EntityFlyer*>(object)->GetStateFlags() & EntityFlyer::kStateOutOfBounds) != 0;
}

bool HasShortOutOfBoundsCountdown(const GameObject* object) {
    return object != nullptr && object->IsKindOf(EntityFlyer::kTypeId) &&
           static_cast<const EntityFlyer*>(object)->HasShortOutOfBoundsCountdown();
}
