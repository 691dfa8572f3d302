// The engine inputs of walkers, flyers and hovers that the sound debug display shows.
#include <algorithm>

#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/VehicleLevelServices.h"

// Fills a local record and copies it out only at the end, so a false return leaves the caller's
// record as it was. Each cast relies on the kind test just above it.
bool GetVehicleEngineDebugInputs(const GameObject* object, VehicleEngineDebugInputs* out) {
    if (object == nullptr || out == nullptr) return false;
    VehicleEngineDebugInputs in;
    if (object->IsKindOf(EntityWalker::kTypeId)) {
        const auto* walker = static_cast<const EntityWalker*>(object);
        // The clamped count bounds the loop over footValues: a count of 10 is reported as 8 and
        // writes no further.
        in.footCount = std::clamp(walker->GetFootCount(), 0, VehicleEngineDebugInputs::kMaxFeet);
        in.footStates = walker->GetFootStates();
        for (int i = 0; i < in.footCount; ++i) in.footValues[i] = walker->GetFootValue(i);
    } else if (object->IsKindOf(EntityFlyer::kTypeId)) {
        const auto* flyer = static_cast<const EntityFlyer*>(object);
        in.hasEngineSpeed = true;
        in.speed = flyer->GetForwardSpeed();
        in.maxAcceleration = flyer->GetClassMaxAcceleration();
    } else if (object->IsKindOf(EntityHover::kTypeId)) {
        const auto* hover = static_cast<const EntityHover*>(object);
        in.hasEngineSpeed = true;
        // The length of the whole velocity, so it counts sideways and vertical motion and is never
        // negative.
        in.speed = D3DXVec3Length(&hover->GetVelocity());
        in.maxAcceleration = hover->GetHoverClass() != nullptr ? hover->GetHoverClass()->acceleration : 0.0f;
        in.hasHeight = true;
        in.height = hover->GetGroundFactor();
    } else {
        return false;
    }
    *out = in;
    return true;
}
