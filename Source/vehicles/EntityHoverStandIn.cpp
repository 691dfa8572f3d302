// Stand-in for the hover vehicle until vehicles are built: a plain game object that keeps the class blur value and
// footprint it is given (the real one reads them from its class).
#include "Source/vehicles/EntityHover.h"

#include <cmath>

#include "Source/collision/CollisionClass.h"

EntityHover::EntityHover(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr) {}

void EntityHover::SetClassBlur(float blur) { classBlur_ = std::isfinite(blur) && blur > 0.0f ? blur : 0.0f; }

void EntityHover::SetClassFootprint(float width, float depth) {
    auto size = [](float v) { return std::isfinite(v) && v > 0.0f ? v : -1.0f; };
    footprintWidth_ = size(width);
    footprintDepth_ = size(depth);
}
