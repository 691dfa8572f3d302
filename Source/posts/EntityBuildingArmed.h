// EntityBuildingArmed: a building armed with up to eight turrets (objects of
// the kind "EntityBuildingArmed"). For a turret slot, the arc of the turret
// description its class gives and where the slot's turret object stands.
//
//   ArmedBuildingTurretSlot slot;
//   for (int i = 0; i < kArmedBuildingTurretSlots; ++i)
//       if (GetArmedBuildingTurretSlot(building, i, &slot)) ... slot.minYaw ... slot.position ...
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class GameObject;

constexpr int kArmedBuildingTurretSlots = 8;

struct ArmedBuildingTurretSlot {
    Vector3 position{0.0f, 0.0f, 0.0f};   // the turret object's, world
    float minYaw = 0.0f, maxYaw = 0.0f, minPitch = 0.0f, maxPitch = 0.0f;   // radians, the building's frame
};

// False when the building's class has no turret description for the slot or
// the slot has no turret object (or the object is no armed building).
bool GetArmedBuildingTurretSlot(GameObject* building, int slot, ArmedBuildingTurretSlot* out);
