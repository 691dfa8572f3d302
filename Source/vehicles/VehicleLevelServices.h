// The level-scoped hooks of vehicles: set-up and tear-down around a level and its frame updates, and what the
// sound debug display reads of a vehicle's engine inputs.
//
//   NotifyVehicleSpawnsMissionStarted(0); ClearVehicleSpawns();
//   VehicleEngineDebugInputs in; if (GetVehicleEngineDebugInputs(object, &in)) ...in.footCount...
#pragma once

#include <cstdint>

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

// A walker's or rollgard's feet (footCount > 0), a flyer's or hover's speed and its class's maximum
// acceleration (hasEngineSpeed), a hover's height value (hasHeight).
struct VehicleEngineDebugInputs {
    static constexpr int kMaxFeet = 8;   // a foot-state word holds eight feet
    int footCount = 0;
    uint32_t footStates = 0;             // bits n, n + 8 and n + 16 for foot n
    float footValues[kMaxFeet] = {};
    bool hasEngineSpeed = false;
    float speed = 0.0f;
    float maxAcceleration = 0.0f;
    bool hasHeight = false;
    float height = 0.0f;
};
// False (nothing written) for null or an object of none of those kinds.
bool GetVehicleEngineDebugInputs(const GameObject* object, VehicleEngineDebugInputs* out);

// Every vehicle spawn is told the mission started.
void NotifyVehicleSpawnsMissionStarted(int argument);
// Level unload: the global list of vehicle spawns is emptied (VehicleSpawn.h).
void ClearVehicleSpawns();

class ControllableClass;
// Whether the engine of a controllable of this class is heard as piloted (the jet pack's trigger choice).
bool IsPilotedEngineClass(const ControllableClass* cls);
