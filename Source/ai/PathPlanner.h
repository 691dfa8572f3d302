// The path planner: a unit asks for a way from where it stands to a goal.
// A clear straight way is answered at once with a two-point path; otherwise
// the request is queued and a time-sliced A* over the corners of the planner
// obstacles serves the queue, a budget of full obstacle tests per frame
// (ten; a hundred in uber mode). Results go to the unit's controller as
// message kind 9 with the path (none when no way was found); one search runs
// at a time and a unit has at most one request.
//
//   RequestPath(unit, from, radius, to, sizeBit, 0, ObstacleExclusion(own));
//   if (!IsPlannerIdle()) PlanPathsTimeSliced(1.0f);   // UpdateControllers
//
// Each path handed to a unit writes a verbose line ("path for character 7:
// 2 points: 0.0 38.0; 0.0 -39.5" or "path for character 7: none").
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/ai/ObstacleGrid.h"
#include "platform/d3d9/D3DXMath.h"

class AIPath;
class MemoryPool;
class UnitController;

// The pools "PathRequest", "AIPath", "AIPathNode" and "PathNode" laid out, an empty queue, an idle search.
void SetupPathRequests();
void CleanupPathRequests();

// False when the request was dropped (pools full); true when answered or queued.
bool RequestPath(UnitController* unit, const Vector3& from, float radius, const Vector3& to, uint32_t sizeMask,
                 int32_t priorityOffset, const ObstacleExclusion& excluded);
void CancelPathRequests(UnitController* unit);
// A queued request of priority other than 0 takes the unit's count of segment ends ahead.
void UpdatePathRequestPriority(UnitController* unit);
bool IsPlannerIdle();
void PlanPathsTimeSliced(float scale);

// Inspection (tests, benchmarks): queued requests, slices run, the running search's open and closed counts.
int32_t GetQueuedPathRequests();
uint32_t GetPlannerSliceCount();
int32_t GetPlannerOpenCount();
int32_t GetPlannerClosedCount();
MemoryPool& GetPathRequestPool();
MemoryPool& GetPathNodePool();
