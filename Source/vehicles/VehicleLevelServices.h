// The level-scoped hooks of vehicles: set-up and tear-down around a level and its frame updates.
//
//   VehicleSpawn::NotifyMissionStarted(0); VehicleSpawn::ReleaseAll();
#pragma once

void ClearPathFollowers();

class GameObject;
class RedRegion;
// A flyer in a landing region: its landing weight is the region's edge weight
// of its bound sphere (false for other objects or null).
bool SetFlyerLandingWeightInRegion(GameObject* object, const RedRegion& region);
// A flyer whose state flag says it is out of bounds (false for other objects or null).
bool IsFlyerFlaggedOutOfBounds(const GameObject* object);
// A flyer whose class makes the out-of-bounds countdown the short one.
bool HasShortOutOfBoundsCountdown(const GameObject* object);

class VehicleSpawn {
public:
    // Every vehicle spawn is told the mission started.
    static void NotifyMissionStarted(int argument);
    static void ReleaseAll();
};
