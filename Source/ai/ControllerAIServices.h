// What the controller registry and the player controller ask of the AI: the
// per-frame vehicle-registry step (the vision and aivis-region steps are
// AIVision.h and AIVisRegion.h), the noise step, the housekeeping's alert-level and agent steps, the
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

// AIVehicleRegistry::Update, the frame's sweep.
void AIVehicleRegistryStep();
// The noise step of a controlled unit (a unit controller's think, the housekeeping for players): the
// enemy AI units within its noise radius hear it (threat report and unit message; kind 5 within 3 m, else
// kind 6). The radius is the unit's GetNoiseRadius, or 30 m once after the controller's alarm flag (a
// player's activity, a unit's fired flag; both cleared here); at least 8 m unless a stealthy soldier.
void NoticeNearbyUnits(Controller* controller);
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
    uint32_t agentSteps = 0;
    uint32_t alertUpdates = 0;
    float lastAlertElapsed = 0.0f;
};
const ControllerAIRecord& GetControllerAIRecord();
void ResetControllerAIServices();
