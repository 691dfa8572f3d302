// What the controller registry and the player controller ask of the AI: the
// per-frame vehicle-registry step (the vision and aivis-region steps are
// AIVision.h and AIVisRegion.h), the housekeeping's noise alert, alert-level and agent steps, the
// planning-space query of the free-space probe, the planning radius, the
// exit-point search, and unit messages near a point.
//
//   bool blocked = IsPlanningSpaceBlocked(p, radius);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class Controller;
class GameObject;

void AIVehicleRegistryStep();
// AI units near the player hear him (the radius grows after activity, which the alert clears).
void AINoiseAlert(Controller* player);
void UpdateAIAlertLevel(Character* character, float elapsed);
void AIAgentStep();
// A circle of the radius around the point meets a planner obstacle (of any size class).
bool IsPlanningSpaceBlocked(const Vector3& point, float radius);
float GetPlanningRadius(const GameObject* object);
// A free point beside the vehicle for its occupant; false when none.
bool FindExitPoint(GameObject* vehicle, Vector3* out);

// Test seams and what was asked.
void SetExitPoint(bool found, const Vector3& point);
struct ControllerAIRecord {
    uint32_t vehicleSteps = 0, agentSteps = 0;
    uint32_t noiseAlerts = 0, alertUpdates = 0;
    float lastAlertElapsed = 0.0f;
};
const ControllerAIRecord& GetControllerAIRecord();
void ResetControllerAIServices();
