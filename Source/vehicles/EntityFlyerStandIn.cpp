// Stand-in for the flyer until vehicles are built: a plain game object that keeps the flight state, flags, class
// footprint, speeds and landing weight it is given (it never takes off or speeds up by itself; the script's take-off and landing
// switch the state at once).
#include "Source/vehicles/EntityFlyer.h"

#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/world/RedRegion.h"

EntityFlyer::EntityFlyer(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr) {}

void EntityFlyer::SetFlightState(int32_t state) { flightState_ = state; }

void EntityFlyer::SetClassSpeeds(float minSpeed, float maxSpeed, float boostSpeed) {
    minSpeed_ = minSpeed;
    maxSpeed_ = maxSpeed;
    boostSpeed_ = boostSpeed;
}

float EntityFlyer::GetCockpitSpeedFraction() const {
    const float range = std::max(maxSpeed_, boostSpeed_) - minSpeed_;
    const float t = (forwardSpeed_ - minSpeed_) / range;
    return range > 0.0f && std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

void EntityFlyer::SetLandingRegionWeight(float weight) {
    stateFlags_ |= kStateLandingWeightHeld;
    landingWeight_ = weight;
}

bool SetFlyerLandingWeightInRegion(GameObject* object, const RedRegion& region) {
    if (object == nullptr || !object->IsKindOf(EntityFlyer::kTypeId)) return false;
    static_cast<EntityFlyer*>(object)->SetLandingRegionWeight(
        region.GetEdgeWeight(object->GetBoundCenter(), object->GetBoundRadius()));
    return true;
}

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
